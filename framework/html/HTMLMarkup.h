#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// HTML read as Qt's HTML parser reads it, for the page scanner, which must count what Qt will
// make of a page before Qt sees it: where markup begins and ends, what a tag's name and an entity
// are, and which elements are open where the next one goes. Qt's parser is lenient in its own
// ways ("< table>", "<\"table\">" and "<&#116;able>" are all tables to it, a "<" always begins
// markup, and a cell outside a row opens a table), and each of its ways is followed here.
namespace framework::htmlMarkup {

// Every character that Qt, with the page's style, may take as the end of a line.
bool isLineEnd(char32_t character);

struct Entity {
    QString text;
    qsizetype end;
    bool isLineEnd = false;
};

// The entity after the "&" at html[at] as Qt's parser reads it, or nothing where Qt reads a plain
// "&". Qt knows more names than these; one that it knows and this does not shows as written here,
// which changes a text, never where markup begins or ends: no name holds a character that ends a
// word or a tag.
std::optional<Entity> entityAt(QStringView html, qsizetype at);

enum class MarkupKind { StartTag, EndTag, Other };

struct Markup {
    MarkupKind kind = MarkupKind::Other;
    // In small letters; empty for a comment or a declaration.
    QString name;
    // A start tag with a "/" before its ">", which Qt takes as the end of the element too.
    bool closed = false;
    qsizetype end = 0;
};

// The markup that the "<" at html[at] begins.
Markup markupAt(QStringView html, qsizetype at);

// The elements whose place in the tree Qt's parser decides by rules of their own; every other
// element, one that Qt does not know included, holds what follows it until its end tag.
enum class Element {
    Table,
    TableSection,
    Row,
    Cell,
    Caption,
    DefinitionList,
    DefinitionItem,
    Paragraph,
    ListItem,
    Body,
    Head,
    OtherBlock,
    Empty,
    Other
};

// The elements open where Qt's parser puts the next one, outermost first, kept by its rules: a
// cell outside a row and a row outside a table open a table of their own, an element goes up to a
// parent that may hold it, a paragraph ends the one it is in, and an end tag ends the innermost
// element of its name and all those inside it, or nothing when none is open.
class OpenElements {
public:
    qsizetype depth() const { return m_open.size(); }
    int tables() const { return m_tables; }

    // Answers how many elements the tag opened that the page did not write.
    int start(const QString& name, bool closed);
    void end(const QString& name);

private:
    struct Open {
        QString name;
        Element element;
    };

    bool isOpen(Element element) const;
    void push(const QString& name, Element element);
    // Ends the elements from the index on.
    void popTo(qsizetype index);

    QList<Open> m_open;
    int m_tables = 0;
};

} // namespace framework::htmlMarkup
