#include "framework/HTMLViewer.h"

#include "framework/Application.h"
#include "framework/Guard.h"
#include "framework/html/PageScanner.h"
#include "framework/HTTPSocket.h"
#include "framework/InternetHeaders.h"

#include <QAbstractTextDocumentLayout>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QStringDecoder>
#include <QTextDocument>
#include <QTextObjectInterface>
#include <QUrl>

#include <functional>
#include <optional>

namespace framework {
namespace {

// A picture that a page names shows as this small box, whatever its address and size, and
// nothing is read for it: neither a file of this computer (Qt's own handler opens the address as
// a file when the viewer gives it no picture, and a named pipe there would block the main thread
// for good) nor anything from the network.
class PlaceholderPictures final : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    using QObject::QObject;

    QSizeF intrinsicSize(QTextDocument*, int, const QTextFormat&) override {
        return {placeholderSide, placeholderSide};
    }

    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument*, int,
                    const QTextFormat&) override {
        painter->save();
        painter->setPen(QColor(0xb0, 0xb0, 0xb0));
        painter->setBrush(QColor(0xee, 0xee, 0xee));
        painter->drawRect(rect.adjusted(0.5, 0.5, -0.5, -0.5));
        painter->restore();
    }

private:
    static constexpr qreal placeholderSide = 16;
};

// Every answer is of the kind asked for and none is null, so that Qt never reads the name that a
// page gives itself, as a file of this computer. A background picture shows nothing; a style
// sheet that the page links to or imports adds no style.
QVariant resourceAnswer(int type) {
    if (type == QTextDocument::ImageResource) {
        static const QImage nothing = [] {
            QImage pixel(1, 1, QImage::Format_ARGB32_Premultiplied);
            pixel.fill(Qt::transparent);
            return pixel;
        }();
        return nothing;
    }
    if (type == QTextDocument::StyleSheetResource)
        return QString();
    return QByteArray();
}

// A page as the viewer shows it: it reads nothing that the page names, and draws its pictures
// as placeholders.
class PageDocument final : public QTextDocument {
public:
    PageDocument(QObject* parent, QObject* pictures) : QTextDocument(parent) {
        setUndoRedoEnabled(false);
        // Qt lays a document out as it changes, unless its page has no size: nothing of the page
        // is laid out before the viewer shows it, and gives it its width.
        setPageSize(QSizeF(0, 0));
        documentLayout()->registerHandler(QTextFormat::ImageObject, pictures);
    }

protected:
    QVariant loadResource(int type, const QUrl&) override { return resourceAnswer(type); }
};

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
    m_pictures = new PlaceholderPictures(this);
    document()->documentLayout()->registerHandler(QTextFormat::ImageObject, m_pictures);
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
    m_socket->get(address);
}

void HTMLViewer::setProxyFinder(ProxyFinder finder) {
    m_socket->setProxyFinder(std::move(finder));
}

bool HTMLViewer::isLoading() const {
    return m_socket->isBusy();
}

QVariant HTMLViewer::loadResource(int type, const QUrl& name) {
    Q_UNUSED(name);
    return resourceAnswer(type);
}

// The page's time limit runs on from the first request.
void HTMLViewer::follow(const QString& target) {
    m_address = target;
    m_socket->followRedirect(target);
}

void HTMLViewer::pageReceived(const QString& address, int status, const InternetHeaders& headers,
                              const QByteArray& body) {
    if (isRedirect(status)) {
        if (++m_redirects >= redirectLimit)
            return;
        const QString target = redirectTarget(address, headers.value(QStringLiteral("Location")));
        if (!target.isEmpty())
            follow(target);
        return;
    }
    // An error page is shown as a browser shows it.
    showPage(address, headers.value(QStringLiteral("Content-Type")), body);
}

void HTMLViewer::showPage(const QString& address, const QString& contentType,
                          const QByteArray& body) {
    const QString type = contentType.section(u';', 0, 0).trimmed().toLower();
    const bool isHTML = type.contains(QStringLiteral("html"));
    if (!isHTML && !type.isEmpty() && !type.startsWith(QStringLiteral("text/")))
        return;
    // The page is parsed into a document of its own, which is laid out only once the viewer
    // shows it: Qt's parser does not always nest tables as the page does, so their cost is
    // measured in what it made, before any of it is laid out.
    QTextDocument* page = newPage(address);
    if (!isHTML) {
        page->setPlainText(pageScanner::shownPlainText(decoded(contentType, body, false)));
    } else {
        const QString html = decoded(contentType, body, true);
        bool formatted = pageScanner::fitsLayoutBounds(html);
        if (formatted) {
            page->setHtml(html);
            formatted = pageScanner::fitsLayoutBounds(*page);
        }
        if (!formatted)
            page->setPlainText(pageScanner::shownPlainText(pageScanner::plainTextOf(html)));
    }
    // The document that the viewer was made with goes with the first page; a page goes with the
    // next.
    QTextDocument* const shown = document();
    const bool wasAPage = shown->parent() == this;
    setDocument(page);
    if (wasAPage)
        shown->deleteLater();
}

QTextDocument* HTMLViewer::newPage(const QString& address) {
    auto* page = new PageDocument(this, m_pictures);
    page->setBaseUrl(QUrl(address));
    page->setDefaultFont(font());
    return page;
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

#include "HTMLViewer.moc"
