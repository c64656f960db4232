/*
 * Table-driven tests of commonWE::getRemove(text, where, what). "where" names the position in each
 * line (Leading, Trailing, All, or one of the Everything except forms), and "what" names the kind
 * to remove; both are matched without regard to case. Each Case gives the expected output. Across
 * all of them, CR LF and a lone CR come out as LF, even when the words are not recognised and
 * nothing else changes.
 */
#include "services/TextCleaner.h"

#include "support/QtPrinting.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Case {
    const char16_t* where;
    const char16_t* what;
    const char16_t* text;
    const char16_t* expected;
};

void expectCleaned(const std::vector<Case>& cases) {
    // Case lists where and what before the text, while getRemove takes the text first. A failure
    // prints all three inputs.
    for (const Case& c : cases)
        EXPECT_EQ(commonWE::getRemove(QString::fromUtf16(c.text), QString::fromUtf16(c.where),
                                      QString::fromUtf16(c.what)),
                  QString::fromUtf16(c.expected))
            << QString::fromUtf16(c.where).toStdString() << " / "
            << QString::fromUtf16(c.what).toStdString() << " / "
            << QString::fromUtf16(c.text).toStdString();
}

} // namespace

// Only the space counts as a blank: a tab or a non-breaking space at a line's end stays, and a
// line of spaces becomes empty.
TEST(TextCleaner, TrailingSpacesLeaveEveryLineWithoutBlanksAtItsEnd) {
    expectCleaned({
        {u"Trailing", u"Spaces", u"abc   ", u"abc"},
        {u"Trailing", u"Spaces", u"a  \nb  ", u"a\nb"},
        {u"Trailing", u"Spaces", u"a\t  ", u"a\t"},
        {u"Trailing", u"Spaces", u"a \u00A0", u"a \u00A0"},
        {u"Trailing", u"Spaces", u"x\n   \ny", u"x\n\ny"},
        {u"Trailing", u"Spaces", u"a \n", u"a\n"},
        {u"Trailing", u"Spaces", u"a \r\nb \rc", u"a\nb\nc"},
        {u"Trailing", u"Spaces", u"", u""},
        {u"trailing", u"SPACES", u" a  ", u" a"},
    });
}

// All Letters keeps U+212A, so only ASCII letters count. Punctuation keeps the hyphen, tilde and
// backtick. Middle is not a position, so that case only turns its CR into LF.
TEST(TextCleaner, TrimmingKindsActAtTheirPositionOfEachLine) {
    expectCleaned({
        {u"Leading", u"Spaces", u"  a \n b", u"a \nb"},
        {u"All", u"Spaces", u" a b \nc d", u"ab\ncd"},
        {u"Leading", u"Letters", u"ABcd1e\nxY", u"1e\n"},
        {u"All", u"Letters", u"aB1c\u212A", u"1\u212A"},
        {u"Trailing", u"Numbers", u"a12\n3b", u"a\n3b"},
        {u"All", u"Periods", u"a.b.\n..", u"ab\n"},
        {u"Leading", u"Tabs", u"\t\ta\t", u"a\t"},
        {u"All", u"Punctuation", u"a-b!c~`(x)\u00B1\u2014\u00A7\\\"?", u"a-bc~`x"},
        {u"All", u"LineFeeds", u"a\r\nb", u"a\nb"},
        {u"Middle", u"Spaces", u" a \r", u" a \n"},
    });
}

// Trace: Leading Returns drops the empty lines before "a" but keeps the inner empty line and the
// final LF. Trailing Returns drops every LF after "b", including that line's own end. Somewhere
// only normalises the line ends.
TEST(TextCleaner, ReturnsDropEmptyLinesAtOneEndOrJoinAllLines) {
    expectCleaned({
        {u"Leading", u"Returns", u"\n\n\n", u""},
        {u"Leading", u"Returns", u"\r\n\na\n\nb\n", u"a\n\nb\n"},
        {u"Trailing", u"Returns", u"a\n\nb\n\n\n", u"a\n\nb"},
        {u"All", u"Returns", u"a\nb\r\nc\r", u"abc"},
        {u"Somewhere", u"Returns", u"a\r\n\r\n", u"a\n\n"},
    });
}

// Control characters here are tab, LF and CR, while DEL survives. ASCII removes everything, line
// ends included. The ten bullet signs each become one hyphen, and the backspace becomes a space
// along with the wider spaces.
TEST(TextCleaner, WholeTextKindsIgnoreThePosition) {
    expectCleaned({
        {u"", u"ASCII Control Characters", u"a\tb\nc\rd\u007F", u"abcd\u007F"},
        {u"", u"ASCII", u"abc\n!~", u""},
        {u"All", u"ascii", u"a\u00E9b\U0001F600", u"\u00E9\U0001F600"},
        {u"", u"Bullets to Hyphens", u"*\u2217\u2013\u2014\u2022\u25CA\u2660\u2663\u2665\u2666 x",
         u"---------- x"},
        {u"", u"Non-breaking Spaces to normal Space", u"a\bb\u00A0c\u2002d\u2003e\u2009f",
         u"a b c d e f"},
    });
}

