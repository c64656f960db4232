// Sorting with a comparer gives the same texts in ascending order, equal ones in the reverse of
// their input order; the case-sensitive comparer orders by code point.
#include "FuzzSupport.h"
#include "framework/Text.h"
#include "services/StringSorters.h"

#include <QStringList>

#include <algorithm>

namespace text = framework::text;
using fuzzing::check;
using StringSorters::StringComparison;

namespace {

// Compares ignoring letter case, so that texts of different case count as equal and the order
// of equal texts shows.
StringComparison caseInsensitive(const QString& first, const QString& second) {
    const int order = QString::compare(first, second, Qt::CaseInsensitive);
    if (order < 0)
        return StringComparison::Before;
    return order == 0 ? StringComparison::Same : StringComparison::After;
}

// Both comparers are orders, so the promise is exactly a stable sort of the reversed items.
void checkSorted(const QStringList& items, const StringSorters::StringComparer& comparer) {
    const QStringList sorted = StringSorters::SortUsingComparer(items, comparer);
    QStringList expected(items.rbegin(), items.rend());
    std::stable_sort(expected.begin(), expected.end(),
                     [&comparer](const QString& first, const QString& second) {
                         return comparer(first, second) == StringComparison::Before;
                     });
    check(sorted == expected, "the texts come out in order, equal ones in reverse",
          {items.join(u'|'), sorted.join(u'|')});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::InputReader input(data, size);
    const QStringList items = input.restText().split(u'\n');

    checkSorted(items, StringSorters::CaseSensitiveComparer);
    checkSorted(items, caseInsensitive);
    for (qsizetype index = 0; index + 1 < items.size(); ++index) {
        const QString& first = items.at(index);
        const QString& second = items.at(index + 1);
        const int byCodePoint = text::codePoints(first).compare(text::codePoints(second));
        const StringComparison expected = byCodePoint < 0    ? StringComparison::Before
                                          : byCodePoint == 0 ? StringComparison::Same
                                                             : StringComparison::After;
        check(StringSorters::CaseSensitiveComparer(first, second) == expected,
              "the case-sensitive comparer orders by code point", {first, second});
    }
    return 0;
}
