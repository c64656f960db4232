#include "framework/TextOutputStream.h"

#include "framework/FolderItem.h"

namespace framework {

Handle<TextOutputStream> TextOutputStream::create(const FolderItem& file) {
    auto stream = std::make_unique<TextOutputStream>(file.path());
    if (!stream->m_file.open(QIODevice::WriteOnly))
        return nullptr;
    return Handle<TextOutputStream>(std::move(stream));
}

TextOutputStream::TextOutputStream(const QString& path) : m_file(path) {}

void TextOutputStream::writeLine(const QByteArray& line) {
    // A short write marks the file as failed, so close() keeps the old file.
    if (m_file.write(line + '\n') != line.size() + 1)
        m_file.cancelWriting();
}

bool TextOutputStream::close() {
    return m_file.isOpen() && m_file.commit();
}

} // namespace framework
