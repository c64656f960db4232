#include "framework/html/PageScanner.h"

#include "support/QtPrinting.h"

#include <QStringList>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace pageScanner = framework::pageScanner;

namespace {

QString repeated(const QString& part, qsizetype times) {
    return part.repeated(times);
}

} // namespace

// Each page here passes exactly one bound by one step, and its neighbour stays just within all of
// them, so that a bound that no longer holds fails its own case and no other.
TEST(PageScannerTest, EachBoundAloneSendsAPageToPlainText) {
    using namespace pageScanner;
    const auto spans = [](int depth) { return repeated(QStringLiteral("<span>"), depth) + u'x'; };
    const auto tables = [](int depth) { return repeated(QStringLiteral("<table>"), depth) + u'x'; };
    const struct {
        const char* bound;
        QString within;
        QString past;
    } cases[] = {
        {"characters", repeated(QStringLiteral("abc "), maximumRichLength / 4),
         repeated(QStringLiteral("abc "), maximumRichLength / 4) + u'a'},
        {"tags", repeated(QStringLiteral("<b>x</b> "), maximumTags / 2),
         repeated(QStringLiteral("<b>x</b> "), maximumTags / 2) + QStringLiteral("<br>")},
        {"depth", spans(maximumDepth), spans(maximumDepth + 1)},
        {"tables in tables", tables(maximumTableDepth), tables(maximumTableDepth + 1)},
        {"word length", QString(maximumWordLength, u'x'), QString(maximumWordLength + 1, u'x')},
        {"lines", repeated(QStringLiteral("a\n"), maximumRichLines),
         repeated(QStringLiteral("a\n"), maximumRichLines + 1)},
        {"pictures", repeated(QStringLiteral("<img src=x>"), maximumPictures),
         repeated(QStringLiteral("<img src=x>"), maximumPictures + 1)},
    };
    for (const auto& test : cases) {
        EXPECT_TRUE(fitsLayoutBounds(test.within)) << test.bound;
        EXPECT_FALSE(fitsLayoutBounds(test.past)) << test.bound;
    }
}

// What Qt's parser made of a page is measured too, as Qt lays it out: in paragraphs, and in tables
// nested as the parser nested them, which is not always as the page does.
TEST(PageScannerTest, EachBoundOfAParsedPageAloneSendsItToPlainText) {
    using namespace pageScanner;
    const QString paragraph = repeated(QStringLiteral("abcd "), maximumParagraphLength / 5) +
                              QString(maximumParagraphLength % 5, u'x');
    const auto table = [](int paragraphs) {
        return QStringLiteral("<table><tr><td>") +
               repeated(QStringLiteral("<p>%1</p>\n").arg(repeated(QStringLiteral("abcd "), 200)),
                        paragraphs);
    };
    const QString headTables = QStringLiteral("<td><thead><td>%1x");
    const struct {
        const char* bound;
        QString within;
        QString past;
    } cases[] = {
        {"paragraph", QStringLiteral("<p>") + paragraph, QStringLiteral("<p>y") + paragraph},
        {"table content", table(maximumTableContent / 1000), table(maximumTableContent / 1000 + 1)},
        {"tables in tables", headTables.arg(QStringLiteral("</table><td>")),
         headTables.arg(QStringLiteral("</table><td></table><td>"))},
    };
    for (const auto& test : cases) {
        for (const QString& page : {test.within, test.past}) {
            ASSERT_TRUE(fitsLayoutBounds(page)) << test.bound;
            QTextDocument document;
            document.setHtml(page);
            EXPECT_EQ(fitsLayoutBounds(document), page == test.within) << test.bound;
        }
    }
}

