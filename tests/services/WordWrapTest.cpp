#include "services/WordWrap.h"

#include "support/QtPrinting.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

struct Case {
    const char* text;
    int width;
    const char* expected;
};

} // namespace

TEST(WordWrap, BreaksLinesAsTheCasesShow) {
    const std::vector<Case> cases = {
        {"", 10, ""},
        {"abcd efgh ijkl", 10, "abcd efgh\nijkl"},
        {"abcd efghi", 10, "abcd efghi"},
        {"abcdefghijkl", 5, "abcde\nfghij\nkl"},
        {"abcdefghij", 5, "abcde\nfghij"},
        {"abcde", 5, "abcde"},
        {" abcdefghijkl", 5, "abcdefghijkl"},
        {"abcdefgh ij", 5, "abcdefgh\nij"},
        {"one\n\nthree", 10, "one\n\nthree"},
        {"word\n", 10, "word\n"},
        {"word", 10, "word"},
        {"\n\n", 10, "\n\n"},
        {"  word", 10, "word"},
        {"ab   cd", 10, "ab   cd"},                 // a run of blanks within the width stays whole
        {"ab  ", 10, "ab  "},                       // blanks at the end stay while they fit
        {"abcd efgh   ijkl", 9, "abcd efgh\nijkl"}, // blanks after a break disappear
        {"ab\tcd ef", 5, "ab\tcd\nef"},             // a tab belongs to its word
        {"a\r\nb", 10, "a\r\nb"},                   // only the platform line ending separates lines
        {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa bbb", 50,
         "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\nbbb"},
        {"abc", 1, "a\nb\nc"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(common::getWrappedLines(QString::fromUtf8(c.text), c.width),
                  QString::fromUtf8(c.expected))
            << '"' << c.text << "\" at " << c.width;
}

TEST(WordWrap, CountsCharactersNotBytesOrUtf16Units) {
    // Five characters each: two bytes apiece in UTF-8, and two UTF-16 units for the emoji.
    const QString accented =
        QStringLiteral("\u00E9\u00E9\u00E9\u00E9\u00E9 \u00E8\u00E8\u00E8\u00E8");
    EXPECT_EQ(common::getWrappedLines(accented, 10), accented);
    const QString faces = QString::fromUtf8("\xF0\x9F\x98\x80").repeated(6);
    EXPECT_EQ(common::getWrappedLines(faces, 3),
              faces.left(6) + QStringLiteral("\n") + faces.mid(6));
}

TEST(WordWrap, AWidthBelowOneGivesTheTextBackInsteadOfLoopingForever) {
    for (const int width : {0, -1, -50})
        EXPECT_EQ(common::getWrappedLines(QStringLiteral("a long line\r\nsecond\rthird"), width),
                  QStringLiteral("a long line\nsecond\nthird"))
            << width;
}

TEST(WordWrap, LongTextsTakeTimeInProportionToTheirLength) {
    // Each of these used to take minutes: every piece and every word measured its line afresh.
    constexpr int characters = 200000;
    const QString word(characters, u'x');
    const QString cut = common::getWrappedLines(word, 1);
    EXPECT_EQ(cut.size(), 2 * characters - 1);
    EXPECT_EQ(cut.count(u'\n'), characters - 1);
    const QString words = QStringLiteral("ab ").repeated(characters / 3);
    EXPECT_EQ(common::getWrappedLines(words, std::numeric_limits<int>::max()), words);
    const QString wrapped = common::getWrappedLines(words, 5);
    EXPECT_EQ(wrapped.count(u'\n'), characters / 3 / 2);
}
