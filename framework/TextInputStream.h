#pragma once

#include "framework/Handle.h"

#include <QByteArray>
#include <QFile>

#include <optional>

namespace framework {

class FolderItem;

// Reads a file line by line as raw bytes: no text decoding, so every byte comes back as it was
// written. Lines end at "\n", which is not part of the line; a carriage return is kept.
class TextInputStream final {
public:
    // Nil when the file cannot be opened for reading or is no regular file (a folder, a named
    // pipe, a device); opening never waits.
    static Handle<TextInputStream> open(const FolderItem& file);

    explicit TextInputStream(const QString& path);
    TextInputStream(const TextInputStream&) = delete;
    TextInputStream& operator=(const TextInputStream&) = delete;

    bool atEnd() const;
    // The next line; empty at the end of the file.
    QByteArray readLine();
    // The next line when it holds at most maxBytes bytes; a longer line is skipped whole without
    // being kept in memory, and gives nothing. Empty at the end of the file. Throws
    // RuntimeException when the file cannot be read.
    std::optional<QByteArray> readBoundedLine(qsizetype maxBytes);

private:
    QByteArray readChecked(qint64 maxBytes);
    void skipRestOfLine();
    [[noreturn]] void throwReadFailure() const;

    QFile m_file;
};

} // namespace framework
