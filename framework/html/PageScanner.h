#pragma once

#include <QString>

class QTextDocument;

// How the HTML viewer shows a page from the network, decided in one linear pass over the page
// before Qt's rich-text engine sees it, which does all its work on the main thread: formatted
// when the engine parses and lays it out in a moment, otherwise as its plain text, cut to a length
// that shows in a moment too. The pass reads markup as Qt's HTML parser does ("< table>",
// "<\"table\">" and "<&#116;able>" are all tables to it), so that no spelling of a tag escapes
// the count.
namespace framework::pageScanner {

// An HTML page past any of these bounds shows as its plain text; no release notes come near them.
// Qt lays a nested table out again for every pass over the table around it, so its time grows
// exponentially with the depth; its parser takes time that grows with the square of the nesting;
// a paragraph, and a word most of all, is laid out in time that grows faster than its length; and
// every line costs the parser and the layout alike, whatever its length.
constexpr int maximumTableDepth = 3;
constexpr int maximumDepth = 128;
constexpr int maximumTags = 4000;
constexpr qsizetype maximumRichLength = 128 * 1024;
constexpr qsizetype maximumWordLength = 2000;
// Lines as the pass counts them, more than Qt makes of them: two for each element that begins a
// block, one for an end tag of one, for a line break and for a line end in the text, which the
// page's style may keep.
constexpr int maximumRichLines = 2000;
// Qt lays the pictures of a paragraph out in time that grows with the square of their number.
constexpr int maximumPictures = 500;

// Plain text goes on in a new paragraph after a word of this length, or at the first space after
// a paragraph of the other: Qt lays out a long paragraph in time that grows faster than its length.
constexpr qsizetype plainWordLength = 100;
constexpr qsizetype plainParagraphLength = 1000;
// Plain text shows at most this many lines and characters, then cutNotice() on a line of its own.
constexpr int maximumPlainLines = 2000;
constexpr qsizetype maximumPlainLength = 100 * 1000;

// Qt lays a paragraph out in one go, and a table, with all of its content again for every pass
// over each table around it; the parser does not always nest tables as the page does, nor end a
// paragraph where the page begins a line. So these are measured in what the parser made of a page,
// before anything is laid out: a frame is a table, and its characters count once more for every
// table around it, doubled for each.
constexpr qsizetype maximumParagraphLength = 16 * 1024;
constexpr qsizetype maximumTableContent = 16 * 1024;

// Whether Qt's rich-text engine parses and lays html out in a moment.
bool fitsLayoutBounds(const QString& html);

// Whether Qt lays out document, parsed from a page that fits the bounds, in a moment: its
// paragraphs and tables, as the parser made them, within their bounds.
bool fitsLayoutBounds(const QTextDocument& document);

// The text of an HTML page, as a browser would show it without its layout: blocks become lines,
// and scripts and styles go. It ends soon after it holds more than shownPlainText() shows.
QString plainTextOf(const QString& html);

// text as the viewer shows it: in short paragraphs, every kind of line end made one, and within
// the plain bounds; when cut, it ends with cutNotice() after an empty line.
QString shownPlainText(const QString& text);

// What the reader sees at the end of a text that was too long to show in full.
QString cutNotice();

} // namespace framework::pageScanner
