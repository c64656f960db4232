// The feed reader: turns the text of the update feed into one offer, or none, and tells a user
// who asked for the check what came of it.

#include "update/UpdaterEngine.h"

#include "framework/Application.h"
#include "framework/Exceptions.h"
#include "framework/MessageBox.h"
#include "framework/System.h"
#include "framework/Text.h"
#include "update/UpdateOffer.h"
#include "update/VersionComparison.h"

#include <QByteArrayView>
#include <QDomDocument>
#include <QDomElement>
#include <QDomNode>
#include <QDomNodeList>
#include <QXmlStreamReader>

#include <exception>
#include <optional>
#include <utility>

namespace UpdaterEngine {
namespace {

// Qt's DOM takes time quadratic in the nesting depth, and its XML reader time quadratic in the
// number of attributes of one element, so a feed of a megabyte could hold the main thread for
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

void requireNode(const QDomNode& node, const char* what) {
    if (node.isNull())
        throw framework::NilObjectException(
            QStringLiteral("Reading the update feed: an item has no %1").arg(QLatin1String(what)));
}

QString runningVersion() {
    const framework::Application* application = framework::Application::current();
    if (!application)
        throw framework::NilObjectException(
            QStringLiteral("Reading the running version: the application object does not exist"));
    return application->shortVersion();
}

// Only a whole decimal number within 32 bits is a length; anything else reads as 0, which no
// download accepts.
int lengthFrom(const QString& text) {
    bool valid = false;
    const int length = text.trimmed().toInt(&valid, 10);
    return valid ? length : 0;
}

QDomNode FindChild(const QDomNode& node, const QString& name) {
    requireNode(node, "node");
    const QDomNodeList children = node.childNodes();
    const int count = children.count();
    for (int index = 0; index < count; ++index) {
        const QDomNode child = children.at(index);
        if (sameText(localName(child), name))
            return child;
        framework::yieldToBackgroundTasks();
    }
    return {};
}

// The value of the first text node among the children; a CDATA section is not one.
QString GetTextChild(const QDomNode& node) {
    requireNode(node, "node");
    const QDomNodeList children = node.childNodes();
    const int count = children.count();
    for (int index = 0; index < count; ++index) {
        const QDomNode child = children.at(index);
        if (child.nodeType() == QDomNode::TextNode)
            return child.nodeValue();
        framework::yieldToBackgroundTasks();
    }
    return {};
}

// The link without a language, or the one in the running localisation's language, whichever
// comes first; otherwise the first link of another language that gives an address.
QString FindDescriptionURL(const QDomNode& item) {
    QString fallback;
    const QDomNodeList children = item.childNodes();
    const int count = children.count();
    for (int index = 0; index < count; ++index) {
        const QDomNode child = children.at(index);
        if (sameText(localName(child), QStringLiteral("releaseNotesLink"))) {
            const QString language = child.toElement().attribute(QStringLiteral("xml:lang"));
            if (language.isEmpty() || sameText(language, kLanguage()))
                return GetTextChild(child);
            if (fallback.isEmpty())
                fallback = GetTextChild(child);
        }
        framework::yieldToBackgroundTasks();
    }
    return fallback;
}

update::UpdateOffer offerOf(const QDomElement& enclosure, const QString& releaseNotes) {
    return {enclosure.attribute(QStringLiteral("sparkle:version")),
            releaseNotes,
            enclosure.attribute(QStringLiteral("urlWin32")),
            lengthFrom(enclosure.attribute(QStringLiteral("lengthWin32"))),
            enclosure.attribute(QStringLiteral("MD5Win32")),
            appname};
}

bool isOverLong(const QString& version) {
    // Counting characters costs a pass over the text; a short one needs no count.
    return version.size() > update::maximumVersionLength &&
           framework::text::length(version) > update::maximumVersionLength;
}

// One walk of a feed, down to the first item that it offers. The running version and the
// version offered last are read once per walk, not once per item: a feed of a megabyte holds
// some 16,000 items.
class FeedWalk final {
public:
    bool WalkXML(const QDomDocument& document) {
        return walkLevel(document, QStringLiteral("rss"), &FeedWalk::WalkRSS);
    }

private:
    // Hands every child named levelName to next, in document order, until one answers true.
    bool walkLevel(const QDomNode& node, const QString& levelName,
                   bool (FeedWalk::*next)(const QDomNode&)) {
        const QDomNodeList children = node.childNodes();
        const int count = children.count();
        for (int index = 0; index < count; ++index) {
            const QDomNode child = children.at(index);
            if (sameText(localName(child), levelName) && (this->*next)(child))
                return true;
            framework::yieldToBackgroundTasks();
        }
        return false;
    }

