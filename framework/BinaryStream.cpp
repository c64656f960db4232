/*
 * Makes a new file with raw system calls and writes bytes to its descriptor, keeping the error
 * number of the last failure. The descriptor belongs to the stream until close or the destructor
 * releases it, and a closed stream has a descriptor of -1.
 */
#include "framework/BinaryStream.h"

#include "framework/FolderItem.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace framework {

Handle<BinaryStream> BinaryStream::create(const FolderItem& file, int* errorNumber) {
    // O_EXCL with O_CREAT fails on any existing name, a dangling link included.
    const int descriptor =
        ::open(QFile::encodeName(file.path()).constData(),
               O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (descriptor < 0) {
        // errno is copied at once, before any later call can change it.
        if (errorNumber != nullptr)
            *errorNumber = errno;
        return nullptr;
    }
    // The constructor is private, so the stream is made here with new.
    return Handle<BinaryStream>(std::unique_ptr<BinaryStream>(new BinaryStream(descriptor)));
}

BinaryStream::~BinaryStream() {
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

bool BinaryStream::write(const QByteArray& bytes) {
    if (m_descriptor < 0) {
        m_errorNumber = EBADF;
        return false;
    }
    qsizetype written = 0;
    // Loops because one write may take only part of the bytes; for 10 bytes of which 6 are taken,
    // the next pass writes the last 4 from offset 6.
    while (written < bytes.size()) {
        const ssize_t result =
            ::write(m_descriptor, bytes.constData() + written, size_t(bytes.size() - written));
        // An interrupted call took nothing, so it is simply tried again.
        if (result < 0 && errno == EINTR)
            continue;
        if (result < 0) {
            m_errorNumber = errno;
            return false;
        }
        // Nothing taken and no error: the disc is full.
        if (result == 0) {
            m_errorNumber = ENOSPC;
            return false;
        }
        written += result;
    }
    return true;
}

bool BinaryStream::close() {
    if (m_descriptor < 0)
        return false;
    const int descriptor = m_descriptor;
    // Marked closed before the call, so that even a failed close is never tried again here or by
    // the destructor.
    m_descriptor = -1;
    if (::close(descriptor) == 0)
        return true;
    m_errorNumber = errno;
    return false;
}

} // namespace framework
