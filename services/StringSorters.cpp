#include "services/StringSorters.h"

#include "framework/Exceptions.h"
#include "framework/Text.h"

namespace StringSorters {
namespace {

// The new text goes in front of the first placed text that it sorts before or equal to; any
// other answer, one outside the enumeration included, passes the placed text over.
qsizetype placeFor(const QString& item, const QStringList& placed, const StringComparer& comparer) {
    for (qsizetype position = 0; position < placed.size(); ++position) {
        const StringComparison answer = comparer(item, placed.at(position));
        if (answer == StringComparison::Before || answer == StringComparison::Same)
            return position;
    }
    return placed.size();
}

} // namespace

QStringList SortUsingComparer(const std::optional<QStringList>& items,
                              const StringComparer& comparer) {
    QStringList result;
    if (!items)
        return result;
    for (const QString& item : *items) {
        if (!result.isEmpty() && !comparer)
            throw framework::NilObjectException(
                QStringLiteral("StringSorters.SortUsingComparer: no comparer to place \"%1\"")
                    .arg(item));
        result.insert(placeFor(item, result, comparer), item);
    }
    return result;
}

StringComparison CaseSensitiveComparer(const QString& first, const QString& second) {
    // By code point rather than by UTF-16 unit, so that characters beyond U+FFFF sort after
    // every character below them.
    const int order =
        framework::text::codePoints(first).compare(framework::text::codePoints(second));
    if (order < 0)
        return StringComparison::Before;
    return order == 0 ? StringComparison::Same : StringComparison::After;
}

} // namespace StringSorters
