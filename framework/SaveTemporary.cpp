#include "framework/SaveTemporary.h"

#include <QRandomGenerator>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <vector>

// Every save holds an exclusive flock() on its temporary file from the moment it has the file
// until the file is renamed or removed. Two rules make that lock the one sign of a save under
// way: a file is removed only by whoever holds its lock, and a save uses a file only once it
// holds the lock and the name still leads to that file. So a file that was made but not locked
// yet, and that someone removes as a leftover meanwhile, is given up by its save, never written
// under no name.

namespace framework {
namespace {

// Unique temporary names are drawn from 2^32, so a clash that many times over is no bad luck.
constexpr int uniqueNameAttempts = 16;
// A 32-bit number in hexadecimal, as the unique names write it.
constexpr qsizetype longestRandomPart = 8;

bool sameItem(const struct stat& one, const struct stat& other) {
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

// Whether path still leads to the file that descriptor holds open.
bool stillNamed(const QByteArray& path, int descriptor) {
    struct stat held {};
    struct stat named {};
    return ::fstat(descriptor, &held) == 0 && ::lstat(path.constData(), &named) == 0 &&
           sameItem(held, named);
}

// Locks a descriptor that open() gave without waiting and lets it wait from now on.
bool lockAndMakeBlocking(int descriptor) {
    const int flags = ::fcntl(descriptor, F_GETFL);
    return ::flock(descriptor, LOCK_EX | LOCK_NB) == 0 && flags >= 0 &&
           ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

// The file loses whatever permission mode does not give; nothing is ever added, so what the
// umask took away when the file was made stays away.
bool narrowPermissions(int descriptor, mode_t mode) {
    struct stat held {};
    if (::fstat(descriptor, &held) != 0)
        return false;
    const mode_t narrowed = held.st_mode & 0777 & mode;
    return narrowed == (held.st_mode & 07777) || ::fchmod(descriptor, narrowed) == 0;
}

enum class LockTest { Removed, Held, Unopenable, Gone };

// Removes the regular file named at path, as lstat() saw it in named, when no save holds it. It
// is opened only to be locked: read-only, or write-only when its owner may not read it.
LockTest removeUnlessHeld(const QByteArray& path, const struct stat& named) {
    constexpr int flags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    int descriptor = ::open(path.constData(), O_RDONLY | flags);
    if (descriptor < 0 && errno == EACCES)
        descriptor = ::open(path.constData(), O_WRONLY | flags);
    if (descriptor < 0)
        return errno == EACCES ? LockTest::Unopenable : LockTest::Gone;
    LockTest result = LockTest::Gone;
    struct stat held {};
    if (::fstat(descriptor, &held) == 0 && sameItem(held, named)) {
        if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0)
            result = LockTest::Held;
        else if (stillNamed(path, descriptor) && ::unlink(path.constData()) == 0)
            result = LockTest::Removed;
    }
    ::close(descriptor);
    return result;
}

// A temporary file under a name of its own, made new, for when a folder holds the usual name.
int uniqueTemporaryFile(const QByteArray& usualPath, mode_t mode, QByteArray& path,
                        int& errorNumber) {
    for (int attempt = 0; attempt < uniqueNameAttempts; ++attempt) {
        const QByteArray candidate =
            usualPath + '-' + QByteArray::number(QRandomGenerator::system()->generate(), 16);
        // O_EXCL makes the file new, and never follows a link put there.
        const int descriptor =
            ::open(candidate.constData(),
                   O_WRONLY | O_CREAT | O_EXCL | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, mode);
        if (descriptor < 0) {
            if (errno == EEXIST)
                continue;
            errorNumber = errno;
            return -1;
        }
        if (!lockAndMakeBlocking(descriptor)) {
            errorNumber = errno;
            ::close(descriptor);
            // Another save took the new file for a leftover and is removing it.
            if (errorNumber == EWOULDBLOCK)
                continue;
            // No lock can be had here at all, so none guards the file.
            ::unlink(candidate.constData());
            return -1;
        }
        // Removed as a leftover before it was locked.
        if (!stillNamed(candidate, descriptor)) {
            ::close(descriptor);
            continue;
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

enum class Next { TryAgain, GiveUp };

// open() refused the usual name for writing. A file there that its owner may not write (a
// leftover that took a read-only file's permissions just before its save was killed) is removed
// and made anew, unless a save holds it. One that not even its owner may open tells nothing of
// its lock: no save of this program makes such a file, so it goes all the same.
Next removeUnwritable(const QByteArray& path, int& errorNumber) {
    struct stat named {};
    // Nothing there: the folder refused the new file.
    if (::lstat(path.constData(), &named) != 0)
        return Next::GiveUp;
    if (!S_ISREG(named.st_mode))
        return Next::TryAgain;
    switch (removeUnlessHeld(path, named)) {
    case LockTest::Held:
        errorNumber = EWOULDBLOCK;
        return Next::GiveUp;
    case LockTest::Unopenable:
        if (::unlink(path.constData()) != 0 && errno != ENOENT) {
            errorNumber = errno;
            return Next::GiveUp;
        }
        return Next::TryAgain;
    case LockTest::Removed:
    case LockTest::Gone:
        break;
    }
    // Still there: the folder refused its removal too.
    struct stat still {};
    return ::lstat(path.constData(), &still) == 0 && sameItem(still, named) ? Next::GiveUp
                                                                            : Next::TryAgain;
}

// Whether name is usualName + "-" + a number as uniqueTemporaryFile() writes it.
bool isUniqueName(const QByteArray& name, const QByteArray& usualName) {
    if (!name.startsWith(usualName + '-'))
        return false;
    const QByteArray number = name.mid(usualName.size() + 1);
    return !number.isEmpty() && number.size() <= longestRandomPart &&
           std::all_of(number.begin(), number.end(), [](char digit) {
               return (digit >= '0' && digit <= '9') || (digit >= 'a' && digit <= 'f');
           });
}

} // namespace

SaveTemporary lockSaveTemporary(const QByteArray& usualPath, mode_t mode) {
    // When the lock comes from a stream that has since renamed or removed its file, it is on a
    // file that no longer has the name, and the name is opened again. So is it when the file
    // has a second name elsewhere, which the write would reach: it is removed and made anew.
    constexpr int attempts = 4;
    SaveTemporary temporary{usualPath};
    int& errorNumber = temporary.errorNumber;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        const NameHolder holder = clearName(usualPath, errorNumber);
        if (holder == NameHolder::Unknown)
            return temporary;
        if (holder == NameHolder::AFolder) {
            temporary.descriptor =
                uniqueTemporaryFile(usualPath, mode, temporary.path, errorNumber);
            return temporary;
        }
        // Made with mode when missing; a file taken over has its permissions narrowed below.
        const int descriptor = ::open(
            usualPath.constData(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, mode);
        if (descriptor < 0) {
            errorNumber = errno;
            if (errorNumber == EACCES && removeUnwritable(usualPath, errorNumber) == Next::TryAgain)
                continue;
            // ELOOP, ENXIO and EISDIR: something other than a file came since clearName().
            if (errorNumber == ELOOP || errorNumber == ENXIO || errorNumber == EISDIR)
                continue;
            return temporary;
        }
        struct stat held {};
        const bool statted = ::fstat(descriptor, &held) == 0;
        if (statted && (!S_ISREG(held.st_mode) || held.st_nlink != 1)) {
            struct stat named {};
            ::close(descriptor);
            if (::lstat(usualPath.constData(), &named) == 0 && sameItem(held, named))
                ::unlink(usualPath.constData());
            continue;
        }
        if (!statted || !lockAndMakeBlocking(descriptor)) {
            errorNumber = errno;
            ::close(descriptor);
            return temporary;
        }
        if (!stillNamed(usualPath, descriptor)) {
            ::close(descriptor);
            continue;
        }
        if (!narrowPermissions(descriptor, mode)) {
            errorNumber = errno;
            ::unlink(usualPath.constData());
            ::close(descriptor);
            return temporary;
        }
        temporary.descriptor = descriptor;
        return temporary;
    }
    errorNumber = EWOULDBLOCK;
    return temporary;
}

void removeSaveLeftovers(const QByteArray& usualPath) {
    const qsizetype slash = usualPath.lastIndexOf('/');
    const QByteArray prefix = usualPath.left(slash + 1);
    const QByteArray folder = prefix.isEmpty() ? QByteArray(".") : prefix;
    const QByteArray usualName = usualPath.mid(slash + 1);
    std::vector<QByteArray> names;
    {
        const std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(folder.constData()),
                                                          &::closedir);
        if (!listing)
            return;
        while (const dirent* entry = ::readdir(listing.get())) {
            const QByteArray name(entry->d_name);
            if (isUniqueName(name, usualName))
                names.push_back(name);
        }
    }
    const uid_t user = ::geteuid();
    for (const QByteArray& name : names) {
        const QByteArray path = prefix + name;
        struct stat named {};
        if (::lstat(path.constData(), &named) != 0 || !S_ISREG(named.st_mode) ||
            named.st_uid != user || named.st_nlink != 1)
            continue;
        (void)removeUnlessHeld(path, named);
    }
}

} // namespace framework
