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
    // folder does not take it. The caller tells the two apart by whether the item exists now.
    static Handle<BinaryStream> create(const FolderItem& file);

    ~BinaryStream();
    BinaryStream(const BinaryStream&) = delete;
    BinaryStream& operator=(const BinaryStream&) = delete;

    // Writes all of bytes; false when the system took fewer (a full disc, a size limit) or the
    // stream is closed.
    [[nodiscard]] bool write(const QByteArray& bytes);
    // False when the system reports a failure on closing, or the stream was closed before.
    [[nodiscard]] bool close();

private:
    explicit BinaryStream(int descriptor) : m_descriptor(descriptor) {}

    int m_descriptor = -1;
};

} // namespace framework
