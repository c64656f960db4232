#include "update/FeedDocument.h"

#include "framework/Text.h"
#include "update/VersionComparison.h"

#include <QByteArrayView>
#include <QDomDocument>
#include <QDomElement>
#include <QDomNode>
#include <QDomNodeList>
#include <QXmlStreamReader>

#include <utility>

namespace update {
namespace {

// Qt's DOM takes time quadratic in the nesting depth, and its XML reader time quadratic in the
// number of attributes of one element, so a feed of a megabyte could keep the reader busy for
// minutes. No real feed comes near these bounds; one that passes them is unreadable.
constexpr int maximumDepth = 64;
constexpr int maximumAttributes = 256;

// A rough linear pass over the markup, ahead of the parser; it judges nothing but the bounds.
class MarkupBounds final {
public:
    explicit MarkupBounds(const QByteArray& text) : m_text(text) {}

    bool hold() {
        while ((m_at = m_text.indexOf('<', m_at)) >= 0) {
            if (!nextMarkup())
                return false;
        }
        return true;
    }

private:
    bool startsWith(const char* prefix) const {
        return QByteArrayView(m_text).sliced(m_at).startsWith(prefix);
    }

    void skipPast(const char* end) {
        const qsizetype found = m_text.indexOf(end, m_at);
        m_at = found < 0 ? m_text.size() : found + qstrlen(end);
    }

    bool nextMarkup() {
        for (const auto& [start, end] : {std::pair{"<!--", "-->"}, std::pair{"<![CDATA[", "]]>"},
                                         std::pair{"<?", "?>"}, std::pair{"<!", ">"}}) {
            if (startsWith(start)) {
                m_at += qstrlen(start);
                skipPast(end);
                return true;
            }
        }
        return nextTag();
    }

    // An attribute's value may hold ">" but never "<", so a tag ends at the first ">" outside
    // quotes, and every "=" outside quotes starts a value.
    bool nextTag() {
        const bool closing = startsWith("</");
        int attributes = 0;
        char quote = 0;
        qsizetype at = m_at + 1;
        for (; at < m_text.size(); ++at) {
            const char character = m_text[at];
            if (quote != 0) {
                quote = character == quote ? char(0) : quote;
                continue;
            }
            if (character == '"' || character == '\'')
                quote = character;
            else if (character == '=')
                ++attributes;
            else if (character == '>')
                break;
        }
        const bool empty = at < m_text.size() && m_text[at - 1] == '/';
        m_at = at + 1;
        if (closing)
            --m_depth;
        else if (!empty)
            ++m_depth;
        return attributes <= maximumAttributes && m_depth <= maximumDepth;
    }

    const QByteArray& m_text;
    qsizetype m_at = 0;
    int m_depth = 0;
};

// A feed needs no document type, and the entities that one declares can make a small feed expand
// to gigabytes in the parser. The declaration comes before the root element, so reading the
// prolog with the reader under Qt's parser finds it, in whatever encoding the feed is written,
// before any entity is used; the same words in a comment or a CDATA section are only text.
bool declaresADocumentType(const QByteArray& text) {
    QXmlStreamReader reader(text);
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
            return true;
        case QXmlStreamReader::StartElement:
        case QXmlStreamReader::Invalid:
            return false;
        default:
            break;
        }
    }
    return false;
}

bool sameText(const QString& text, const QString& other) {
    return text.compare(other, Qt::CaseInsensitive) == 0;
}

// The document is parsed without namespace processing, so an element's name is what the feed
// wrote, prefix included; the prefix's namespace is never looked at.
QString localName(const QDomNode& node) {
    if (!node.isElement())
        return {};
    const QString name = node.nodeName();
    return name.mid(name.indexOf(u':') + 1);
}

QDomNode FindChild(const QDomNode& node, const QString& name) {
    const QDomNodeList children = node.childNodes();
    const int count = children.count();
    for (int index = 0; index < count; ++index) {
        const QDomNode child = children.at(index);
        if (sameText(localName(child), name))
            return child;
    }
    return {};
}

// The value of the first text node among the children; a CDATA section is not one.
QString GetTextChild(const QDomNode& node) {
    const QDomNodeList children = node.childNodes();
    const int count = children.count();
    for (int index = 0; index < count; ++index) {
        const QDomNode child = children.at(index);
        if (child.nodeType() == QDomNode::TextNode)
            return child.nodeValue();
    }
    return {};
}

