#include "framework/TextOutputStream.h"

#include "framework/FolderItem.h"
#include "framework/WriteFailure.h"

#include <QFile>
#include <QRandomGenerator>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <variant>

namespace framework {
namespace {

// As many links as the system itself follows before it gives up with ELOOP.
constexpr int linkHopLimit = 40;
constexpr qsizetype bufferBytes = 64 * 1024;
// Unique temporary names are drawn from 2^32, so a clash that many times over is no bad luck.
constexpr int uniqueNameAttempts = 16;
constexpr mode_t newFileMode = S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH;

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

bool sameItem(const struct stat& one, const struct stat& other) {
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

// Locks a descriptor that open() gave without waiting and lets it wait from now on.
bool lockAndMakeBlocking(int descriptor) {
    const int flags = ::fcntl(descriptor, F_GETFL);
    return ::flock(descriptor, LOCK_EX | LOCK_NB) == 0 && flags >= 0 &&
           ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

// A temporary file under a name of its own, made new, for when a folder holds the usual name.
// Nothing a save leaves has such a name, so a killed save leaves one such file behind.
int uniqueTemporaryFile(const QByteArray& usualPath, QByteArray& path, int& errorNumber) {
    for (int attempt = 0; attempt < uniqueNameAttempts; ++attempt) {
        const QByteArray candidate =
            usualPath + '-' + QByteArray::number(QRandomGenerator::system()->generate(), 16);
        // O_EXCL makes the file new, and never follows a link put there.
        const int descriptor =
            ::open(candidate.constData(),
                   O_WRONLY | O_CREAT | O_EXCL | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, newFileMode);
        if (descriptor < 0) {
            if (errno == EEXIST)
                continue;
            errorNumber = errno;
            return -1;
        }
        if (!lockAndMakeBlocking(descriptor)) {
            errorNumber = errno;
            ::unlink(candidate.constData());
            ::close(descriptor);
            return -1;
        }
        path = candidate;
        return descriptor;
    }
    errorNumber = EEXIST;
    return -1;
}

enum class NameHolder { NothingOrAFile, AFolder, Unknown };

// Takes the name path from anything but a regular file or a folder: a link, named pipe, socket
// or device there is nothing a save made. unlink() takes a link's name away, never what it leads
// to.
NameHolder clearName(const QByteArray& path, int& errorNumber) {
    struct stat named {};
    if (::lstat(path.constData(), &named) != 0 || S_ISREG(named.st_mode))
        return NameHolder::NothingOrAFile;
    if (S_ISDIR(named.st_mode))
        return NameHolder::AFolder;
    if (::unlink(path.constData()) != 0 && errno != ENOENT) {
        errorNumber = errno;
        return NameHolder::Unknown;
    }
    return NameHolder::NothingOrAFile;
}

// The temporary file at path, made when missing, opened for writing and locked; -1 when it
// cannot be had, with the reason in errorNumber. Opening never follows a link and never waits,
// not even for a named pipe put there. path changes when a folder holds the name.
int lockedTemporaryFile(QByteArray& path, int& errorNumber) {
    // When the lock comes from a stream that has since renamed or removed its file, it is on a
    // file that no longer has the name, and the name is opened again. A leftover file that took
    // a read-only file's permissions just before its program was killed cannot be opened for
    // writing: it is removed and made anew. So is a file with a second name elsewhere, which the
    // write would reach.
    constexpr int attempts = 4;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        const NameHolder holder = clearName(path, errorNumber);
        if (holder == NameHolder::Unknown)
            return -1;
        if (holder == NameHolder::AFolder)
            return uniqueTemporaryFile(QByteArray(path), path, errorNumber);
        const int descriptor =
            ::open(path.constData(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC,
                   newFileMode);
        if (descriptor < 0) {
            errorNumber = errno;
            // ELOOP, ENXIO and EISDIR: something other than a file came since clearName().
            if ((errorNumber == EACCES && ::unlink(path.constData()) == 0) ||
                errorNumber == ELOOP || errorNumber == ENXIO || errorNumber == EISDIR)
                continue;
            return -1;
        }
        struct stat held {};
        struct stat named {};
        const bool statted = ::fstat(descriptor, &held) == 0;
        if (statted && (!S_ISREG(held.st_mode) || held.st_nlink != 1)) {
            ::close(descriptor);
            if (::lstat(path.constData(), &named) == 0 && sameItem(held, named))
                ::unlink(path.constData());
            continue;
        }
        if (!statted || !lockAndMakeBlocking(descriptor)) {
            errorNumber = errno;
            ::close(descriptor);
            return -1;
        }
        if (::lstat(path.constData(), &named) == 0 && sameItem(held, named))
            return descriptor;
        ::close(descriptor);
    }
    errorNumber = EWOULDBLOCK;
    return -1;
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
    QByteArray temporary = joined(folder, '.' + name + ".saving");
    int errorNumber = 0;
    const int descriptor = lockedTemporaryFile(temporary, errorNumber);
    if (descriptor < 0)
        return refuse(describeWriteFailure(errorNumber, namedFolder));
    std::unique_ptr<TextOutputStream> stream(
        new TextOutputStream(path, temporary, namedFolder, descriptor));
    // Whatever an unfinished write left in it goes.
    if (::ftruncate(descriptor, 0) != 0)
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
