#pragma once

#include "framework/Handle.h"

#include <QByteArray>

namespace framework {

class FolderItem;

// A new file written as raw bytes. Made only where nothing has the name yet, so that no file is
// ever overwritten and no link is ever followed; the file then belongs to its owner alone (read
// and write). Destroying the stream closes the file.
class BinaryStream final {
public:
    // Nil when the file cannot be made: something (a file, a folder, a link) has the name, or the
    // folder does not take it. The caller tells the two apart by whether the item exists now;
    // errorNumber, when given, gets the system's error number.
    static Handle<BinaryStream> create(const FolderItem& file, int* errorNumber = nullptr);

    ~BinaryStream();
    BinaryStream(const BinaryStream&) = delete;
    BinaryStream& operator=(const BinaryStream&) = delete;

    // Writes all of bytes; false when the system took fewer (a full disc, a size limit) or the
    // stream is closed.
    [[nodiscard]] bool write(const QByteArray& bytes);
    // False when the system reports a failure on closing, or the stream was closed before.
    [[nodiscard]] bool close();
    // The system's error number of the last write or close that failed; 0 while none did.
    int errorNumber() const { return m_errorNumber; }

private:
    explicit BinaryStream(int descriptor) : m_descriptor(descriptor) {}

    int m_descriptor = -1;
    int m_errorNumber = 0;
};

} // namespace framework
