// Field sorting only reorders the fields unless told to drop or trim some: no character is lost
// but for the letter case of the delimiters, which it writes as given. The same-case test and
// the repeater keep their promises for any text.
#include "FuzzSupport.h"
#include "framework/Text.h"
#include "services/FieldSorting.h"

#include <algorithm>
#include <string>

namespace text = framework::text;
using fuzzing::check;

namespace {

std::u32string sortedFoldedCharacters(const QString& value) {
    std::u32string characters = text::codePoints(value.toCaseFolded());
    std::sort(characters.begin(), characters.end());
    return characters;
}

void checkSorting(fuzzing::InputReader& input, const QString& delimiter, const QString& value) {
    const bool removeDuplicates = input.switchOn(1);
    const bool removeBlanks = input.switchOn(2);
    const bool trimFields = input.switchOn(3);
    const bool caseSensitive = input.switchOn(4);
    const QString sorted = commonWE::getSortFields(value, delimiter, removeDuplicates, removeBlanks,
                                                   trimFields, caseSensitive);
    fuzzing::checkWellFormed({value, delimiter}, sorted,
                             "sorting keeps well-formed texts well formed");
    if (removeDuplicates || removeBlanks || trimFields)
        check(text::length(sorted) <= text::length(value), "dropping fields never lengthens",
              {value, delimiter, sorted});
    else if (!fuzzing::isWellFormed(value) || !fuzzing::isWellFormed(delimiter))
        // Lone halves of pairs may pair up where fields meet in a new order.
        check(sorted.size() == value.size(), "sorting loses no unit", {value, delimiter, sorted});
    else
        check(sortedFoldedCharacters(sorted) == sortedFoldedCharacters(value),
              "sorting loses no character", {value, delimiter, sorted});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::InputReader input(data, size);
    const QString delimiter = input.switchOn(0) ? input.text() : QStringLiteral(",");
    const int count = input.number(-3, 60);
    const QString value = input.restText();

    checkSorting(input, delimiter, value);
    check(commonWE::isSameCase(value, delimiter) == (value == delimiter) &&
              commonWE::isSameCase(value, value),
          "the same-case test compares character for character", {value, delimiter});
    const QString repeated = commonWE::getRepeatString(delimiter, count);
    check(repeated == (count > 0 ? delimiter.repeated(count) : QString()),
          "the repeater repeats count times", {delimiter, repeated});
    return 0;
}
