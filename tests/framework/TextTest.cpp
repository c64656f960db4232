/*
 * Tests the framework::text helpers, which count, cut and search in whole characters rather than
 * UTF-16 units and use one-based positions and field numbers. They also ignore case when searching
 * and replacing, turn every line ending into a line feed, and read and write numbers the same way
 * whatever the locale. The last test feeds random texts from FuzzInput with a fixed seed to every
 * function and checks the identities that hold between them.
 */
#include "framework/Text.h"

#include "support/FuzzInput.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace text = framework::text;

namespace {

// U+1F600, a character outside the Basic Multilingual Plane, stored as a surrogate pair.
const QString smiley = QString::fromUtf8("\xF0\x9F\x98\x80");

} // namespace

TEST(Text, CountsAndCutsCharactersNotUtf16Units) {
    // word has 5 UTF-16 units but 4 characters: a, the smiley, b and c.
    const QString word = QStringLiteral("a") + smiley + QStringLiteral("bc");
    EXPECT_EQ(word.size(), 5);
    EXPECT_EQ(text::length(word), 4);
    EXPECT_EQ(text::left(word, 2), QStringLiteral("a") + smiley);
    EXPECT_EQ(text::right(word, 3), smiley + QStringLiteral("bc"));
    // Positions are one-based, so character 2 is the smiley; counts past the end clamp, while a
    // negative count or a start past the end gives empty text.
    EXPECT_EQ(text::mid(word, 2, 1), smiley);
    EXPECT_EQ(text::mid(word, 3), QStringLiteral("bc"));
    EXPECT_EQ(text::left(word, 0), QString());
    EXPECT_EQ(text::left(word, 99), word);
    EXPECT_EQ(text::right(word, -1), QString());
    EXPECT_EQ(text::mid(word, 9), QString());
    EXPECT_EQ(text::mid(word, 0, 1), QStringLiteral("a"));
}

TEST(Text, ALoneSurrogateIsOneCharacterAndSurvivesTheRoundTrip) {
    // x, a lone high surrogate, y, a lone low surrogate and the smiley make 5 characters, each
    // lone half counting as one.
    const QString broken =
        QStringLiteral("x") + QChar(0xD800) + QStringLiteral("y") + QChar(0xDC00) + smiley;
    EXPECT_EQ(text::length(broken), 5);
    EXPECT_EQ(text::fromCodePoints(text::codePoints(broken)), broken);
    EXPECT_EQ(text::codePoints(smiley), std::u32string(1, U'\U0001F600'));
    EXPECT_EQ(text::character(0x1F600), smiley);
}

TEST(Text, FindIgnoresCaseAndAnswersOneBasedCharacterPositions) {
    const QString sentence = smiley + QStringLiteral("Hello hello");
    // Matches ignore case; the third argument is a one-based start, and from 3 the second hello is
    // found at 8: smiley 1, Hello 2 to 6, space 7.
    EXPECT_EQ(text::find(sentence, QStringLiteral("HELLO")), 2);
    EXPECT_EQ(text::find(sentence, QStringLiteral("hello"), 3), 8);
    EXPECT_EQ(text::find(sentence, QStringLiteral("bye")), 0);
    // No match and an empty search both answer 0.
    EXPECT_EQ(text::find(sentence, QString()), 0);
    EXPECT_EQ(text::find(QStringLiteral("Ärger"), QStringLiteral("ä")), 1);
}

TEST(Text, ReplaceAllScansOnceFromTheLeftIgnoringCase) {
    struct Case {
        const char16_t* text;
        const char16_t* search;
        const char16_t* replacement;
        const char16_t* expected;
    };
    const std::vector<Case> cases = {
        {u"aaaa", u"aa", u"a", u"aa"},      // non-overlapping, inserted text not looked at again
        {u"ABab", u"ab", u"x", u"xx"},      // ignores case
        {u"abc", u"", u"x", u"abc"},        // an empty search changes nothing
        {u"aXa", u"a", u"aa", u"aaXaa"},    // inserted text holding the search text is kept
        {u"ΣΑΣ σα", u"σ", u"s", u"sΑs sα"}, // beyond ASCII too
    };
    for (const Case& c : cases)
        EXPECT_EQ(text::replaceAll(QString::fromUtf16(c.text), QString::fromUtf16(c.search),
                                   QString::fromUtf16(c.replacement)),
                  QString::fromUtf16(c.expected))
            << QString::fromUtf16(c.text).toStdString();
}

TEST(Text, SearchFieldsAndReplaceNeverCutAPairInTwo) {
    // Ignoring case, Qt alone matches a lone half against half of a pair.
    const QString high(QChar(0xD83D));
    const QString low(QChar(0xDE00));
    struct Case {
        QString text;
        QString part;
        qsizetype position;
        QStringList fields;
    };
    // In the fourth case the lone lows at characters 1 and 3 match, but the low half inside the
    // smiley does not; in the last, the lone high at character 2 followed by x matches and leaves
    // an empty last field.
    const std::vector<Case> cases = {
        {smiley, low, 0, {smiley}},
        {smiley, high, 0, {smiley}},
        {QStringLiteral("a") + smiley,
         QStringLiteral("A") + high,
         0,
         {QStringLiteral("a") + smiley}},
        {low + smiley + low, low, 1, {QString(), smiley, QString()}},
        {smiley + high + QStringLiteral("x"), high + QStringLiteral("X"), 2, {smiley, QString()}},
    };
    for (const Case& c : cases) {
        // Prints the UTF-16 length and the UTF-8 bytes in hex, since the cases cannot be told
        // apart as plain text.
        const QString units = QString::number(c.text.size()) + u':' + c.text.toUtf8().toHex();
        EXPECT_EQ(text::find(c.text, c.part), c.position) << units.toStdString();
        EXPECT_EQ(text::fields(c.text, c.part), c.fields) << units.toStdString();
        EXPECT_EQ(text::replaceAll(c.text, c.part, QStringLiteral("|")),
                  c.fields.join(QStringLiteral("|")))
            << units.toStdString();
    }
}

