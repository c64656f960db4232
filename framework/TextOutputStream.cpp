#include "framework/TextOutputStream.h"

#include "framework/FolderItem.h"
#include "framework/SaveTemporary.h"
#include "framework/WriteFailure.h"

#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <thread>
#include <variant>

namespace framework {
namespace {

// As many links as the system itself follows before it gives up with ELOOP.
constexpr int linkHopLimit = 40;
constexpr qsizetype bufferBytes = 64 * 1024;

struct Location {
    QByteArray path;
    QByteArray folder;
    QByteArray name;
};

// A failure of a step, in plain words.
using Failure = QString;

Location locationOf(QByteArray path) {
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return {path, ".", path};
    return {path, slash == 0 ? QByteArray("/") : path.left(slash), path.mid(slash + 1)};
}

QByteArray joined(const QByteArray& folder, const QByteArray& name) {
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

std::optional<QByteArray> canonicalPath(const QByteArray& path) {
    const std::unique_ptr<char, decltype(&std::free)> resolved(
        ::realpath(path.constData(), nullptr), &std::free);
    if (!resolved)
        return std::nullopt;
    return QByteArray(resolved.get());
}

std::optional<QByteArray> linkText(const QByteArray& path) {
    QByteArray text(PATH_MAX, '\0');
    const ssize_t length = ::readlink(path.constData(), text.data(), text.size());
    if (length < 0 || length >= text.size())
        return std::nullopt;
    text.truncate(length);
    return text;
}

// A chain of links that ends in a name that does not exist yet: the file is made under that
// name, as a program writing through the link would make it, when its folder exists.
std::variant<Location, Failure> endOfDanglingLink(QByteArray path) {
    for (int hop = 0; hop <= linkHopLimit; ++hop) {
        struct stat status {};
        if (::lstat(path.constData(), &status) != 0) {
            if (errno != ENOENT)
                return describeWriteFailure(errno);
            const Location end = locationOf(path);
            const std::optional<QByteArray> folder = canonicalPath(end.folder);
            if (!folder || end.name == "." || end.name == "..")
                return QStringLiteral("it is a link to \"%1\", whose folder does not exist")
                    .arg(QFile::decodeName(path));
            return Location{joined(*folder, end.name), *folder, end.name};
        }
        // Made since the chain was first followed: the caller sees it the next time.
        if (!S_ISLNK(status.st_mode))
            return describeWriteFailure(ENOENT);
        const std::optional<QByteArray> target = linkText(path);
        if (!target)
            return describeWriteFailure(ENAMETOOLONG);
        path = target->startsWith('/') ? *target : joined(locationOf(path).folder, *target);
    }
    return describeWriteFailure(ELOOP);
}

// Where a write to path puts its file. A settings file that a parent keeps with their other
// dotfiles and links to is written where it lives, so that the link stays a link and its target
// gets the new settings. A link to something that is no regular file (a folder, a named pipe) is
// no file to write through: like anything else there that is no file, it is replaced.
std::variant<Location, Failure> destinationOf(const QByteArray& path) {
    struct stat status {};
    if (::lstat(path.constData(), &status) != 0 || !S_ISLNK(status.st_mode))
        return locationOf(path);
    if (const std::optional<QByteArray> target = canonicalPath(path)) {
        struct stat targetStatus {};
        if (::stat(target->constData(), &targetStatus) == 0 && S_ISREG(targetStatus.st_mode))
            return locationOf(*target);
        return locationOf(path);
    }
    if (errno != ENOENT)
        return describeWriteFailure(errno);
    return endOfDanglingLink(path);
}

// The permissions the temporary file is made with: group and others get no more than from the
// file it replaces, so that a file only its owner may read is never readable by others, not even
// as a leftover of a killed save. The owner, who writes it, may always read and write it.
mode_t temporaryMode(const QByteArray& path) {
    constexpr mode_t ownerReadsAndWrites = S_IRUSR | S_IWUSR;
    struct stat old {};
    if (::lstat(path.constData(), &old) != 0 || !S_ISREG(old.st_mode))
        return ownerReadsAndWrites;
    return (old.st_mode & 0666) | ownerReadsAndWrites;
}

// Another copy of the program saves the same file: its save holds the temporary file for as long
// as it writes, tens of milliseconds, so this one waits for it and then saves. The wait is
// bounded so that a save that never ends (a program stopped mid-save, a disc that hangs) holds
// its caller, often the event loop's thread, for a moment only.
SaveTemporary lockSaveTemporaryWhenFree(const QByteArray& usualPath, mode_t mode) {
    constexpr std::chrono::milliseconds pollInterval{10};
    const auto deadline = std::chrono::steady_clock::now() + TextOutputStream::otherWriteWait;
    for (;;) {
        SaveTemporary temporary = lockSaveTemporary(usualPath, mode);
        if (temporary.descriptor >= 0 || temporary.errorNumber != EWOULDBLOCK ||
            std::chrono::steady_clock::now() >= deadline)
            return temporary;
        std::this_thread::sleep_for(pollInterval);
    }
}

} // namespace

Handle<TextOutputStream> TextOutputStream::create(const FolderItem& file, QString* failure) {
    const auto refuse = [failure](const QString& reason) {
        if (failure != nullptr)
            *failure = reason;
        return nullptr;
    };
    const std::variant<Location, Failure> destination =
        destinationOf(QFile::encodeName(file.path()));
    if (const auto* reason = std::get_if<Failure>(&destination))
        return refuse(*reason);
    const auto& [path, folder, name] = std::get<Location>(destination);
    // Through a link, a failure that has to do with a folder names the link target's folder.
    const QString namedFolder =
        path == QFile::encodeName(file.path()) ? QString() : QFile::decodeName(folder);
    const QByteArray usualTemporary = joined(folder, '.' + name + ".saving");
    removeSaveLeftovers(usualTemporary);
    const SaveTemporary temporary = lockSaveTemporaryWhenFree(usualTemporary, temporaryMode(path));
    if (temporary.descriptor < 0)
        return refuse(describeWriteFailure(temporary.errorNumber, namedFolder));
    std::unique_ptr<TextOutputStream> stream(
        new TextOutputStream(path, temporary.path, namedFolder, temporary.descriptor));
    // Whatever an unfinished write left in it goes.
    if (::ftruncate(temporary.descriptor, 0) != 0)
        return refuse(describeWriteFailure(errno, namedFolder));
    return Handle<TextOutputStream>(std::move(stream));
}

TextOutputStream::TextOutputStream(QByteArray path, QByteArray temporaryPath, QString namedFolder,
                                   int descriptor)
    : m_path(std::move(path)), m_temporaryPath(std::move(temporaryPath)),
      m_namedFolder(std::move(namedFolder)), m_descriptor(descriptor) {}

TextOutputStream::~TextOutputStream() {
    discard();
}

void TextOutputStream::writeLine(const QByteArray& line) {
    // After a failure nothing more is written, so close() keeps the old file.
    if (m_descriptor < 0 || m_errorNumber != 0)
        return;
    m_buffer += line;
    m_buffer += '\n';
    if (m_buffer.size() >= bufferBytes)
        (void)writeBuffer();
}

bool TextOutputStream::writeBuffer() {
    const char* data = m_buffer.constData();
    qsizetype left = m_buffer.size();
    while (left > 0) {
        const ssize_t written = ::write(m_descriptor, data, static_cast<size_t>(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            fail(written < 0 ? errno : EIO);
            return false;
        }
        data += written;
        left -= written;
    }
    m_buffer.clear();
    return true;
}

void TextOutputStream::fail(int errorNumber) {
    m_errorNumber = errorNumber;
    m_buffer.clear();
}

bool TextOutputStream::close() {
    if (m_descriptor < 0)
        return false;
    if (m_errorNumber != 0 || !writeBuffer()) {
        discard();
        return false;
    }
    // On the disc before it takes the old file's place. A file system that cannot say so is no
    // failure; one that says the bytes did not get there is.
    if (::fsync(m_descriptor) != 0 && (errno == EIO || errno == ENOSPC || errno == EDQUOT)) {
        fail(errno);
        discard();
        return false;
    }
    // With the old file's permissions.
    if (struct stat old{}; ::stat(m_path.constData(), &old) == 0 && S_ISREG(old.st_mode))
        (void)::fchmod(m_descriptor, old.st_mode & 07777);
    // rename() replaces the old file in one step: there is never a moment without it.
    if (std::rename(m_temporaryPath.constData(), m_path.constData()) != 0) {
        fail(errno);
        discard();
        return false;
    }
    ::close(m_descriptor);
    m_descriptor = -1;
    return true;
}

QString TextOutputStream::failure() const {
    return m_errorNumber == 0 ? QString() : describeWriteFailure(m_errorNumber, m_namedFolder);
}

void TextOutputStream::discard() {
    if (m_descriptor < 0)
        return;
    // Still locked, so the name still leads to this stream's own file.
    ::unlink(m_temporaryPath.constData());
    ::close(m_descriptor);
    m_descriptor = -1;
}

} // namespace framework
