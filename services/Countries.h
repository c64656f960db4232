#pragma once

#include <QString>

namespace commonWE {

// The program's own list of 255 country and territory names, for the play window's country
// kind: the two favourites and a "-" entry first, then every name in its place in the list.
// The text is the delimiter, then the entries joined by it, with no delimiter after the last, so
// that cut at a delimiter that no entry holds it gives an empty first field and then the entries.
QString getAllCountries(const QString& delimiter);

} // namespace commonWE
