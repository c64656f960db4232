#pragma once

#include "framework/Handle.h"

#include <QByteArray>
#include <QFile>
#include <QString>

namespace framework {

class FolderItem;

// Writes a file line by line as raw bytes, each line followed by "\n". The lines go to a
// temporary file in the same folder, "." + the file's name + ".saving", that replaces the old
// file only when close() succeeds; a stream dropped without close(), or a failed write, leaves
// the old file as it was and removes the temporary file. The temporary file always has that one
// name, so one that a killed program left behind is taken over by the next write, never joined by
// another; while one stream writes it, a second stream for the same file is refused.
class TextOutputStream final {
public:
    // Nil when the file cannot be created, or another stream is writing it.
    static Handle<TextOutputStream> create(const FolderItem& file);

    ~TextOutputStream();
    TextOutputStream(const TextOutputStream&) = delete;
    TextOutputStream& operator=(const TextOutputStream&) = delete;

    void writeLine(const QByteArray& line);
    // True when every line reached the file.
    bool close();

private:
    TextOutputStream(QString path, QString temporaryPath, int descriptor);
    // Removes the temporary file and lets it go.
    void discard();

    QString m_path;
    QString m_temporaryPath;
    // Holds a lock on the temporary file from creation until it is renamed or removed.
    int m_descriptor = -1;
    QFile m_file;
    bool m_failed = false;
};

} // namespace framework
