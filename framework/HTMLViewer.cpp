#include "framework/HTMLViewer.h"

#include "framework/Application.h"
#include "framework/Guard.h"
#include "framework/HTTPSocket.h"
#include "framework/InternetHeaders.h"

#include <QHash>
#include <QSet>
#include <QStringDecoder>
#include <QUrl>

#include <algorithm>
#include <optional>

namespace framework {
namespace {

bool isHTTPAddress(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QStringLiteral("http") || scheme == QStringLiteral("https"));
}

// Qt's rich-text engine lays a nested table out again for every pass over the table around it,
// so its time grows exponentially with the depth, and its parser takes time that grows with the
// square of the nesting, and faster than the number of elements. A page past these bounds is shown
// as its plain text; no release notes come near them.
constexpr int maximumTableDepth = 3;
constexpr int maximumDepth = 64;
constexpr int maximumTags = 4000;
constexpr qsizetype maximumRichLength = 128 * 1024;
// A paragraph, and a word most of all, is laid out in time that grows faster than its length.
constexpr qsizetype maximumWordLength = 2000;
// Plain text goes on in a new paragraph after a word of this length, or at the first space
// after a paragraph of the other.
constexpr qsizetype plainWordLength = 100;
constexpr qsizetype plainParagraphLength = 1000;

// Whether the "<" at html[at] starts markup; otherwise it is text, as in "a < b".
bool startsMarkup(const QString& html, qsizetype at) {
    if (at + 1 >= html.size())
        return false;
    const QChar next = html[at + 1];
    return next.isLetter() || next == u'/' || next == u'!' || next == u'?';
}

bool isClosingTag(const QString& html, qsizetype at) {
    return at + 1 < html.size() && html[at + 1] == u'/';
}

// The name of the tag that starts at html[at] ("<name" or "</name"), in small letters.
QString tagName(const QString& html, qsizetype at) {
    qsizetype start = at + 1;
    if (start < html.size() && html[start] == u'/')
        ++start;
    qsizetype end = start;
    while (end < html.size() && html[end].isLetterOrNumber())
        ++end;
    return html.mid(start, end - start).toLower();
}

// Where the markup that starts at html[at] ends: past its ">", or at the end.
qsizetype markupEnd(const QString& html, qsizetype at) {
    const bool comment = QStringView(html).sliced(at).startsWith(u"<!--");
    const qsizetype end =
        comment ? html.indexOf(QStringLiteral("-->"), at + 4) : html.indexOf(u'>', at);
    return end < 0 ? html.size() : end + (comment ? 3 : 1);
}

// Whether the element that the tag name opens holds others until its end tag: not one that
// never has content, nor one that the next of its kind or its container ends.
bool isContainer(const QString& name) {
    static const QSet<QString> others = {
        QStringLiteral("area"),   QStringLiteral("base"),     QStringLiteral("br"),
        QStringLiteral("col"),    QStringLiteral("embed"),    QStringLiteral("hr"),
        QStringLiteral("img"),    QStringLiteral("input"),    QStringLiteral("link"),
        QStringLiteral("meta"),   QStringLiteral("param"),    QStringLiteral("source"),
        QStringLiteral("track"),  QStringLiteral("wbr"),      QStringLiteral("p"),
        QStringLiteral("li"),     QStringLiteral("dt"),       QStringLiteral("dd"),
        QStringLiteral("tr"),     QStringLiteral("td"),       QStringLiteral("th"),
        QStringLiteral("thead"),  QStringLiteral("tbody"),    QStringLiteral("tfoot"),
        QStringLiteral("option"), QStringLiteral("html"),     QStringLiteral("head"),
        QStringLiteral("body"),   QStringLiteral("colgroup"), QStringLiteral("caption")};
    return !name.isEmpty() && !others.contains(name);
}

// Whether the rich-text engine lays html out in a moment: one linear pass over the markup. The
// depth counts the elements that are open, roughly: an element left open counts as if it held
// all that follows, as the engine takes it.
bool withinLayoutBounds(const QString& html) {
    if (html.size() > maximumRichLength)
        return false;
    int tags = 0;
    int depth = 0;
    int tableDepth = 0;
    qsizetype word = 0;
    for (qsizetype at = 0; at < html.size();) {
        if (html[at] != u'<' || !startsMarkup(html, at)) {
            word = html[at].isSpace() ? 0 : word + 1;
            if (word > maximumWordLength)
                return false;
            ++at;
            continue;
        }
        const QString name = tagName(html, at);
        const bool closing = isClosingTag(html, at);
        const qsizetype end = markupEnd(html, at);
        const bool empty = end >= 2 && html[end - 2] == u'/';
        if (isContainer(name) && !empty) {
            depth = closing ? std::max(0, depth - 1) : depth + 1;
            if (name == QStringLiteral("table"))
                tableDepth = closing ? std::max(0, tableDepth - 1) : tableDepth + 1;
            if (depth > maximumDepth || tableDepth > maximumTableDepth)
                return false;
        }
        if (++tags > maximumTags)
            return false;
        at = end;
    }
    return true;
}

QString entityText(const QString& entity) {
    static const QHash<QString, QString> named = {
        {QStringLiteral("amp"), QStringLiteral("&")},
        {QStringLiteral("lt"), QStringLiteral("<")},
        {QStringLiteral("gt"), QStringLiteral(">")},
        {QStringLiteral("quot"), QStringLiteral("\"")},
        {QStringLiteral("apos"), QStringLiteral("'")},
        {QStringLiteral("nbsp"), QStringLiteral(" ")},
    };
    if (entity.startsWith(u'#')) {
        bool valid = false;
        const bool hex = entity.size() > 1 && entity[1].toLower() == u'x';
        const uint code = entity.mid(hex ? 2 : 1).toUInt(&valid, hex ? 16 : 10);
        const char32_t point = code;
        if (valid && point <= 0x10FFFF && QChar::isPrint(point))
            return QString::fromUcs4(&point, 1);
        return {};
    }
    return named.value(entity.toLower(), u'&' + entity + u';');
}

// The text of an HTML page, as a browser would show it without its layout: one linear pass.
// Blocks become lines, and scripts and styles go.
QString plainTextOf(const QString& html) {
    static const QSet<QString> lineTags = {
        QStringLiteral("br"),        QStringLiteral("p"),  QStringLiteral("div"),
        QStringLiteral("li"),        QStringLiteral("tr"), QStringLiteral("h1"),
        QStringLiteral("h2"),        QStringLiteral("h3"), QStringLiteral("h4"),
        QStringLiteral("h5"),        QStringLiteral("h6"), QStringLiteral("table"),
        QStringLiteral("ul"),        QStringLiteral("ol"), QStringLiteral("dt"),
        QStringLiteral("dd"),        QStringLiteral("hr"), QStringLiteral("pre"),
        QStringLiteral("blockquote")};
    static const QSet<QString> hiddenTags = {QStringLiteral("script"), QStringLiteral("style"),
                                             QStringLiteral("title")};
    QString text;
    text.reserve(html.size());
    auto append = [&](QChar character) {
        if (character.isSpace()) {
            if (character == u'\n') {
                while (text.endsWith(u' '))
                    text.chop(1);
                if (!text.isEmpty() && !text.endsWith(QStringLiteral("\n\n")))
                    text += u'\n';
            } else if (!text.isEmpty() && !text.back().isSpace()) {
                text += u' ';
            }
            return;
        }
        text += character;
    };
    for (qsizetype at = 0; at < html.size();) {
        const QChar character = html[at];
        if (character == u'<' && startsMarkup(html, at)) {
            const QString name = tagName(html, at);
            const bool closing = isClosingTag(html, at);
            at = markupEnd(html, at);
            if (!closing && hiddenTags.contains(name)) {
                const qsizetype end =
                    html.indexOf(QStringLiteral("</") + name, at, Qt::CaseInsensitive);
                at = end < 0 ? html.size() : markupEnd(html, end);
            } else if (lineTags.contains(name)) {
                append(u'\n');
            } else if (name == QStringLiteral("td") || name == QStringLiteral("th")) {
                append(u' ');
            }
            continue;
        }
        if (character == u'&') {
            const qsizetype length = QStringView(html).mid(at, 12).indexOf(u';');
            if (length > 1) {
                const qsizetype end = at + length;
                for (const QChar decoded : entityText(html.mid(at + 1, end - at - 1)))
                    append(decoded.isSpace() && decoded != u'\n' ? u' ' : decoded);
                at = end + 1;
                continue;
            }
        }
        append(character.isSpace() ? u' ' : character);
        ++at;
    }
    return text.trimmed();
}

// text in paragraphs short enough to be laid out in a moment.
QString inShortParagraphs(const QString& text) {
    QString broken;
    broken.reserve(text.size() + text.size() / plainWordLength);
    qsizetype word = 0;
    qsizetype paragraph = 0;
    for (const QChar character : text) {
        const bool lineEnd = character == u'\n';
        if (lineEnd || (character.isSpace() && paragraph > plainParagraphLength)) {
            broken += u'\n';
            word = paragraph = 0;
            continue;
        }
        word = character.isSpace() ? 0 : word + 1;
        if (word > plainWordLength) {
            broken += u'\n';
            word = 1;
            paragraph = 0;
        }
        broken += character;
        ++paragraph;
    }
    return broken;
}

// The charset that the Content-Type names, else the one the page declares, else UTF-8.
QString decoded(const QString& contentType, const QByteArray& body, bool isHTML) {
    std::optional<QStringConverter::Encoding> encoding;
    const QString parameter = QStringLiteral("charset=");
    const qsizetype charset = contentType.indexOf(parameter, 0, Qt::CaseInsensitive);
    if (charset >= 0) {
        QString name = contentType.mid(charset + parameter.size()).section(u';', 0, 0).trimmed();
        name.remove(u'"');
        encoding = QStringConverter::encodingForName(name.toLatin1().constData());
    }
    if (!encoding && isHTML)
        encoding = QStringConverter::encodingForHtml(body);
    QStringDecoder decoder(encoding.value_or(QStringConverter::Utf8));
    return decoder.decode(body);
}

} // namespace

