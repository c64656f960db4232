#pragma once

#include "framework/HTTPProxy.h"

#include <QString>
#include <QTextBrowser>
#include <QVariant>

class QTextDocument;
class QUrl;

namespace framework {

class HTTPSocket;
class InternetHeaders;

// A viewer for pages from the network. It fetches http and https addresses itself, through an
// HTTPSocket, and shows HTML as formatted text: nothing in a page runs, and nothing a page names
// (pictures, style sheets, a file on this computer) is ever read or requested; a picture shows as
// a small empty box. A page that Qt's rich-text engine would take long to parse or lay out shows
// as its plain text, and plain text that would take long shows its beginning and says that the
// rest is missing (pageScanner), so that the event loop never waits for a page. A link to an http
// or https address opens in the viewer; any other link does nothing.
class HTMLViewer final : public QTextBrowser {
    Q_OBJECT
public:
    // Release notes and the like are small; a page past either limit is not shown.
    static constexpr qint64 maximumPageLength = 1024 * 1024;
    static constexpr int pageTimeoutMs = 30000;

    explicit HTMLViewer(QWidget* parent = nullptr);

    // Starts loading address and returns at once; what was shown goes. An address that is not
    // http or https, the empty one too, leaves the viewer empty. A page that does not come leaves
    // it empty as well.
    void loadURL(const QString& address);
    // The address of the page shown, or being loaded; redirects followed.
    QString address() const { return m_address; }
    bool isLoading() const;

    // Binds the viewer's own handlers for the Edit menu's items "EditClear", "EditCopy",
    // "EditCut", "EditPaste" and "EditSelectAll", which act on the page while the viewer has the
    // keyboard: Copy and Select All as in any viewer; Cut, Paste and Clear change nothing in a
    // page that cannot be edited, and go no further.
    void addEditMenuHandlers();

    // Asked for the proxy of every request, redirects included; unset, requests go out directly.
    void setProxyFinder(ProxyFinder finder);

    QVariant loadResource(int type, const QUrl& name) override;

private:
    void follow(const QString& target);
    void pageReceived(const QString& address, int status, const InternetHeaders& headers,
                      const QByteArray& body);
    void showPage(const QString& address, const QString& contentType, const QByteArray& body);
    QTextDocument* newPage(const QString& address);
    void followLink(const QUrl& link);

    HTTPSocket* m_socket = nullptr;
    // Draws the pictures of every page.
    QObject* m_pictures = nullptr;
    QString m_address;
    int m_redirects = 0;
};

} // namespace framework