TEST(TextCleaner, KeepKindsRemoveEverythingOutsideTheirSet) {
    // Non Numbers keeps digits, the minus sign, the point and spaces. So "-12.5 kg, x" leaves two
    // spaces after the number, and "+3" loses its plus.
    expectCleaned({
        {u"", u"Non ASCII", u"a\u00E9b\nc\U0001F600\u212A", u"ab\nc"},
        {u"", u"Non Numbers", u"-12.5 kg, x\n+3", u"-12.5  \n3"},
        {u"", u"Non Letters", u"Ab1 c!\u00E9\n\u212A", u"Ab c\n"},
    });
}

TEST(TextCleaner, NonAsciiRemovesTheNullCharacterToo) {
    // NUL is ASCII, yet Non ASCII removes it while ASCII keeps it, so the second call leaves only
    // the two NULs.
    const QString text = QStringLiteral("a") + QChar(0) + QStringLiteral("b\n") + QChar(0);
    EXPECT_EQ(commonWE::getRemove(text, QString(), QStringLiteral("Non ASCII")),
              QStringLiteral("ab\n"));
    EXPECT_EQ(commonWE::getRemove(text, QString(), QStringLiteral("ASCII")), QString(2, QChar(0)));
}

TEST(TextCleaner, PageNumbersAndValuesWorkLineByLine) {
    // Each line is judged whole, and a cleared line keeps its LF. For Value, an empty or wordless
    // line gives 0, "3.50" gives 3.5, "-2x" its leading -2, "1e3" gives 1000 and " 7" gives 7.
    expectCleaned({
        {u"", u"Page Numbers", u"iv\nIV\nxiiii\nixx\nxix\n12\n12.5\n007\n-3\n+3\n text\n",
         u"\n\n\n\nxix\n\n12.5\n007\n\n+3\n text\n"},
        {u"", u"Value", u"\n3.50\nabc\n-2x\n1e3\n 7", u"0\n3.5\n0\n-2\n1000\n7"},
    });
}

TEST(TextCleaner, UnknownWordsOnlyNormaliseTheLineEndings) {
    // A leading space in " Spaces" is enough to make the word unknown.
    expectCleaned({
        {u"All", u"Vowels", u"a\r\nb\rc", u"a\nb\nc"},
        {u"All", u" Spaces", u"a b\r", u"a b\n"},
    });
}

TEST(TextCleaner, EmailKindsRemoveOrBlankTheAddressesOfEachLine) {
    // A final period and a plus-sign prefix are not part of an address, "@" signs with spaces
    // around them are not addresses, and upper-case forms match too. With spaces, the
    // five-character address becomes five spaces, leaving seven between "mail" and "now".
    expectCleaned({
        {u"", u"Email Addresses", u"Write to joe@example.com.", u"Write to ."},
        {u"", u"Email Addresses", u"a @ b and c@ d", u"a @ b and c@ d"},
        {u"", u"Email Addresses", u"x@y.org or X@Y.org!", u" or !"},
        {u"", u"Email Addresses", u"joe+tag@x.com", u"joe+"},
        {u"All", u"Email Addresses with Spaces", u"mail a@b.c now", u"mail       now"},
    });
}

TEST(TextCleaner, EverythingExceptEmailAddressesListsThemSortedPerLine) {
    // Addresses are joined by ", " and sorted with upper case first, and a duplicate differing
    // only in case is dropped. A line without any address repeats the previous line's list, and
    // the first such line comes out empty.
    expectCleaned({
        {u"Everything except Email Addresses", u"Email Addresses",
         u"none yet\nb@x.com, A@x.com; a@x.com\nno address here\nc@y.z",
         u"\nA@x.com, b@x.com\nA@x.com, b@x.com\nc@y.z"},
        {u"everything except email addresses", u"Email Addresses with Spaces", u"q@r.s t@u.v",
         u"q@r.s, t@u.v"},
    });
}

TEST(TextCleaner, WebKindsRemoveAddressesFoundOnThisLineOrEarlierOnes) {
    expectCleaned({
        {u"", u"Web Addresses", u"see www.example.com, now", u"see , now"},
        {u"", u"Web Addresses", u"x https://b.org/p?q=1. y", u"x . y"},
        {u"", u"Web Addresses", u"WWW.Example.COM (home)", u" (home)"},
        // The bare form of an address met with its scheme is not remembered again, so it stays.
        {u"", u"Web Addresses", u"https://www.a.com\nthen www.a.com", u"\nthen www.a.com"},
        {u"", u"Web Addresses", u"www.a.com\ngo http://www.a.com now", u"\ngo http:// now"},
        {u"", u"Web Addresses with Spaces", u"x www.ab.cd y", u"x           y"},
    });
}

TEST(TextCleaner, EverythingExceptWebAddressesListsEveryAddressFoundSoFar) {
    // The list grows line by line, joined by " , ", and a line with nothing new repeats it.
    // Neither the upper-case repeat nor the https form on the last line adds an entry.
    expectCleaned({
        {u"Everything except Web Addresses", u"Web Addresses",
         u"www.a.com\nnothing\nhttp://b.org and WWW.A.COM\nhttps://b.org",
         u"www.a.com\nwww.a.com\nwww.a.com , http://b.org\nwww.a.com , http://b.org"},
    });
}
