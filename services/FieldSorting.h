#pragma once

#include <QString>

#include <cstdint>

namespace commonWE {

// The fields of text between occurrences of delimiter, sorted and joined again with it. Trimming
// tidies each field's blanks as getRemoveExcess does; a field of blanks only is dropped as blank
// only when trimFields is on too. Without caseSensitive the sort and the duplicate test ignore
// letter case; with it, the sort is by character code and only identical fields are duplicates.
// Of each run of duplicates the first in sorted order stays.
QString getSortFields(const QString& text, const QString& delimiter, bool removeDuplicates,
                      bool removeBlanks, bool trimFields, bool caseSensitive);

// True when the two texts are the same character for character, letter case included.
bool isSameCase(const QString& first, const QString& second);

// text repeated count times; a count of 0 or less gives the empty text.
QString getRepeatString(const QString& text, std::int32_t count);

} // namespace commonWE
