/*
 * Runs getRemoveExcess with several pieces and pins its output case by case. With a blank as the
 * piece it collapses runs, drops blanks at line ends and beside some punctuation and brackets, and
 * turns CR and CRLF into LF. With a line break as the piece it collapses empty lines and trims the
 * ends. Further cases cover letter case, an empty piece and a piece that is half of a surrogate
 * pair.
 */
#include "services/ExcessRemover.h"

#include "support/QtPrinting.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// UTF-16 literals, so the curly quotes and dashes reach the call unchanged.
struct Case {
    const char16_t* text;
    const char16_t* expected;
};

QString blankTidied(const char16_t* text) {
    return commonWE::getRemoveExcess(QString::fromUtf16(text), QStringLiteral(" "));
}

} // namespace

TEST(ExcessRemover, TidiesBlanksAsTheCasesShow) {
    // Each expected text is the whole result: "?", straight quotes, dashes and tabs keep their
    // blanks, while the line ends lose the blanks around them and each CR or CRLF becomes one LF.
    const std::vector<Case> cases = {
        {u"one    two", u"one two"},
        {u"  one  \n two \n\n   \nthree ", u"one\ntwo\n\n\nthree"},
        {u"word , word", u"word, word"},
        {u"( word ) { word } [ word ]", u"(word) {word} [word]"},
        {u"$ 5", u"$5"},
        {u"\u201C quoted \u201D \u2018 single \u2019", u"\u201Cquoted\u201D \u2018single\u2019"},
        {u"end . colon : semi ; bang !", u"end. colon: semi; bang!"},
        {u"` grave", u"`grave"},
        {u"why ?", u"why ?"},
        {u"\" straight ' - \u2013", u"\" straight ' - \u2013"},
        {u"one\ttwo \tthree", u"one\ttwo \tthree"},
        {u"a\rb\r\nc", u"a\nb\nc"},
        {u"", u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(blankTidied(c.text), QString::fromUtf16(c.expected))
            << QString::fromUtf16(c.text).toStdString();
}

TEST(ExcessRemover, WithTheLineEndingEmptyLinesCollapseAndTheEndsGo) {
    // Only truly empty lines go; the line holding a single blank stays, and with a line break as
    // the piece the bracket rule of the blank cases does not apply.
    EXPECT_EQ(commonWE::getRemoveExcess(QStringLiteral("\n\r\nfirst\n\n\r\rsecond\n \nlast\n\n"),
                                        QStringLiteral("\n")),
              QStringLiteral("first\nsecond\n \nlast"));
    EXPECT_EQ(commonWE::getRemoveExcess(QStringLiteral("a ( b )\n\nc"), QStringLiteral("\n")),
              QStringLiteral("a ( b )\nc"));
    // A text made only of line breaks comes back empty.
    EXPECT_EQ(commonWE::getRemoveExcess(QStringLiteral("\n\n"), QStringLiteral("\n")), QString());
}

TEST(ExcessRemover, ALongerPieceIgnoresLetterCase) {
    // Both runs of the piece in mixed letter case vanish, and the trailing one goes as well, while
    // the line break between them stays.
    EXPECT_EQ(commonWE::getRemoveExcess(QStringLiteral("abABxabAB\nab"), QStringLiteral("ab")),
              QStringLiteral("x\n"));
}

TEST(ExcessRemover, AnEmptyPieceGivesTheTextBackInsteadOfLoopingForever) {
    // Only the line ending changes here; the blanks are left as they are.
    EXPECT_EQ(commonWE::getRemoveExcess(QStringLiteral(" a  b \r\nc"), QString()),
              QStringLiteral(" a  b \nc"));
}

TEST(ExcessRemover, APieceThatIsHalfOfAPairLeavesThePairWholeAndEnds) {
    const QChar high(0xD83D);
    const QString smiley = QString::fromUtf8("\xF0\x9F\x98\x80");
    // The lone high half stands right before the smiley's own pair, so collapsing the two would
    // split that pair.
    const QString text = QStringLiteral("a") + high + smiley + QStringLiteral("a");
    EXPECT_EQ(commonWE::getRemoveExcess(text, QString(high)), text);
}
