#include "framework/TextOutputStream.h"

#include "framework/FolderItem.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>

namespace framework {
namespace {

bool sameItem(const struct stat& one, const struct stat& other) {
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

// The temporary file at path, made when missing, opened for writing and locked; -1 when it
// cannot be had. Opening never waits, not even for a named pipe put there.
int lockedTemporaryFile(const QByteArray& path) {
    // When the lock comes from a stream that has since renamed or removed its file, it is on a
    // file that no longer has the name, and the name is opened again. A leftover file that took
    // a read-only file's permissions just before its program was killed cannot be opened for
    // writing: it is removed and made anew.
    constexpr int attempts = 4;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        const int descriptor =
            ::open(path.constData(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC,
                   S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH);
        if (descriptor < 0) {
            if (errno == EACCES && ::unlink(path.constData()) == 0)
                continue;
            return -1;
        }
        struct stat held {};
        struct stat named {};
        const int flags = ::fcntl(descriptor, F_GETFL);
        if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0 || ::fstat(descriptor, &held) != 0 ||
            !S_ISREG(held.st_mode) || flags < 0 ||
            ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0) {
            ::close(descriptor);
            return -1;
        }
        if (::lstat(path.constData(), &named) == 0 && sameItem(held, named))
            return descriptor;
        ::close(descriptor);
    }
    return -1;
}

} // namespace

Handle<TextOutputStream> TextOutputStream::create(const FolderItem& file) {
    const Handle<FolderItem> folder = file.parent();
    if (!folder)
        return nullptr;
    const QString temporary = folder->child(u'.' + file.name() + QStringLiteral(".saving")).path();
    const int descriptor = lockedTemporaryFile(QFile::encodeName(temporary));
    if (descriptor < 0)
        return nullptr;
    std::unique_ptr<TextOutputStream> stream(
        new TextOutputStream(file.path(), temporary, descriptor));
    // Whatever an unfinished write left in it goes.
    if (::ftruncate(descriptor, 0) != 0 ||
        !stream->m_file.open(descriptor, QIODevice::WriteOnly, QFileDevice::DontCloseHandle))
        return nullptr;
    return Handle<TextOutputStream>(std::move(stream));
}

TextOutputStream::TextOutputStream(QString path, QString temporaryPath, int descriptor)
    : m_path(std::move(path)), m_temporaryPath(std::move(temporaryPath)), m_descriptor(descriptor) {
}

TextOutputStream::~TextOutputStream() {
    discard();
}

void TextOutputStream::writeLine(const QByteArray& line) {
    // A short write marks the file as failed, so close() keeps the old file.
    if (!m_failed && m_file.write(line + '\n') != line.size() + 1)
        m_failed = true;
}

bool TextOutputStream::close() {
    if (m_descriptor < 0)
        return false;
    if (m_failed || !m_file.flush()) {
        discard();
        return false;
    }
    m_file.close();
    // On the disk before it takes the old file's place (a file system that cannot say so is no
    // failure), and with the old file's permissions.
    (void)::fsync(m_descriptor);
    const QByteArray target = QFile::encodeName(m_path);
    if (struct stat old{}; ::stat(target.constData(), &old) == 0 && S_ISREG(old.st_mode))
        (void)::fchmod(m_descriptor, old.st_mode & 07777);
    // rename() replaces the old file in one step: there is never a moment without it.
    if (std::rename(QFile::encodeName(m_temporaryPath).constData(), target.constData()) != 0) {
        discard();
        return false;
    }
    ::close(m_descriptor);
    m_descriptor = -1;
    return true;
}

void TextOutputStream::discard() {
    if (m_descriptor < 0)
        return;
    m_file.close();
    // Still locked, so the name still leads to this stream's own file.
    ::unlink(QFile::encodeName(m_temporaryPath).constData());
    ::close(m_descriptor);
    m_descriptor = -1;
}

} // namespace framework