    bool WalkRSS(const QDomNode& rss) {
        return walkLevel(rss, QStringLiteral("channel"), &FeedWalk::WalkChannel);
    }

    bool WalkChannel(const QDomNode& channel) {
        return walkLevel(channel, QStringLiteral("item"), &FeedWalk::walkItem);
    }

    bool walkItem(const QDomNode& item) {
        // An incomplete item, an item whose version is too long to be a real one, or an offer
        // that finds no window, passes over the item; what was set before stays set.
        try {
            const QDomNode enclosure = FindChild(item, QStringLiteral("enclosure"));
            requireNode(FindChild(item, QStringLiteral("pubDate")), "pubDate");
            requireNode(FindChild(item, QStringLiteral("title")), "title");
            const QString releaseNotes = FindDescriptionURL(item);
            requireNode(enclosure, "enclosure");
            const update::UpdateOffer offer = offerOf(enclosure.toElement(), releaseNotes);
            if (isOverLong(offer.version))
                return false;
            const Known& running = knownRunning();
            if (sameText(running.text, offer.version)) {
                FoundCurrentVersion = true;
                return false;
            }
            if (!running.comparison.isNewer(offer.version) || !lastOffered().isNewer(offer.version))
                return false;
            FoundUpdate = true;
            // Stored before the window opens, so that a later automatic check passes over it
            // even when the offer never shows; the rest of this walk holds items to it too.
            setLastUpdateVersion(offer.version);
            m_lastOffered.emplace(offer.version);
            update::presentOffer(offer);
            return true;
        } catch (const framework::NilObjectException&) {
            return false;
        }
    }

    struct Known {
        QString text;
        update::VersionComparison comparison{text};
    };

    // Throws NilObjectException without the application object, for every item alike.
    const Known& knownRunning() {
        if (!m_running)
            m_running.emplace(Known{runningVersion()});
        return *m_running;
    }

    // Read only once an item is newer than the running version. This program offers no version
    // longer than the bound, so a longer stored one is no offer of it (a hostile feed left it
    // there for an older build): it holds back nothing, as the empty text, and is not read.
    const update::VersionComparison& lastOffered() {
        if (!m_lastOffered) {
            const QString stored = LastUpdateVersion();
            m_lastOffered.emplace(isOverLong(stored) ? QString() : stored);
        }
        return *m_lastOffered;
    }

    std::optional<Known> m_running;
    std::optional<update::VersionComparison> m_lastOffered;
};

} // namespace

void GotXML(const QByteArray& feed) {
    // Cleared before parsing, so that a feed that does not parse never reports what an earlier
    // check of this run found.
    FoundUpdate = false;
    FoundCurrentVersion = false;
    try {
        QDomDocument document;
        if (!declaresADocumentType(feed) && MarkupBounds(feed).hold() &&
            document.setContent(feed, false) && FeedWalk().WalkXML(document))
            return;
    } catch (const std::exception&) {
        // Whatever ends the walk ends it silently; the outcome below still holds.
    }
    if (!Manually || FoundUpdate)
        return;
    framework::msgBox(FoundCurrentVersion ? kYouhavethecurrentversion() : kFailedToFindUpdate());
}

} // namespace UpdaterEngine
