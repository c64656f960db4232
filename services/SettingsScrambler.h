#pragma once

#include <QByteArray>
#include <QString>

// Hides the settings lines of the settings file from a casual reader. This is obfuscation, not
// security: the scrambler has no key and anyone who reads this code can undo it. It works on
// bytes end to end, so no text encoding ever touches a scrambled line.
namespace commonWE {

// Shifts every byte by a fixed amount modulo 256 and reverses the byte order.
QByteArray getEncryptSimple(const QByteArray& line);
// Undoes getEncryptSimple byte for byte, for any bytes at all.
QByteArray getDecryptSimple(const QByteArray& line);

} // namespace commonWE

namespace common {

// One filler line for the settings file: 1 to 255 random characters from U+0021 to U+00FF, so it
// never holds a blank, a tab or a line end.
QString getRandomJunk();

} // namespace common
