// The country list with any delimiter is the delimiter, then the entries joined by it.
#include "FuzzSupport.h"
#include "services/Countries.h"

#include <QStringList>

using fuzzing::check;

namespace {

// No entry holds a tab, so the list cut at tabs gives the entries.
QStringList entries() {
    static const QStringList all =
        commonWE::getAllCountries(QStringLiteral("\t")).split(u'\t').mid(1);
    return all;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::InputReader input(data, size);
    const QString delimiter = input.restText();
    const QString list = commonWE::getAllCountries(delimiter);
    check(entries().size() == 255, "the list has its 255 entries");
    check(list == delimiter + entries().join(delimiter),
          "the list is the delimiter and the entries joined by it", {delimiter});
    fuzzing::checkWellFormed({delimiter}, list, "a well-formed delimiter gives a well-formed list");
    return 0;
}
