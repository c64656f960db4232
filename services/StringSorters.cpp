#include "services/StringSorters.h"

#include "framework/Exceptions.h"
#include "framework/Text.h"

namespace StringSorters {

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
        // The new text goes in front of the first placed text that it does not sort after.
        qsizetype position = 0;
        while (position < result.size() &&
               comparer(item, result.at(position)) == StringComparison::After)
            ++position;
        result.insert(position, item);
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
