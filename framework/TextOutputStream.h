#pragma once

#include "framework/Handle.h"

#include <QByteArray>
#include <QString>

#include <chrono>

namespace framework {

class FolderItem;

// Writes a file line by line as raw bytes, each line followed by "\n". The lines go to a
// temporary file in the same folder, "." + the file's name + ".saving", that replaces the old
// file only when close() succeeds; a stream dropped without close(), or a failed write, leaves
// the old file as it was and removes the temporary file. The temporary file normally has that one
// name, so one that a killed program left behind is taken over by the next write, never joined by
// another; while one stream writes it, a second stream for the same file, in this program or
// another, waits for it. The temporary file gives group and others no permission that the old
// file does not give them (none when there is no old file).
//
// A file that is a symbolic link is written through: the temporary file is made beside the
// link's final target and replaces that, so the link stays. Whatever else holds the temporary
// name is never followed or waited on: a link, named pipe, socket or device there loses the name,
// and a folder there keeps it while the stream writes to a name of its own beside it. What
// killed writes left under such names is removed by the next stream for the file.
class TextOutputStream final {
public:
    // The longest that create() waits for another stream writing the same file: a write takes
    // tens of milliseconds, and the caller is often the event loop's thread.
    static constexpr std::chrono::milliseconds otherWriteWait{1000};

    // Nil when the file cannot be created, or another stream goes on writing it for longer than
    // otherWriteWait; failure, when given, then says why in plain words.
    static Handle<TextOutputStream> create(const FolderItem& file, QString* failure = nullptr);

    ~TextOutputStream();
    TextOutputStream(const TextOutputStream&) = delete;
    TextOutputStream& operator=(const TextOutputStream&) = delete;

    void writeLine(const QByteArray& line);
    // True when every line reached the file; otherwise failure() says why.
    bool close();
    // In plain words; empty while nothing has failed.
    QString failure() const;

private:
    TextOutputStream(QByteArray path, QByteArray temporaryPath, QString namedFolder,
                     int descriptor);
    bool writeBuffer();
    void fail(int errorNumber);
    // Removes the temporary file and lets it go.
    void discard();

    // Where the file ends up: a link's final target rather than the link.
    QByteArray m_path;
    QByteArray m_temporaryPath;
    // The folder that failures name; empty unless the file is written through a link.
    QString m_namedFolder;
    // Holds a lock on the temporary file from creation until it is renamed or removed.
    int m_descriptor = -1;
    QByteArray m_buffer;
    int m_errorNumber = 0;
};

} // namespace framework
