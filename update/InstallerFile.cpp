#include "update/InstallerFile.h"

#include "framework/SpecialFolder.h"
#include "framework/WriteFailure.h"

#include <system_error>
#include <thread>
#include <variant>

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

// A new file under the first free installer name, or why none could be made.
std::variant<NewFile, QString> createInstallerFile() {
    const framework::Handle<framework::FolderItem> folder = framework::SpecialFolder::temporary();
    if (folder.isNil())
        return QStringLiteral("The installer could not be written: there is no temporary folder.");
    const auto refused = [&folder](const QString& reason) {
        return QStringLiteral("The installer could not be made in the temporary folder \"%1\": %2.")
            .arg(folder->path(), reason);
    };
    for (int number = 0; number < maximumInstallerNames; ++number) {
        framework::FolderItem item = folder->child(installerName(number));
        int errorNumber = 0;
        framework::Handle<framework::BinaryStream> stream =
            framework::BinaryStream::create(item, &errorNumber);
        if (stream)
            return NewFile{std::move(item), std::move(stream)};
        // A name that is taken is passed over; a folder that refuses the file refuses them all.
        if (!item.exists())
            return refused(framework::describeWriteFailure(errorNumber));
    }
    return refused(QStringLiteral("every name for it there is taken"));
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
    if (piece.isEmpty() || hasFailed())
        return;
    m_length += piece.size();
    m_digest.addData(piece);
    if (!m_file) {
        std::variant<NewFile, QString> file = createInstallerFile();
        if (auto* reason = std::get_if<QString>(&file)) {
            m_failure = std::move(*reason);
            return;
        }
        auto& [item, stream] = std::get<NewFile>(file);
        m_file = std::move(item);
        m_stream = std::move(stream);
    }
    if (m_stream->write(piece))
        return;
    failWith(m_stream->errorNumber());
}

void InstallerFile::failWith(int errorNumber) {
    m_failure = QStringLiteral("The installer \"%1\" could not be written: %2.")
                    .arg(m_file->path(), framework::describeWriteFailure(errorNumber));
    // A full disc is freed at once.
    removeFile();
}

void InstallerFile::discard() {
    removeFile();
    m_digest.reset();
    m_length = 0;
    m_failure.clear();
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
    if (hasFailed() || !m_file) {
        removeFile();
        return std::nullopt;
    }
    if (!m_stream->close()) {
        failWith(m_stream->errorNumber());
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