HTMLViewer::HTMLViewer(QWidget* parent) : QTextBrowser(parent), m_socket(new HTTPSocket(this)) {
    // Links are followed here, under the same rules as loadURL, never by the browser itself,
    // which would open local files.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setUndoRedoEnabled(false);
    m_socket->setMaximumLength(maximumPageLength);
    m_socket->setTimeoutMs(pageTimeoutMs);
    m_socket->onPageReceived = [this](const QString& address, int status,
                                      const InternetHeaders& headers, const QByteArray& body) {
        pageReceived(address, status, headers, body);
    };
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) {
        dispatch("an HTML viewer's link", [&] { followLink(link); });
    });
}

void HTMLViewer::addEditMenuHandlers() {
    const auto add = [this](const char* itemName, std::function<void()> action) {
        Application::addControlMenuHandler(this, QString::fromLatin1(itemName),
                                           [action = std::move(action)] {
                                               action();
                                               return true;
                                           });
    };
    add("EditCopy", [this] { copy(); });
    add("EditSelectAll", [this] { selectAll(); });
    for (const char* itemName : {"EditCut", "EditPaste", "EditClear"})
        add(itemName, [] {});
}

void HTMLViewer::loadURL(const QString& address) {
    m_socket->close();
    m_redirects = 0;
    m_address = address;
    clear();
    if (!isHTTPAddress(QUrl(address)))
        return;
    request(address);
}

