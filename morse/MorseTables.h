#pragma once

#include <span>
#include <string_view>

// The eight Morse code tables, which the build writes from resources/data/morse.tsv.
namespace morse {

// One character and its code. Codes are written in ASCII here: "." for a dot, "-" for a dash and
// "_" for the gap inside an American character.
struct MorseRow {
    char32_t character;
    std::string_view code;
};

// The rows in the order they are applied; for a code that several rows share, decoding gives the
// character of the first of them.
struct MorseTable {
    std::string_view name;
    std::span<const MorseRow> rows;
};

// International, American, Greek, Cyrillic, Hebrew, Arabic, Farsi and Wabun, in this order.
std::span<const MorseTable> morseTables();

} // namespace morse
