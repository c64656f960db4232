/*
 * Tests common::getMorseCode, which turns text into Morse when its last argument is true and back
 * into text when it is false, and the tables from morse::morseTables that it reads. Codes are
 * written here with '.' and '-' and mapped to the converter's bullet and em dash before comparing.
 * The tests pin each table's row count and order, sample conversions per table, the gaps of three
 * and seven blanks, the thresholds for reading gaps, unknown alphabet names, empty input and
 * marker characters.
 */
#include "morse/MorseConverter.h"

#include "morse/MorseTables.h"
#include "support/QtPrinting.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

// Codes are written in the tests as "." and "-" and turned into the dots and dashes of the
// converter here.
QString dotsAndDashes(const char* code) {
    // Only '.' and '-' are mapped; an underscore or any other character passes unchanged.
    QString result = QString::fromUtf8(code);
    result.replace(u'.', QChar(0x2022));
    result.replace(u'-', QChar(0x2014));
    return result;
}

QString encode(const QString& text, const char* alphabet = "International") {
    return common::getMorseCode(text, QString::fromLatin1(alphabet), true);
}

QString decode(const char* code, const char* alphabet = "International") {
    return common::getMorseCode(dotsAndDashes(code), QString::fromLatin1(alphabet), false);
}

// In an encoding case the text turns into the code, and in a decoding case the code turns into the
// text. Where the code repeats the text, that character has no row in the table and comes back as
// it is.
struct Case {
    const char* alphabet;
    const char16_t* text;
    const char* code;
};

} // namespace

// There are eight tables in fixed order, and their row counts sum to 324. Every code is non-empty
// and uses only '.', '_' and '-'. Rows 39 and 98 of the first table pin its order; row 98 is its
// last.
TEST(MorseTables, HoldTheirRowsInTheirOrder) {
    const std::vector<std::pair<const char*, std::size_t>> expected = {
        {"International", 99}, {"American", 36}, {"Greek", 24}, {"Cyrillic", 32},
        {"Hebrew", 22},        {"Arabic", 29},   {"Farsi", 32}, {"Wabun", 50},
    };
    const auto tables = morse::morseTables();
    ASSERT_EQ(tables.size(), expected.size());
    std::size_t total = 0;
    for (std::size_t index = 0; index < tables.size(); ++index) {
        EXPECT_EQ(tables[index].name, expected[index].first);
        EXPECT_EQ(tables[index].rows.size(), expected[index].second) << expected[index].first;
        total += tables[index].rows.size();
        for (const morse::MorseRow& row : tables[index].rows) {
            EXPECT_FALSE(row.code.empty());
            EXPECT_EQ(row.code.find_first_not_of("._-"), std::string_view::npos);
        }
    }
    EXPECT_EQ(total, 324u);
    EXPECT_EQ(tables[0].rows[39].character, U'\'');
    EXPECT_EQ(tables[0].rows[98].character, U'\u017C');
}

// Several characters share one code, such as the three that give ".-.-.", so decoding returns one
// stored character, which need not be the one encoded. U+064A and U+06CC each have a row in only
// one of Arabic and Farsi.
TEST(MorseConverter, EncodesAndDecodesTheCasesOfEveryTable) {
    const std::vector<Case> encodings = {
        {"International", u"a", ".-"},
        {"International", u"5", "....."},
        {"International", u"\u2018", ".----."},
        {"International", u"`", ".----."},
        {"International", u"\u00E7", ".-.-."},
        {"International", u"\u0109", ".-.-."},
        {"International", u"\u0107", ".-.-."},
        {"International", u"\u0125", "...-..."},
        {"International", u"\u00C4", ".-.-"},
        {"American", u"L", "-_-"},
        {"American", u"0", "-----"},
        {"American", u"C", ".._."},
        {"Greek", u"\u03C9", ".--"},
        {"Cyrillic", u"\u042A", "-..-"},
        {"Cyrillic", u"\u0401", "\u0401"},
        {"Arabic", u"\uFE80", "."},
        {"Arabic", u"\u0621", "\u0621"},
        {"Arabic", u"\u064A", ".."},
        {"Arabic", u"\u06CC", "\u06CC"},
        {"Farsi", u"\u06CC", ".."},
        {"Farsi", u"\u064A", "\u064A"},
        {"Hebrew", u"\u05DA", "\u05DA"},
        {"Wabun", u"\u30AC", "\u30AC"},
        {"Wabun", u"\u3042", "\u3042"},
        {"Wabun", u"\u3002", ".-.-.."},
    };
    for (const Case& c : encodings)
        EXPECT_EQ(encode(QString::fromUtf16(c.text), c.alphabet), dotsAndDashes(c.code))
            << c.alphabet << " " << QString::fromUtf16(c.text).toStdString();

    const std::vector<Case> decodings = {
        {"International", u"/", "-..-."},     {"International", u"'", ".----."},
        {"International", u"+", ".-.-."},     {"International", u"\u015B", "...-..."},
        {"International", u"\u00E4", ".-.-"}, {"American", u"C", ".._."},
        {"American", u"IE", ".. ."},          {"Cyrillic", u"\u042C", "-..-"},
        {"Greek", u"\u03A9", ".--"},
    };
    for (const Case& c : decodings)
        EXPECT_EQ(decode(c.code, c.alphabet), QString::fromUtf16(c.text))
            << c.alphabet << " " << c.code;
}

