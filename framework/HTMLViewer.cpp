#include "framework/HTMLViewer.h"

#include "framework/Application.h"
#include "framework/Guard.h"
#include "framework/HTTPSocket.h"
#include "framework/InternetHeaders.h"

#include <QStringDecoder>
#include <QUrl>

#include <optional>

namespace framework {
namespace {

// As a browser would: the fifth redirect in a row ends the load.
constexpr int redirectLimit = 5;

bool isHTTPAddress(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QStringLiteral("http") || scheme == QStringLiteral("https"));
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
    if (status >= 300 && status <= 399) {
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
    if (isHTML)
        setHtml(decoded(contentType, body, true));
    else if (type.isEmpty() || type.startsWith(QStringLiteral("text/")))
        setPlainText(decoded(contentType, body, false));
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
