#pragma once

#include <QString>
#include <QStringList>

#include <string>
#include <string_view>

// The text functions that the program's text utilities expect of a desktop framework.
// Positions start at 1 and count characters, that is Unicode code points: a surrogate pair is one
// character, and so is a lone surrogate, so that no text, however broken, splits a character in
// two. Searching, field cutting and replace-all ignore letter case.
namespace framework::text {

// The platform line ending, the one sequence that every text utility splits and joins lines at.
QString endOfLine();

// Turns every CR LF, lone CR and lone LF into the platform line ending.
QString normaliseLineEndings(const QString& text);

qsizetype length(const QString& text);
QString left(const QString& text, qsizetype count);
QString right(const QString& text, qsizetype count);
// The characters from the 1-based position start on; a negative count takes all of them.
QString mid(const QString& text, qsizetype start, qsizetype count = -1);

// The 1-based position of part inside text, searched from the position start on; 0 when absent or
// when part is empty.
qsizetype find(const QString& text, const QString& part, qsizetype start = 1);

// Replaces every non-overlapping occurrence from left to right and never looks again at what it
// inserted. An empty search text changes nothing.
QString replaceAll(const QString& text, const QString& search, const QString& replacement);

// A text cut at a separator gives one more field than there are separators, empty fields
// included. An empty separator leaves the whole text as one field.
QStringList fields(const QString& text, const QString& separator);
qsizetype fieldCount(const QString& text, const QString& separator);
// Field number n, counted from 1; the empty text when there is no such field.
QString field(const QString& text, const QString& separator, qsizetype n);

// The characters of a text one by one. A lone surrogate keeps its own value, so the conversion
// back gives the same text.
std::u32string codePoints(const QString& text);
QString fromCodePoints(std::u32string_view characters);
QString character(char32_t codePoint);

// Numbers in the C locale whatever the user's settings ("3.5", never "3,5"). Whole numbers come
// out as plain decimal digits.
QString formatNumber(double value);
// The number that the text begins with, after any leading blanks and tabs: an optional sign,
// digits with an optional fraction and exponent. A text with no leading number reads as 0.
double parseNumber(const QString& text);

} // namespace framework::text
