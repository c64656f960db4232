#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>

// Sorting of texts by a comparison that the caller chooses. It has no guard of its own: a
// failure passes to the caller.
namespace StringSorters {

enum class StringComparison : std::int32_t { Before = -1, Same = 0, After = 1 };

using StringComparer = std::function<StringComparison(const QString& first, const QString& second)>;

// A new array with the items in ascending order; the given one stays as it was. Equal texts come
// out in the reverse of their input order. Absent items give an empty array. Throws
// NilObjectException when a second text is to be placed and there is no comparer.
QStringList SortUsingComparer(const std::optional<QStringList>& items,
                              const StringComparer& comparer);

// Compares character code by character code, so capitals sort before small letters and a text
// that begins another sorts first.
StringComparison CaseSensitiveComparer(const QString& first, const QString& second);

} // namespace StringSorters