TEST(Text, FieldsKeepEmptyOnesAndCountFromOne) {
    // Four commas give five fields, empty ones kept, and the fourth is b.
    EXPECT_EQ(text::fieldCount(QStringLiteral(",a,,b,"), QStringLiteral(",")), 5);
    EXPECT_EQ(text::field(QStringLiteral(",a,,b,"), QStringLiteral(","), 4), QStringLiteral("b"));
    // Field numbers outside 1 to the count give empty text.
    EXPECT_EQ(text::field(QStringLiteral("a,b"), QStringLiteral(","), 0), QString());
    EXPECT_EQ(text::field(QStringLiteral("a,b"), QStringLiteral(","), 3), QString());
    // The separator ignores case, so X splits like x.
    EXPECT_EQ(text::fields(QStringLiteral("oneXtwoxthree"), QStringLiteral("x")),
              (QStringList{"one", "two", "three"}));
    // An empty text is one empty field, and an empty separator gives the whole text as one field.
    EXPECT_EQ(text::fieldCount(QString(), QStringLiteral(",")), 1);
    EXPECT_EQ(text::fields(QStringLiteral("a,b"), QString()), QStringList{"a,b"});
}

TEST(Text, LineEndingsOfEveryFormBecomeTheLineFeed) {
    EXPECT_EQ(text::endOfLine(), QStringLiteral("\n"));
    // \r\n is one ending and a lone \r is one, so d\r\r\n\n\r gives d followed by four line feeds.
    EXPECT_EQ(text::normaliseLineEndings(QStringLiteral("a\r\nb\rc\nd\r\r\n\n\r")),
              QStringLiteral("a\nb\nc\nd\n\n\n\n"));
}

TEST(Text, NumbersIgnoreTheLocale) {
    const QLocale previous;
    // The German locale writes a comma as decimal separator, which the two calls must not use; the
    // previous default is restored before the other checks.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(text::formatNumber(3.5), QStringLiteral("3.5"));
    EXPECT_EQ(text::parseNumber(QStringLiteral("3.5")), 3.5);
    QLocale::setDefault(previous);

    EXPECT_EQ(text::formatNumber(12), QStringLiteral("12"));
    EXPECT_EQ(text::formatNumber(-7), QStringLiteral("-7"));
    // Negative zero is written as 0, and large whole numbers come out without exponent or
    // fraction.
    EXPECT_EQ(text::formatNumber(-0.0), QStringLiteral("0"));
    EXPECT_EQ(text::formatNumber(12345678901.0), QStringLiteral("12345678901"));
    EXPECT_EQ(text::formatNumber(0.1), QStringLiteral("0.1"));
}

TEST(Text, ParseNumberReadsTheLeadingNumberOrZero) {
    struct Case {
        const char* text;
        double expected;
    };
    // Leading whitespace and one sign are skipped; an exponent with no digits is ignored, a comma
    // or a second sign ends the number, underflow gives 0, and no leading number gives 0.
    const std::vector<Case> cases = {
        {"12", 12},    {"  -3.25kg", -3.25},
        {"+4", 4},     {"007", 7},
        {".5", 0.5},   {"5.", 5},
        {"1e3", 1000}, {"2e", 2},
        {"2e+", 2},    {"abc", 0},
        {"", 0},       {"-", 0},
        {".", 0},      {"1e-999", 0},
        {"\t8", 8},    {"1,5", 1},
        {"--1", 0},    {"0x10", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text::parseNumber(QString::fromLatin1(c.text)), c.expected) << c.text;
    EXPECT_TRUE(std::isinf(text::parseNumber(QStringLiteral("1e999"))));
}

TEST(Text, EveryFunctionTakesAnyText) {
    testing_support::FuzzInput input(7);
    for (int round = 0; round < 500; ++round) {
        const QString value = input.text();
        const QString part = input.text(3);
        const qsizetype n = input.pick(-3, 50);
        const qsizetype length = text::length(value);
        ASSERT_EQ(text::fromCodePoints(text::codePoints(value)), value);
        ASSERT_EQ(static_cast<qsizetype>(text::codePoints(value).size()), length);
        // left n followed by mid from n+1 gives the text back, a negative n acting as 0.
        ASSERT_EQ(text::left(value, n) + text::mid(value, qMax<qsizetype>(n, 0) + 1), value);
        ASSERT_LE(text::length(text::right(value, n)), qMax<qsizetype>(n, 0));
        ASSERT_LE(text::find(value, part, n), length);
        ASSERT_EQ(text::fieldCount(value, part), text::fields(value, part).size());
        // Results unchecked: these calls need only take any text and return.
        text::field(value, part, n);
        text::replaceAll(value, part, value);
        ASSERT_FALSE(text::normaliseLineEndings(value).contains(u'\r'));
        text::formatNumber(text::parseNumber(value));
    }
}
