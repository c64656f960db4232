#pragma once

#include "framework/FolderItem.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace update {

// What the body of a downloaded installer proves against what the feed promised.
enum class InstallerCheck { Passed, WrongLength, WrongChecksum };

// Whether the installer's bytes must match an MD5 checksum before they may run: whenever the
// feed or the download came over plain http, where anyone on the way could have changed them.
enum class ChecksumRule { WhenGiven, Required };

// The MD5 digest of bytes as lower-case hexadecimal text, the form the feed gives.
QString md5Text(const QByteArray& bytes);

// A response proves the installer only with a 2xx status, exactly expectedLength bytes (a length
// of 0 or less proves nothing) and, when there is one or the rule requires one, the checksum,
// letter case ignored.
InstallerCheck checkInstaller(int status, const QByteArray& body, int expectedLength,
                              const QString& expectedChecksum, ChecksumRule rule);

// "install.exe" for 0, "install" + number + ".exe" after that.
QString installerName(int number);

// Writes body to a new file in the temporary folder under the first installer name that is
// free, never over anything that has the name (a link included). Nothing when no file can be
// made, or when the write fails; a file that was not written whole is deleted.
std::optional<framework::FolderItem> writeInstaller(const QByteArray& body);

} // namespace update
