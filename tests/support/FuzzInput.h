/*
 * Every value comes from one seeded Mersenne Twister engine, so the same seed with the same calls
 * in the same order gives the same input again. text() builds on bytes(), and both draw through
 * pick(), which tests may also call for their own choices.
 */
#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <random>

namespace testing_support {

// Seeded, bounded random input for fuzz-style tests: raw bytes (invalid UTF-8 included) mixed
// with the fragments that the text functions treat specially, so that random input reaches
// their interesting paths.
class FuzzInput {
public:
    // The seed alone fixes the whole sequence of later draws.
    explicit FuzzInput(unsigned seed) : m_engine(seed) {}

    // Builds the result from a random count of pieces, each either one fragment from the table or
    // one raw byte. With the default 40 pieces and at most 8 bytes per fragment, the result is at
    // most 320 bytes long.
    QByteArray bytes(int maxPieces = 40) {
        static constexpr std::array<const char*, 30> fragments = {" ",
                                                                  "  ",
                                                                  "       ",
                                                                  "\t",
                                                                  "\r\n",
                                                                  "\r",
                                                                  "\n",
                                                                  "@",
                                                                  ".",
                                                                  "www.",
                                                                  "http://",
                                                                  "https://",
                                                                  "\xE2\x80\xA2",
                                                                  "\xE2\x80\x94",
                                                                  "_",
                                                                  "\xE2\x80\xB9",
                                                                  "\xE2\x80\xBA",
                                                                  "\xC2\xAB\xC2\xBB",
                                                                  "\xC3\xA4",
                                                                  "\xC3\x84",
                                                                  "\xF0\x9F\x98\x80",
                                                                  "\xC0\xAF",
                                                                  "\xFF",
                                                                  "\xED\xA0\x80",
                                                                  "\xF0\x9F",
                                                                  "( ",
                                                                  " ,",
                                                                  "ixx",
                                                                  "-12.5",
                                                                  "a@b.c"};
        QByteArray result;
        // Both bounds are inclusive, so zero pieces and an empty result are possible.
        const int pieces = pick(0, maxPieces);
        for (int piece = 0; piece < pieces; ++piece) {
            // One draw in three takes a fragment and two in three a single byte from 0 to 255,
            // which takes in NUL and bytes that cannot start valid UTF-8.
            if (pick(0, 2) == 0)
                result += fragments[static_cast<std::size_t>(
                    pick(0, static_cast<int>(fragments.size()) - 1))];
            else
                result += static_cast<char>(pick(0, 255));
        }
        return result;
    }

    // Decoded as UTF-8 (invalid sequences become replacement characters), and now and then
    // with a lone surrogate, which no valid UTF-8 can carry, put in directly.
    QString text(int maxPieces = 40) {
        QString result = QString::fromUtf8(bytes(maxPieces));
        // One call in five gets a surrogate. Its position runs from 0 to size() inclusive, so it
        // may land at either end, and an empty text becomes that surrogate alone.
        if (pick(0, 4) == 0)
            result.insert(pick(0, static_cast<int>(result.size())),
                          QChar(static_cast<char16_t>(pick(0xD800, 0xDFFF))));
        return result;
    }

    // Both bounds are inclusive. Each call advances the shared engine, so adding or reordering a
    // call changes every later value for the same seed.
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_engine); }

private:
    std::mt19937 m_engine;
};

} // namespace testing_support
