#include "framework/TextInputStream.h"

#include "framework/FolderItem.h"

namespace framework {

Handle<TextInputStream> TextInputStream::open(const FolderItem& file) {
    if (file.isDirectory())
        return nullptr;
    auto stream = std::make_unique<TextInputStream>(file.path());
    if (!stream->m_file.open(QIODevice::ReadOnly))
        return nullptr;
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

} // namespace framework
