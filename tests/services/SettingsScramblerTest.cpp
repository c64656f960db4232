/*
 * Tests the simple scrambling of settings bytes and the filler lines from getRandomJunk.
 * getEncryptSimple and getDecryptSimple must undo each other for every byte value in either order,
 * shift each byte on its own and reverse the order, and keep printable characters away from line
 * ends. ScriptedRandom replaces the random source for its scope, so the filler's extremes can be
 * reached on purpose.
 */
#include "services/SettingsScrambler.h"

#include "framework/Random.h"

#include <gtest/gtest.h>

namespace {

// Each of the 256 byte values once, in ascending order.
QByteArray allByteValues() {
    QByteArray bytes;
    for (int value = 0; value < 256; ++value)
        bytes += static_cast<char>(value);
    return bytes;
}

struct ScriptedRandom {
    explicit ScriptedRandom(bool highest) {
        // Every draw returns the low or the high bound of the range asked for.
        framework::Random::setSource([highest](int low, int high) { return highest ? high : low; });
    }
    // An empty source restores the default when the object goes out of scope.
    ~ScriptedRandom() { framework::Random::setSource({}); }
};

} // namespace

TEST(SettingsScrambler, EveryByteValueSurvivesBothOrders) {
    const QByteArray bytes = allByteValues();
    EXPECT_EQ(commonWE::getDecryptSimple(commonWE::getEncryptSimple(bytes)), bytes);
    EXPECT_EQ(commonWE::getEncryptSimple(commonWE::getDecryptSimple(bytes)), bytes);
    // Single bytes are checked too, so no byte depends on a neighbour to come back.
    for (const char byte : bytes) {
        const QByteArray one(1, byte);
        EXPECT_EQ(commonWE::getDecryptSimple(commonWE::getEncryptSimple(one)), one);
        EXPECT_EQ(commonWE::getEncryptSimple(commonWE::getDecryptSimple(one)), one);
    }
    // Guards against both functions leaving bytes unchanged, which would also pass the round
    // trips.
    EXPECT_NE(commonWE::getEncryptSimple(bytes), bytes);
}

TEST(SettingsScrambler, ShiftsEachByteAndReversesTheOrder) {
    const QByteArray scrambled = commonWE::getEncryptSimple("abc");
    ASSERT_EQ(scrambled.size(), 3);
    // One byte encrypted alone gives its shifted value, so this shows that the shift ignores
    // position and that the output is reversed.
    EXPECT_EQ(scrambled, commonWE::getEncryptSimple("c") + commonWE::getEncryptSimple("b") +
                             commonWE::getEncryptSimple("a"));
    EXPECT_EQ(commonWE::getDecryptSimple(scrambled), QByteArray("abc"));
    EXPECT_EQ(commonWE::getEncryptSimple(QByteArray()), QByteArray());
    EXPECT_EQ(commonWE::getDecryptSimple(QByteArray()), QByteArray());
}

TEST(SettingsScrambler, NoSettingsCharacterBecomesALineEnd) {
    // Printable ASCII only; none of it may scramble into a line end, so a scrambled line stays one
    // line.
    for (char byte = 32; byte < 127; ++byte) {
        const char scrambled = commonWE::getEncryptSimple(QByteArray(1, byte)).at(0);
        EXPECT_NE(scrambled, '\n') << byte;
        EXPECT_NE(scrambled, '\r') << byte;
    }
}

TEST(SettingsScrambler, TextBeyondAsciiComesBackByteForByte) {
    // Multi-byte UTF-8 sequences come back because the functions work on bytes, not characters.
    const QByteArray line = QStringLiteral("DisplayEquation=\u00F7 Ärger \U0001F600").toUtf8();
    EXPECT_EQ(commonWE::getDecryptSimple(commonWE::getEncryptSimple(line)), line);
}

TEST(SettingsScrambler, FillerLinesAreOneToTwoHundredFiftyFiveVisibleCharacters) {
    // 200 draws only sample the ranges; the test below reaches their ends.
    for (int line = 0; line < 200; ++line) {
        const QString junk = common::getRandomJunk();
        ASSERT_GE(junk.size(), 1);
        ASSERT_LE(junk.size(), 255);
        for (const QChar c : junk) {
            ASSERT_GE(c.unicode(), 33);
            ASSERT_LE(c.unicode(), 255);
        }
    }
}

TEST(SettingsScrambler, FillerLinesReachBothEndsOfTheirRanges) {
    {
        const ScriptedRandom lowest(false);
        // The low bounds give one character of code 33.
        EXPECT_EQ(common::getRandomJunk(), QStringLiteral("!"));
    }
    const ScriptedRandom highest(true);
    const QString longest = common::getRandomJunk();
    // The high bounds give 255 characters of code 255.
    EXPECT_EQ(longest, QString(255, QChar(0xFF)));
    // Each of these takes two bytes in UTF-8, so 255 characters make 510 bytes.
    EXPECT_EQ(longest.toUtf8().size(), 510);
}
