#pragma once

#include "framework/BinaryStream.h"
#include "framework/FolderItem.h"
#include "framework/Handle.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QString>

#include <optional>

namespace update {

// What the body of a downloaded installer proves against what the feed promised.
enum class InstallerCheck { Passed, WrongLength, WrongChecksum };

// Whether the installer's bytes must match an MD5 checksum before they may run: whenever the
// feed or the download came over plain http, where anyone on the way could have changed them.
enum class ChecksumRule { WhenGiven, Required };

// "install.exe" for 0, "install" + number + ".exe" after that.
QString installerName(int number);

// The body of the installer's response as it arrives: each piece is written at once to a new
// file in the temporary folder and added to a running MD5 digest, so that memory stays the same
// whatever length the feed states or the server sends. The file is made at the first piece,
// under the first installer name that is free, never over anything that has the name (a link
// included). It is deleted as soon as a write fails, and whenever it is not taken: on discard()
// and when this object goes. A failed write ends the file for good: the owner stops the download
// then, and says why. Owned by the update window, one response at a time.
class InstallerFile final {
public:
    InstallerFile() = default;
    ~InstallerFile();
    InstallerFile(const InstallerFile&) = delete;
    InstallerFile& operator=(const InstallerFile&) = delete;

    // The next bytes of the body, in the order they arrived. Once a file could not be made or
    // written, nothing more is taken.
    void append(const QByteArray& piece);
    bool hasFailed() const { return !m_failure.isEmpty(); }
    // Why the file could not be made or written, in plain words and naming it, as a sentence;
    // empty while nothing failed.
    const QString& failure() const { return m_failure; }
    // Deletes what arrived so far, for a body that failed or was given up, and forgets any
    // failure; the next piece starts a new file.
    void discard();

    // The body proves the installer only with a 2xx status, exactly expectedLength bytes (a
    // length of 0 or less proves nothing) and, when there is one or the rule requires one, the
    // checksum, letter case ignored. Once the whole body has arrived.
    InstallerCheck check(int status, int expectedLength, const QString& expectedChecksum,
                         ChecksumRule rule);
    // Closes the file and hands it over, to stay in the temporary folder. Nothing when no file
    // could be made, or when it was not written whole; then no file is left either, and
    // failure() says why.
    std::optional<framework::FolderItem> take();

private:
    void failWith(int errorNumber);
    void removeFile();

    std::optional<framework::FolderItem> m_file;
    framework::Handle<framework::BinaryStream> m_stream;
    QCryptographicHash m_digest{QCryptographicHash::Md5};
    qint64 m_length = 0;
    QString m_failure;
};

} // namespace update
