#include "framework/html/PageScanner.h"

#include "framework/html/HTMLMarkup.h"

#include <QSet>
#include <QStringView>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>

#include <algorithm>

namespace framework::pageScanner {
namespace {

using htmlMarkup::entityAt;
using htmlMarkup::isLineEnd;
using htmlMarkup::Markup;
using htmlMarkup::markupAt;
using htmlMarkup::MarkupKind;

// The elements that Qt's rich-text engine begins a block or a line at.
bool beginsALine(const QString& name) {
    static const QSet<QString> names = {
        QStringLiteral("blockquote"), QStringLiteral("body"),   QStringLiteral("br"),
        QStringLiteral("caption"),    QStringLiteral("center"), QStringLiteral("dd"),
        QStringLiteral("div"),        QStringLiteral("dl"),     QStringLiteral("dt"),
        QStringLiteral("h1"),         QStringLiteral("h2"),     QStringLiteral("h3"),
        QStringLiteral("h4"),         QStringLiteral("h5"),     QStringLiteral("h6"),
        QStringLiteral("hr"),         QStringLiteral("li"),     QStringLiteral("ol"),
        QStringLiteral("p"),          QStringLiteral("pre"),    QStringLiteral("qt"),
        QStringLiteral("table"),      QStringLiteral("tbody"),  QStringLiteral("td"),
        QStringLiteral("tfoot"),      QStringLiteral("th"),     QStringLiteral("thead"),
        QStringLiteral("tr"),         QStringLiteral("ul")};
    return names.contains(name);
}

// What a page costs Qt's rich-text engine, counted as Qt's parser reads it; each step answers
// whether the page is still within the bounds.
class LayoutCost {
public:
    bool addText(QStringView html, qsizetype& at) {
        const QChar character = html[at];
        if (character == u'&') {
            if (const auto entity = entityAt(html, at)) {
                m_lines += entity->isLineEnd ? 1 : 0;
                m_word += entity->end - at;
                at = entity->end;
                return withinBounds();
            }
        }
        const bool crBeforeLf = character == u'\r' && at + 1 < html.size() && html[at + 1] == u'\n';
        m_lines += isLineEnd(character.unicode()) && !crBeforeLf ? 1 : 0;
        m_word = character.isSpace() ? 0 : m_word + 1;
        ++at;
        return withinBounds();
    }

    bool addMarkup(const Markup& markup) {
        ++m_tags;
        // A block has an empty one after it at times, as after a table or a rule.
        const bool blockStart =
            markup.kind == MarkupKind::StartTag && markup.name != QStringLiteral("br");
        if (beginsALine(markup.name))
            m_lines += blockStart ? 2 : 1;
        if (markup.name.isEmpty())
            return withinBounds();
        if (markup.kind == MarkupKind::StartTag && markup.name == QStringLiteral("img"))
            ++m_pictures;
        if (markup.kind == MarkupKind::StartTag)
            m_lines += 2 * m_open.start(markup.name, markup.closed);
        else if (markup.kind == MarkupKind::EndTag)
            m_open.end(markup.name);
        return withinBounds();
    }

private:
    bool withinBounds() const {
        return m_word <= maximumWordLength && m_lines <= maximumRichLines &&
               m_tags <= maximumTags && m_pictures <= maximumPictures &&
               m_open.depth() <= maximumDepth && m_open.tables() <= maximumTableDepth;
    }

    htmlMarkup::OpenElements m_open;
    int m_tags = 0;
    int m_pictures = 0;
    int m_lines = 0;
    qsizetype m_word = 0;
};

// Text that the viewer shows as plain text, built a character at a time.
class PlainText {
public:
    explicit PlainText(qsizetype capacity) { m_text.reserve(capacity); }

    // Spaces become one; a line end ends the line, with at most one empty line after another.
    void append(QChar character) {
        if (!character.isSpace()) {
            m_text += character;
            return;
        }
        if (character != u'\n') {
            if (!m_text.isEmpty() && !m_text.back().isSpace())
                m_text += u' ';
            return;
        }
        while (m_text.endsWith(u' '))
            m_text.chop(1);
        if (!m_text.isEmpty() && !m_text.endsWith(QStringLiteral("\n\n"))) {
            m_text += u'\n';
            ++m_lines;
        }
    }

    QString text() const { return m_text.trimmed(); }

