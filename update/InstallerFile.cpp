#include "update/InstallerFile.h"

#include "framework/BinaryStream.h"
#include "framework/SpecialFolder.h"

#include <QCryptographicHash>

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

} // namespace

QString md5Text(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

InstallerCheck checkInstaller(int status, const QByteArray& body, int expectedLength,
                              const QString& expectedChecksum, ChecksumRule rule) {
    if (!isSuccess(status) || expectedLength <= 0 || body.size() != expectedLength)
        return InstallerCheck::WrongLength;
    if (expectedChecksum.isEmpty())
        return rule == ChecksumRule::Required ? InstallerCheck::WrongChecksum
                                              : InstallerCheck::Passed;
    return md5Text(body).compare(expectedChecksum, Qt::CaseInsensitive) == 0
               ? InstallerCheck::Passed
               : InstallerCheck::WrongChecksum;
}

QString installerName(int number) {
    if (number == 0)
        return QStringLiteral("install.exe");
    return QStringLiteral("install%1.exe").arg(number);
}

std::optional<framework::FolderItem> writeInstaller(const QByteArray& body) {
    std::optional<NewFile> file = createInstallerFile();
    if (!file)
        return std::nullopt;
    const bool written = file->stream->write(body);
    const bool closed = file->stream->close();
    if (written && closed)
        return std::move(file->item);
    file->item.remove();
    return std::nullopt;
}

} // namespace update
