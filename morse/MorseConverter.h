#pragma once

#include <QString>

namespace common {

// Converts text to Morse code (toMorse true) or back with the table named by alphabet:
// "International", "American", "Greek", "Cyrillic", "Hebrew", "Arabic", "Farsi" or "Wabun",
// ignoring letter case. Dots are U+2022 and dashes U+2014; codes of a word are three blanks
// apart, words seven, and line breaks stay where they were. Decoding takes one to six blanks as
// a letter gap and seven or more as a word gap. Characters without a row pass through; an
// unknown alphabet converts nothing but the spacing.
QString getMorseCode(const QString& text, const QString& alphabet, bool toMorse);

} // namespace common
