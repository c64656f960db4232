#pragma once

#include <QString>

namespace commonWE {

// The general text cleaner: removes, blanks or converts one kind of characters, lines or
// addresses (what) at one position of each line (where), for example ("Trailing", "Spaces").
// Both words ignore letter case. Whatever the words, every line ending of the result is the
// platform's; words it does not know change nothing else.
QString getRemove(const QString& text, const QString& where, const QString& what);

} // namespace commonWE
