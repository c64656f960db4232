#include "update/InstallerFile.h"

#include "framework/SpecialFolder.h"

#include <system_error>
#include <thread>

namespace update {
namespace {

// Far more installers than anyone leaves behind; a folder in which none of these names can be
// made will take no other either.
constexpr int maximumInstallerNames = 1000;

bool isSuccess(int status) {
    return status >= 200 && status <= 299;
}

struct NewFile {
    framework::FolderItem item;
    framework::Handle<framework::BinaryStream> stream;
};

std::optional<NewFile> createInstallerFile() {
    const framework::Handle<framework::FolderItem> folder = framework::SpecialFolder::temporary();
    if (folder.isNil())
        return std::nullopt;
    for (int number = 0; number < maximumInstallerNames; ++number) {
        framework::FolderItem item = folder->child(installerName(number));
        framework::Handle<framework::BinaryStream> stream = framework::BinaryStream::create(item);
        if (stream)
            return NewFile{std::move(item), std::move(stream)};
        // A name that is taken is passed over; a folder that refuses the file refuses them all.
        if (!item.exists())
            return std::nullopt;
    }
    return std::nullopt;
}

// The system frees a removed file's blocks when its last descriptor closes, which takes about
// 40 ms a GiB: a file of the largest length would hold Cancel for longer than a click may take.
void closeElsewhere(framework::Handle<framework::BinaryStream> stream) {
    if (stream.isNil())
        return;
    try {
        std::thread([closing = std::move(stream)]() mutable { closing.reset(); }).detach();
    } catch (const std::system_error&) {
        // No thread to be had: the work, and the file with it, closed here as it went.
    }
}

} // namespace

QString installerName(int number) {
    if (number == 0)
        return QStringLiteral("install.exe");
    return QStringLiteral("install%1.exe").arg(number);
}

InstallerFile::~InstallerFile() {
    removeFile();
}

void InstallerFile::append(const QByteArray& piece) {
    if (piece.isEmpty())
        return;
    m_length += piece.size();
    m_digest.addData(piece);
    write(piece);
}

void InstallerFile::write(const QByteArray& piece) {
    if (m_writeFailed)
        return;
    if (!m_file) {
        std::optional<NewFile> file = createInstallerFile();
        if (!file) {
            m_writeFailed = true;
            return;
        }
        m_file = std::move(file->item);
        m_stream = std::move(file->stream);
    }
    if (m_stream->write(piece))
        return;
    // A full disc is freed at once, not when the download ends.
    m_writeFailed = true;
    removeFile();
}

void InstallerFile::discard() {
    removeFile();
    m_digest.reset();
    m_length = 0;
    m_writeFailed = false;
}

InstallerCheck InstallerFile::check(int status, int expectedLength, const QString& expectedChecksum,
                                    ChecksumRule rule) {
    if (!isSuccess(status) || expectedLength <= 0 || m_length != expectedLength)
        return InstallerCheck::WrongLength;
    if (expectedChecksum.isEmpty())
        return rule == ChecksumRule::Required ? InstallerCheck::WrongChecksum
                                              : InstallerCheck::Passed;
    const QString digest = QString::fromLatin1(m_digest.result().toHex());
    return digest.compare(expectedChecksum, Qt::CaseInsensitive) == 0
               ? InstallerCheck::Passed
               : InstallerCheck::WrongChecksum;
}

std::optional<framework::FolderItem> InstallerFile::take() {
    if (m_writeFailed || !m_file || !m_stream->close()) {
        removeFile();
        return std::nullopt;
    }
    std::optional<framework::FolderItem> file = std::move(m_file);
    m_file.reset();
    m_stream.reset();
    return file;
}

void InstallerFile::removeFile() {
    if (m_file)
        m_file->remove();
    m_file.reset();
    closeElsewhere(std::move(m_stream));
}

} // namespace update
