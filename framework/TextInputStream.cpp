#include "framework/TextInputStream.h"

#include "framework/Exceptions.h"
#include "framework/FolderItem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace framework {
namespace {
constexpr qint64 skipBlockBytes = 64 * 1024;
} // namespace

Handle<TextInputStream> TextInputStream::open(const FolderItem& file) {
    // Opening a named pipe would wait for a writer, and opening a device may act on it: the file
    // is opened without waiting and read only when it turns out to be a regular file.
    const int descriptor =
        ::open(QFile::encodeName(file.path()).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return nullptr;
    struct stat status {};
    const int flags = ::fcntl(descriptor, F_GETFL);
    auto stream = std::make_unique<TextInputStream>(file.path());
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) || flags < 0 ||
        ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0 ||
        !stream->m_file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        return nullptr;
    }
    return Handle<TextInputStream>(std::move(stream));
}

TextInputStream::TextInputStream(const QString& path) : m_file(path) {}

bool TextInputStream::atEnd() const {
    return !m_file.isOpen() || m_file.atEnd();
}

QByteArray TextInputStream::readLine() {
    if (atEnd())
        return {};
    QByteArray line = m_file.readLine();
    if (line.endsWith('\n'))
        line.chop(1);
    return line;
}

std::optional<QByteArray> TextInputStream::readBoundedLine(qsizetype maxBytes) {
    if (atEnd())
        return QByteArray();
    // Room for one byte more than allowed and the line feed tells a line of exactly maxBytes
    // from a longer one.
    QByteArray line = readChecked(maxBytes + 2);
    const bool ended = line.endsWith('\n');
    if (ended)
        line.chop(1);
    if (line.size() <= maxBytes)
        return line;
    if (!ended)
        skipRestOfLine();
    return std::nullopt;
}

void TextInputStream::skipRestOfLine() {
    // Block reads, not line reads: a line of many megabytes would otherwise take seconds.
    while (!m_file.atEnd()) {
        const qint64 start = m_file.pos();
        const QByteArray block = m_file.read(skipBlockBytes);
        if (block.isEmpty())
            throwReadFailure();
        if (const qsizetype lineFeed = block.indexOf('\n'); lineFeed >= 0) {
            m_file.seek(start + lineFeed + 1);
            return;
        }
    }
}

void TextInputStream::throwReadFailure() const {
    throw RuntimeException(
        QStringLiteral("could not read \"%1\": %2").arg(m_file.fileName(), m_file.errorString()));
}

QByteArray TextInputStream::readChecked(qint64 maxBytes) {
    QByteArray bytes = m_file.readLine(maxBytes);
    // Nothing read before the end means the read failed; going on would loop for ever.
    if (bytes.isEmpty() && !m_file.atEnd())
        throwReadFailure();
    return bytes;
}

} // namespace framework