// Qt's parser takes "<" before a space, a quoted name or a name spelt with entities as a tag, and
// ignores an end tag without an open element of its name: each spelling counts as Qt reads it.
TEST(PageScannerTest, ReadsMarkupAsQtsParserDoes) {
    using pageScanner::fitsLayoutBounds;
    const QString tooDeep = QStringLiteral("%1").repeated(pageScanner::maximumTableDepth + 1);
    for (const QString& table :
         {QStringLiteral("< table>"), QStringLiteral("<\"table\">"),
          QStringLiteral("<'TABLE' border=1>"), QStringLiteral("<&#116;able>"),
          QStringLiteral("<&#x74;able\n>"), QStringLiteral("<table></zz>"),
          QStringLiteral("<table></ table>")})
        EXPECT_FALSE(fitsLayoutBounds(tooDeep.arg(table))) << table.toStdString();
    // What closes, or is no tag at all, does not nest.
    for (const QString& table :
         {QStringLiteral("<table></table>"), QStringLiteral("<table/>"),
          QStringLiteral("<table a=\"x>\"></TABLE >"), QStringLiteral("<!-- <table> -->"),
          QStringLiteral("<!DOCTYPE <table>"), QStringLiteral("&lt;table>")})
        EXPECT_TRUE(fitsLayoutBounds(tooDeep.arg(table))) << table.toStdString();
    // An end tag ends all that its element holds.
    EXPECT_TRUE(
        fitsLayoutBounds((QStringLiteral("<div>") + repeated(QStringLiteral("<table><tr><td>"), 3) +
                          QStringLiteral("</div>"))
                             .repeated(10)));
    // A line end spelt as an entity is one too.
    EXPECT_FALSE(fitsLayoutBounds(QStringLiteral("<pre>") +
                                  repeated(QStringLiteral("&#10;"), pageScanner::maximumRichLines) +
                                  QStringLiteral("&#x2029;")));
}

// Blocks become lines, with at most one empty line between them, and what does not show goes. A
// "<" always begins markup, as for Qt, which here takes "< 2</body>" for one tag.
TEST(PageScannerTest, PlainTextKeepsTheTextOfThePageInLines) {
    EXPECT_EQ(pageScanner::plainTextOf(QStringLiteral(
                  "<html><head><title>Notes</title><style>p { color: red }</style></head><body>"
                  "<h1>Version&nbsp;1.3</h1>\n<p>Faster &amp;\n<b>brighter</b>.<script>x = 1"
                  "</script></p><table><tr><td>a</td><td>b</td></tr></table>&#9731; &bogus; 1 < "
                  "2</body>")),
              QStringLiteral("Version 1.3\n\nFaster & brighter.\n\na b\n\n\u2603 &bogus; 1"));
}

TEST(PageScannerTest, ShownPlainTextIsCutToItsBoundsAndSaysSo) {
    using namespace pageScanner;
    const QString notice = QStringLiteral("\n\n") + cutNotice();
    EXPECT_EQ(shownPlainText(QStringLiteral("a\r\nb\rc\u2029d\u2028e\vf\fg\u0085h")),
              QStringLiteral("a\nb\nc\nd\ne\nf\ng\nh"));
    EXPECT_EQ(shownPlainText(repeated(QStringLiteral("a\n"), maximumPlainLines - 1) + u'a'),
              repeated(QStringLiteral("a\n"), maximumPlainLines - 1) + u'a');
    EXPECT_EQ(shownPlainText(repeated(QStringLiteral("a\n"), maximumPlainLines) + u'a'),
              repeated(QStringLiteral("a\n"), maximumPlainLines - 1) + u'a' + notice);
    // The last line that may show is ended by a long word going on in a new line.
    EXPECT_EQ(shownPlainText(repeated(QStringLiteral("a\n"), maximumPlainLines - 1) +
                             QString(plainWordLength + 50, u'b')),
              repeated(QStringLiteral("a\n"), maximumPlainLines - 1) +
                  QString(plainWordLength, u'b') + notice);
    // The bound falls where a long word goes on in a new line with its next character.
    const QString wrapped =
        shownPlainText(QStringLiteral("bbbbbbbbb\n") + QString(2 * maximumPlainLength, u'x'));
    EXPECT_TRUE(wrapped.endsWith(notice));
    EXPECT_LE(wrapped.size(), maximumPlainLength + notice.size());
    const QString words = repeated(QStringLiteral("word "), maximumPlainLength);
    const QString shown = shownPlainText(words);
    EXPECT_TRUE(shown.endsWith(notice));
    EXPECT_LE(shown.size(), maximumPlainLength + notice.size());
    // Long words and paragraphs go on in a new line, and no character is cut in two.
    EXPECT_EQ(shownPlainText(QString(plainWordLength + 1, u'x')),
              QString(plainWordLength, u'x') + QStringLiteral("\nx"));
    const QString emoji = repeated(QStringLiteral("\U0001F600"), plainWordLength);
    for (const QString& line : shownPlainText(emoji).split(u'\n'))
        EXPECT_FALSE(line.front().isLowSurrogate() || line.back().isHighSurrogate());
    EXPECT_EQ(shownPlainText(QStringLiteral("a\uFDD0b")), QStringLiteral("a\uFFFDb"));
}