// The link without a language, or the one in the running localisation's language, whichever
// comes first; otherwise the first link of another language that gives an address.
QString FindDescriptionURL(const QDomNode& item, const QString& runningLanguage) {
    QString fallback;
    const QDomNodeList children = item.childNodes();
    const int count = children.count();
    for (int index = 0; index < count; ++index) {
        const QDomNode child = children.at(index);
        if (sameText(localName(child), QStringLiteral("releaseNotesLink"))) {
            const QString language = child.toElement().attribute(QStringLiteral("xml:lang"));
            if (language.isEmpty() || sameText(language, runningLanguage))
                return GetTextChild(child);
            if (fallback.isEmpty())
                fallback = GetTextChild(child);
        }
    }
    return fallback;
}

// Only a whole decimal number within 32 bits is a length; anything else reads as 0, which no
// download accepts.
int lengthFrom(const QString& text) {
    bool valid = false;
    const int length = text.trimmed().toInt(&valid, 10);
    return valid ? length : 0;
}

UpdateOffer offerOf(const QDomElement& enclosure, const QString& releaseNotes) {
    return {enclosure.attribute(QStringLiteral("sparkle:version")),
            releaseNotes,
            enclosure.attribute(QStringLiteral("urlWin32")),
            lengthFrom(enclosure.attribute(QStringLiteral("lengthWin32"))),
            enclosure.attribute(QStringLiteral("MD5Win32")),
            {}};
}

bool isOverLong(const QString& version) {
    // Counting characters costs a pass over the text; a short one needs no count.
    return version.size() > maximumVersionLength &&
           framework::text::length(version) > maximumVersionLength;
}

// One walk of a parsed feed through all its items. The running version and the version offered
// last are read and split once per walk, not once per item.
class FeedWalk final {
public:
    FeedWalk(const QString& runningVersion, const QString& lastOffered, const QString& language)
        : m_runningText(runningVersion), m_running(runningVersion),
          m_lastOffered(isOverLong(lastOffered) ? QString() : lastOffered), m_language(language) {}

    std::vector<FeedEntry> entries(const QDomDocument& document) {
        walkLevel(document, QStringLiteral("rss"), &FeedWalk::walkRSS);
        return std::move(m_entries);
    }

private:
    // Hands every child named levelName to next, in document order.
    void walkLevel(const QDomNode& node, const QString& levelName,
                   void (FeedWalk::*next)(const QDomNode&)) {
        const QDomNodeList children = node.childNodes();
        const int count = children.count();
        for (int index = 0; index < count; ++index) {
            const QDomNode child = children.at(index);
            if (sameText(localName(child), levelName))
                (this->*next)(child);
        }
    }

    void walkRSS(const QDomNode& rss) {
        walkLevel(rss, QStringLiteral("channel"), &FeedWalk::walkChannel);
    }

    void walkChannel(const QDomNode& channel) {
        walkLevel(channel, QStringLiteral("item"), &FeedWalk::walkItem);
    }

    void walkItem(const QDomNode& item) {
        const QDomNode enclosure = FindChild(item, QStringLiteral("enclosure"));
        if (enclosure.isNull() || FindChild(item, QStringLiteral("pubDate")).isNull() ||
            FindChild(item, QStringLiteral("title")).isNull())
            return;
        UpdateOffer offer = offerOf(enclosure.toElement(), FindDescriptionURL(item, m_language));
        if (isOverLong(offer.version))
            return;
        if (sameText(m_runningText, offer.version)) {
            m_entries.push_back({true, std::move(offer)});
            return;
        }
        if (m_running.isNewer(offer.version) && m_lastOffered.isNewer(offer.version))
            m_entries.push_back({false, std::move(offer)});
    }

    QString m_runningText;
    VersionComparison m_running;
    VersionComparison m_lastOffered;
    QString m_language;
    std::vector<FeedEntry> m_entries;
};

} // namespace

std::vector<FeedEntry> readFeed(const QByteArray& feed, const FeedContext& context) {
    if (!context.runningVersion || declaresADocumentType(feed) || !MarkupBounds(feed).hold())
        return {};
    QDomDocument document;
    if (!document.setContent(feed, false))
        return {};
    return FeedWalk(*context.runningVersion, context.lastOffered, context.language)
        .entries(document);
}

} // namespace update