// A run of blanks or tabs between words becomes seven blanks, and blanks at the ends are dropped.
// A blank before a comma adds no word gap. CR LF or a lone CR becomes a line feed, and the blanks
// beside it are dropped.
TEST(MorseConverter, SeparatesCodesByThreeBlanksAndWordsBySeven) {
    EXPECT_EQ(encode(QStringLiteral("SOS")), dotsAndDashes("...   ---   ..."));
    EXPECT_EQ(encode(QStringLiteral("  e \t  t  ")), dotsAndDashes(".       -"));
    EXPECT_EQ(encode(QStringLiteral("a ,")), dotsAndDashes(".-   --..--"));
    EXPECT_EQ(encode(QStringLiteral("e t\r\n\r\n t\re  ")), dotsAndDashes(".       -\n\n-\n."));
    // A character without a row stands after the previous gap, directly before the next code.
    EXPECT_EQ(encode(QStringLiteral("e#t")), dotsAndDashes(".   #-"));
}

TEST(MorseConverter, InternationalRoundTripGivesTheStoredForms) {
    EXPECT_EQ(decode(encode(QStringLiteral("Hello World")).toUtf8().constData()),
              QStringLiteral("HELLO WORLD"));
    const QString sentence = QStringLiteral("The quick brown fox, 12 jumps (over) \"3\" dogs!");
    EXPECT_EQ(common::getMorseCode(encode(sentence), QStringLiteral("International"), false),
              QStringLiteral("THE QUICK BROWN FOX, 12 JUMPS (OVER) \"3\" DOGS!"));
}

// One blank and one tab each read as a letter gap. Seven, thirteen and fourteen blanks each read
// as one word gap. Line feeds pass through.
TEST(MorseConverter, DecodingReadsOneToSixBlanksAsALetterGapAndSevenOrMoreAsAWordGap) {
    EXPECT_EQ(decode(".-      -..."), QStringLiteral("AB"));
    EXPECT_EQ(decode(".- -..."), QStringLiteral("AB"));
    EXPECT_EQ(decode(".-\t-..."), QStringLiteral("AB"));
    EXPECT_EQ(decode(".-       -..."), QStringLiteral("A B"));
    EXPECT_EQ(decode(".-             -..."), QStringLiteral("A B"));
    EXPECT_EQ(decode(".-              -..."), QStringLiteral("A B"));
    EXPECT_EQ(decode(".-\n\n-..."), QStringLiteral("A\n\nB"));
    // The final tidying closes up a word gap before closing marks and after opening ones.
    EXPECT_EQ(decode(".-       -.-.--"), QStringLiteral("A!"));
    EXPECT_EQ(decode("-.--.       .-"), QStringLiteral("(A"));
    EXPECT_EQ(decode("-.-.--       .-"), QStringLiteral("! A"));
    EXPECT_EQ(decode(".-       ..--.."), QStringLiteral("A ?"));
}

// A name matching no table, even one off only by a leading blank, leaves characters as they are;
// matching ignores letter case. Decoding with no table drops letter gaps and turns a word gap into
// one blank, so ".-  -." becomes ".--.".
TEST(MorseConverter, AnUnknownAlphabetConvertsOnlyTheSpacing) {
    EXPECT_EQ(encode(QStringLiteral(" ab  cd "), "Klingon"), QStringLiteral("ab       cd"));
    EXPECT_EQ(encode(QStringLiteral("ab"), " International"), QStringLiteral("ab"));
    EXPECT_EQ(decode(".-  -.       --", ""), dotsAndDashes(".--. --"));
    EXPECT_EQ(encode(QStringLiteral("a"), "international"), dotsAndDashes(".-"));
}

TEST(MorseConverter, EmptyAndBlankTextGiveTheEmptyText) {
    for (const bool toMorse : {true, false})
        for (const QString& text : {QString(), QStringLiteral("  \t \t       ")})
            EXPECT_EQ(common::getMorseCode(text, QStringLiteral("International"), toMorse),
                      QString());
}

// Around ‹ › the gap before the next code has six blanks; « » between two codes leaves the usual
// seven. In decoding, the « » pair becomes one blank and the codes stay undecoded.
TEST(MorseConverter, WorkingMarkersInTheTextTakePart) {
    EXPECT_EQ(encode(QStringLiteral("\u2039e\u203At")), dotsAndDashes(".      -"));
    EXPECT_EQ(encode(QStringLiteral("e\u00AB\u00BBt")), dotsAndDashes(".       -"));
    EXPECT_EQ(decode(".-\u00AB\u00BB-..."), dotsAndDashes(".- -..."));
}