    // Whether the text already holds well more than the viewer shows of it, so that what follows
    // would not show.
    bool isPastPlainBounds() const {
        return m_text.size() > 2 * maximumPlainLength || m_lines > 2 * maximumPlainLines;
    }

private:
    QString m_text;
    int m_lines = 1;
};

} // namespace

bool fitsLayoutBounds(const QString& html) {
    if (html.size() > maximumRichLength)
        return false;
    LayoutCost cost;
    for (qsizetype at = 0; at < html.size();) {
        if (html[at] != u'<') {
            if (!cost.addText(html, at))
                return false;
            continue;
        }
        const Markup markup = markupAt(html, at);
        at = markup.end;
        if (!cost.addMarkup(markup))
            return false;
    }
    return true;
}

bool fitsLayoutBounds(const QTextDocument& document) {
    struct Frame {
        QTextFrame* frame;
        int depth;
    };
    QList<Frame> frames = {{document.rootFrame(), 0}};
    qsizetype tableContent = 0;
    while (!frames.isEmpty()) {
        const Frame frame = frames.takeLast();
        if (frame.depth > maximumTableDepth)
            return false;
        if (frame.depth > 0)
            tableContent += qsizetype(frame.frame->lastPosition() - frame.frame->firstPosition())
                            << (frame.depth - 1);
        if (tableContent > maximumTableContent)
            return false;
        for (QTextFrame* child : frame.frame->childFrames())
            frames.append({child, frame.depth + 1});
    }
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // A block's length counts the line end after it.
        if (block.length() - 1 > maximumParagraphLength)
            return false;
    }
    return true;
}

QString plainTextOf(const QString& html) {
    static const QSet<QString> hiddenTags = {QStringLiteral("script"), QStringLiteral("style"),
                                             QStringLiteral("title")};
    PlainText text(html.size());
    // The element whose text does not show, until its end tag.
    QString hidden;
    for (qsizetype at = 0; at < html.size() && !text.isPastPlainBounds();) {
        const QChar character = html[at];
        if (character == u'<') {
            const Markup markup = markupAt(html, at);
            at = markup.end;
            if (!hidden.isEmpty()) {
                if (markup.kind == MarkupKind::EndTag && markup.name == hidden)
                    hidden.clear();
            } else if (markup.kind == MarkupKind::StartTag && !markup.closed &&
                       hiddenTags.contains(markup.name)) {
                hidden = markup.name;
            } else if (beginsALine(markup.name)) {
                text.append(markup.name == QStringLiteral("td") ||
                                    markup.name == QStringLiteral("th")
                                ? u' '
                                : u'\n');
            }
            continue;
        }
        if (!hidden.isEmpty()) {
            ++at;
            continue;
        }
        if (character == u'&') {
            if (const auto entity = entityAt(html, at)) {
                for (const QChar decoded : entity->text)
                    text.append(decoded.isSpace() && decoded != u'\n' ? u' ' : decoded);
                at = entity->end;
                continue;
            }
        }
        text.append(character.isSpace() ? u' ' : character);
        ++at;
    }
    return text.text();
}

QString shownPlainText(const QString& text) {
    QString shown;
    shown.reserve(std::min(text.size(), maximumPlainLength) + maximumPlainLines);
    int lines = 1;
    qsizetype word = 0;
    qsizetype paragraph = 0;
    const auto endLine = [&] {
        shown += u'\n';
        ++lines;
        word = paragraph = 0;
    };
    for (qsizetype at = 0; at < text.size(); ++at) {
        if (lines > maximumPlainLines || shown.size() >= maximumPlainLength) {
            // A line past the last one that may show goes, with the line end before it.
            if (lines > maximumPlainLines)
                shown.truncate(shown.lastIndexOf(u'\n'));
            // A new line and its first character may come in one step, one past the bound.
            shown.truncate(std::min(shown.size(), maximumPlainLength));
            // A character is never cut in two.
            if (!shown.isEmpty() && shown.back().isHighSurrogate())
                shown.chop(1);
            return shown.trimmed() + QStringLiteral("\n\n") + cutNotice();
        }
        QChar character = text[at];
        if (character == u'\r' && at + 1 < text.size() && text[at + 1] == u'\n')
            continue;
        if (isLineEnd(character.unicode())) {
            endLine();
            continue;
        }
        // The characters that Qt keeps for the frames of its own documents.
        if (character.unicode() >= 0xFDD0 && character.unicode() <= 0xFDEF)
            character = QChar::ReplacementCharacter;
        if (character.isSpace() && paragraph > plainParagraphLength) {
            endLine();
            continue;
        }
        word = character.isSpace() ? 0 : word + 1;
        if (word > plainWordLength && !character.isLowSurrogate()) {
            endLine();
            word = 1;
        }
        shown += character;
        ++paragraph;
    }
    return shown;
}

QString cutNotice() {
    return QStringLiteral("The rest of this page is too long to show.");
}

} // namespace framework::pageScanner
