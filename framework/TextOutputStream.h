#pragma once

#include "framework/Handle.h"

#include <QByteArray>
#include <QSaveFile>

namespace framework {

class FolderItem;

// Writes a file line by line as raw bytes, each line followed by "\n". The lines go to a
// temporary file in the same folder that replaces the old file only when close() succeeds;
// a stream dropped without close(), or a failed write, leaves the old file as it was.
class TextOutputStream final {
public:
    // Nil when the file cannot be created.
    static Handle<TextOutputStream> create(const FolderItem& file);

    explicit TextOutputStream(const QString& path);
    TextOutputStream(const TextOutputStream&) = delete;
    TextOutputStream& operator=(const TextOutputStream&) = delete;

    void writeLine(const QByteArray& line);
    // True when every line reached the file.
    bool close();

private:
    QSaveFile m_file;
};

} // namespace framework
