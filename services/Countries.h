#pragma once

#include <QString>

namespace commonWE {

// The program's own list of 255 country and territory names, for the play window's country
// kind: the two favourites and a "-" entry first, then every name in its place in the list.
// The text begins with the delimiter and, for any non-empty delimiter, does not end with one, so
// cut at the delimiter it gives an empty first field and then the entries in order.
QString getAllCountries(const QString& delimiter);

} // namespace commonWE
