/*
 * Reads HTML as Qt's parser does, a piece at a time from a given position: entityAt reads an "&"
 * sequence, markupAt finds where a tag, comment or declaration ends and gives a tag its name, and
 * OpenElements keeps the stack of open elements. The reading helpers take the position by
 * reference and move it past what they read, so each caller goes on where the last one stopped.
 * Names and attribute values are read with their entities, so a quoted or entity-spelled name
 * comes out as the plain name. OpenElements must see the tags in the page's order, and its count
 * of tables changes only in push() and popTo(), so it always equals the Table entries on the
 * stack.
 */
#include "framework/html/HTMLMarkup.h"

#include <QHash>

#include <algorithm>

namespace framework::htmlMarkup {
namespace {

// Qt's parser reads a "&" and at most eight characters before a ";" as an entity.
constexpr qsizetype longestEntity = 9;

// The spaces that Qt's parser passes over between "<" and a tag's name, and between attributes.
bool isSkippedSpace(QChar character) {
    return character.isSpace() && character != QChar::ParagraphSeparator;
}

void skipSpace(QStringView html, qsizetype& at) {
    while (at < html.size() && isSkippedSpace(html[at]))
        ++at;
}

QString namedEntity(QStringView name) {
    static const QHash<QString, QString> named = {
        {QStringLiteral("amp"), QStringLiteral("&")},
        {QStringLiteral("lt"), QStringLiteral("<")},
        {QStringLiteral("gt"), QStringLiteral(">")},
        {QStringLiteral("quot"), QStringLiteral("\"")},
        {QStringLiteral("apos"), QStringLiteral("'")},
        {QStringLiteral("nbsp"), QStringLiteral(" ")},
    };
    // Lowered, so "&AMP;" reads as "&" too; an unknown name answers an empty string, which
    // entityAt takes as no named entity.
    return named.value(name.toString().toLower());
}

void appendEntityAt(QStringView html, qsizetype& at, QString& text) {
    if (const auto entity = entityAt(html, at)) {
        text += entity->text;
        at = entity->end;
    } else {
        // Where no entity is read, the "&" stays as written and the characters after it are read
        // as ordinary ones.
        text += u'&';
        ++at;
    }
}

// Appends the characters from at to word, with their entities read, up to where stops answers
// true (or the end).
template <class Stop>
void appendUntil(QStringView html, qsizetype& at, QString& word, const Stop& stops) {
    while (at < html.size() && !stops(html[at])) {
        if (html[at] == u'&') {
            appendEntityAt(html, at, word);
            continue;
        }
        word += html[at];
        ++at;
    }
}

// A word of markup as Qt's parser reads it: quoted, or up to a space, "<", "=", ">" or "/>".
QString wordAt(QStringView html, qsizetype& at) {
    QString word;
    if (at < html.size() && html[at] == u'"') {
        ++at;
        // Entities are read here; an unclosed quote takes the rest of html, and the closing quote
        // is passed over only when there is one.
        appendUntil(html, at, word, [](QChar character) { return character == u'"'; });
        if (at < html.size())
            ++at;
    } else if (at < html.size() && html[at] == u'\'') {
        // A quote after a backslash goes on, as in Qt's parser.
        for (++at; at < html.size();) {
            const QChar character = html[at++];
            // Nothing is read as an entity here, and the backslash stays in the word: 'a\'b' gives
            // a\'b. At the first character at - 2 is the opening quote, never out of range.
            if (character == u'\'' && html[at - 2] != u'\\')
                break;
            word += character;
        }
    } else {
        // The lambda sees at by reference, so it looks at the character after the current one:
        // "br/>" gives "br", while "a/b>" gives "a/b". Unlike skipSpace, any space stops the word,
        // a paragraph separator included.
        appendUntil(html, at, word, [&](QChar character) {
            const bool slashBeforeEnd =
                character == u'/' && at + 1 < html.size() && html[at + 1] == u'>';
            return character == u'>' || slashBeforeEnd || character == u'<' || character == u'=' ||
                   character.isSpace();
        });
    }
    return word;
}

void skipAttributes(QStringView html, qsizetype& at) {
    while (at < html.size()) {
        skipSpace(html, at);
        if (at < html.size() && (html[at] == u'>' || html[at] == u'/'))
            return;
        // An empty word ends the attributes; every other turn moves at past a word, so the loop
        // cannot turn without moving.
        if (wordAt(html, at).isEmpty())
            return;
        skipSpace(html, at);
        if (at < html.size() && html[at] == u'=') {
            ++at;
            skipSpace(html, at);
            wordAt(html, at);
        }
    }
}

qsizetype pastNext(QStringView html, qsizetype at, QChar character) {
    const qsizetype found = html.indexOf(character, at);
    // An unclosed tag runs to the end of the page.
    return found < 0 ? html.size() : found + 1;
}

Element elementNamed(const QString& name) {
    static const QHash<QString, Element> elements = {
        {QStringLiteral("table"), Element::Table},
        {QStringLiteral("thead"), Element::TableSection},
        {QStringLiteral("tbody"), Element::TableSection},
        {QStringLiteral("tfoot"), Element::TableSection},
        {QStringLiteral("tr"), Element::Row},
        {QStringLiteral("td"), Element::Cell},
        {QStringLiteral("th"), Element::Cell},
        {QStringLiteral("caption"), Element::Caption},
        {QStringLiteral("dl"), Element::DefinitionList},
        {QStringLiteral("dt"), Element::DefinitionItem},
        {QStringLiteral("dd"), Element::DefinitionItem},
        {QStringLiteral("p"), Element::Paragraph},
        {QStringLiteral("li"), Element::ListItem},
        {QStringLiteral("body"), Element::Body},
        {QStringLiteral("qt"), Element::Body},
        {QStringLiteral("head"), Element::Head},
        {QStringLiteral("img"), Element::Empty},
        {QStringLiteral("hr"), Element::Empty},
        {QStringLiteral("br"), Element::Empty},
        {QStringLiteral("meta"), Element::Empty},
        {QStringLiteral("blockquote"), Element::OtherBlock},
        {QStringLiteral("center"), Element::OtherBlock},
        {QStringLiteral("div"), Element::OtherBlock},
        {QStringLiteral("h1"), Element::OtherBlock},
        {QStringLiteral("h2"), Element::OtherBlock},
        {QStringLiteral("h3"), Element::OtherBlock},
        {QStringLiteral("h4"), Element::OtherBlock},
        {QStringLiteral("h5"), Element::OtherBlock},
        {QStringLiteral("h6"), Element::OtherBlock},
        {QStringLiteral("ol"), Element::OtherBlock},
        {QStringLiteral("ul"), Element::OtherBlock},
        {QStringLiteral("pre"), Element::OtherBlock},
    };
    // The name must already be in small letters, as markupAt gives it; any name not listed here,
    // "b" for one, is Other.
    return elements.value(name, Element::Other);
}

// Table, its sections and rows, Head, Empty and Other are not blocks, so start() looks past them
// for the paragraph that holds a new one.
bool isBlock(Element element) {
    switch (element) {
    case Element::Cell:
    case Element::Caption:
    case Element::DefinitionList:
    case Element::DefinitionItem:
    case Element::Paragraph:
    case Element::ListItem:
    case Element::Body:
    case Element::OtherBlock:
        return true;
    default:
        return false;
    }
}

// start() ends elements from the innermost outward until this answers true: a "td" with table, tr,
// td open ends the open td and goes into the tr.
bool isAllowedIn(Element element, Element parent) {
    switch (element) {
    case Element::DefinitionItem:
        return parent == Element::DefinitionList;
    case Element::Row:
        return parent == Element::Table || parent == Element::TableSection;
    case Element::Cell:
        return parent == Element::Row;
    case Element::TableSection:
    case Element::Caption:
        return parent == Element::Table;
    case Element::Body:
        return parent != Element::Head;
    default:
        return true;
    }
}

} // namespace

bool isLineEnd(char32_t character) {
    return character == u'\n' || character == u'\r' || character == u'\v' || character == u'\f' ||
           character == 0x85 || character == QChar::LineSeparator ||
           character == QChar::ParagraphSeparator;
}

std::optional<Entity> entityAt(QStringView html, qsizetype at) {
    const qsizetype start = at + 1;
    qsizetype position = start;
    qsizetype length = 0;
    while (position < html.size()) {
        const QChar character = html[position++];
        // The ";" may be read as the ninth character at most: position - start counts the
        // characters read so far, so the tenth one fails.
        if (character.isSpace() || position - start > longestEntity)
            return {};
        if (character == u';')
            break;
        ++length;
    }
    // "&;" is no entity.
    if (length == 0)
        return {};
    const QStringView name = html.sliced(start, length);
    if (const QString text = namedEntity(name); !text.isEmpty())
        return Entity{text, position};
    if (name.size() < 2 || name[0] != u'#')
        return {};
    QStringView digits = name.sliced(1);
    int base = 10;
    // name has two characters at least, so digits has one; "&#x;" leaves no digits, and toUInt
    // then fails.
    if (digits[0].toLower() == u'x') {
        digits = digits.sliced(1);
        base = 16;
    }
    bool valid = false;
    const char32_t code = digits.toUInt(&valid, base);
    if (!valid)
        return {};
    // Qt reads 128 to 159 as the Windows code page has them, and none of those ends a line; what
    // does not print shows as nothing.
    const QString text =
        code <= 0x10FFFF && QChar::isPrint(code) ? QString::fromUcs4(&code, 1) : QString();
    // "&#10;" gives an empty text that ends a line; "&#133;" is a line end by its number but falls
    // in 128 to 159, so it ends none; "&#x41;" gives "A".
    return Entity{text, position, isLineEnd(code) && (code < 0x80 || code > 0x9F)};
}

Markup markupAt(QStringView html, qsizetype at) {
    Markup markup;
    qsizetype position = at + 1;
    skipSpace(html, position);
    if (position < html.size() && html[position] == u'!') {
        ++position;
        if (html.sliced(position).startsWith(u"--")) {
            const qsizetype end = html.indexOf(u"-->", position + 2);
            // An unclosed comment runs to the end of the page.
            markup.end = end < 0 ? html.size() : end + 3;
        } else {
            markup.end = pastNext(html, position, u'>');
        }
        return markup;
    }
    if (position < html.size() && html[position] == u'/') {
        ++position;
        markup.kind = MarkupKind::EndTag;
        // Trimmed, so a quoted name with spaces around it still matches its start tag.
        markup.name = wordAt(html, position).toLower().trimmed();
        markup.end = pastNext(html, position, u'>');
        return markup;
    }
    markup.kind = MarkupKind::StartTag;
    markup.name = wordAt(html, position).toLower();
    // Attributes are read only after a space; a "/" right after the name is left for the check
    // below.
    if (position < html.size() && html[position].isSpace())
        skipAttributes(html, position);
    const qsizetype end = pastNext(html, position, u'>');
    // Any "/" between the attributes and the ">" closes the tag: "<p/>" is closed, while "<img
    // src=\"a/b\">" is not, since the quoted value was read past already.
    markup.closed = html.sliced(position, end - position).contains(u'/');
    markup.end = end;
    return markup;
}

int OpenElements::start(const QString& name, bool closed) {
    const Element element = elementNamed(name);
    int implied = 0;
    // isOpen looks at the whole stack, so a row open anywhere further out keeps a cell from
    // opening a table of its own.
    if (element == Element::Cell && !isOpen(Element::Row)) {
        push(QStringLiteral("table"), Element::Table);
        push(QStringLiteral("tr"), Element::Row);
        implied = 2;
    } else if (element == Element::Row && !isOpen(Element::Table)) {
        push(QStringLiteral("table"), Element::Table);
        implied = 1;
    }
    if (element == Element::Paragraph) {
        qsizetype block = m_open.size() - 1;
        // With p and b open, a new p passes over b (not a block), finds p and ends b; the next
        // step then ends p.
        while (block >= 0 && !isBlock(m_open[block].element))
            --block;
        if (block >= 0 && m_open[block].element == Element::Paragraph)
            popTo(block + 1);
    }
    if ((element == Element::Paragraph || element == Element::ListItem) && !m_open.isEmpty() &&
        m_open.back().element == element)
        popTo(m_open.size() - 1);
    // An element that no open one may hold ends all of them and goes at the top.
    while (!m_open.isEmpty() && !isAllowedIn(element, m_open.back().element))
        popTo(m_open.size() - 1);
    // Empty and closed elements are never pushed, though the elements they ended above stay ended:
    // "<p/>" inside a paragraph ends it.
    if (element != Element::Empty && !closed)
        push(name, element);
    return implied;
}

void OpenElements::end(const QString& name) {
    // Matched by name as written, so "</qt>" does not end an open "body"; a name that is not open
    // changes nothing.
    for (qsizetype inner = m_open.size() - 1; inner >= 0; --inner) {
        if (m_open[inner].name == name) {
            popTo(inner);
            return;
        }
    }
}

bool OpenElements::isOpen(Element element) const {
    return std::any_of(m_open.cbegin(), m_open.cend(),
                       [element](const Open& open) { return open.element == element; });
}

void OpenElements::push(const QString& name, Element element) {
    m_open.append({name, element});
    // Kept here and in popTo alone, so that tables() needs no walk over the stack.
    m_tables += element == Element::Table ? 1 : 0;
}

void OpenElements::popTo(qsizetype index) {
    while (m_open.size() > index) {
        m_tables -= m_open.back().element == Element::Table ? 1 : 0;
        m_open.removeLast();
    }
}

} // namespace framework::htmlMarkup