bool HTMLViewer::isLoading() const {
    return m_socket->isBusy();
}

QVariant HTMLViewer::loadResource(int type, const QUrl& name) {
    // An empty answer that is not null: a null one would let the document read the name as a
    // file of this computer.
    Q_UNUSED(type);
    Q_UNUSED(name);
    return QVariant(QByteArray());
}

void HTMLViewer::request(const QString& address) {
    m_address = address;
    if (onPrepareRequest)
        onPrepareRequest(*m_socket, address);
    m_socket->get(address);
}

void HTMLViewer::pageReceived(const QString& address, int status, const InternetHeaders& headers,
                              const QByteArray& body) {
    if (isRedirect(status)) {
        if (++m_redirects >= redirectLimit)
            return;
        const QString target = redirectTarget(address, headers.value(QStringLiteral("Location")));
        if (!target.isEmpty())
            request(target);
        return;
    }
    // An error page is shown as a browser shows it.
    showPage(address, headers.value(QStringLiteral("Content-Type")), body);
}

void HTMLViewer::showPage(const QString& address, const QString& contentType,
                          const QByteArray& body) {
    const QString type = contentType.section(u';', 0, 0).trimmed().toLower();
    const bool isHTML = type.contains(QStringLiteral("html"));
    document()->setBaseUrl(QUrl(address));
    if (isHTML) {
        const QString html = decoded(contentType, body, true);
        if (withinLayoutBounds(html))
            setHtml(html);
        else
            setPlainText(inShortParagraphs(plainTextOf(html)));
    } else if (type.isEmpty() || type.startsWith(QStringLiteral("text/")))
        setPlainText(inShortParagraphs(decoded(contentType, body, false)));
}

void HTMLViewer::followLink(const QUrl& link) {
    const QUrl current(m_address);
    const QUrl target = current.resolved(link);
    const bool sameDocument =
        target.adjusted(QUrl::RemoveFragment) == current.adjusted(QUrl::RemoveFragment);
    if (sameDocument && target.hasFragment()) {
        scrollToAnchor(target.fragment());
        return;
    }
    if (isHTTPAddress(target))
        loadURL(target.toString(QUrl::FullyEncoded));
}

} // namespace framework
