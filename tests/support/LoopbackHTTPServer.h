#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QTcpServer>

namespace testing_support {

// One scripted answer of the loopback server.
struct HTTPReply {
    int status = 200;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // Without a Content-Length header the body ends when the server closes the connection.
    bool announceLength = true;
    // Announces this length instead of the body's, so that the connection closes short of it.
    qint64 announcedLength = -1;
    // Sends the body in pieces of pieceBytes, waiting pauseMs before each; 0 sends it at once.
    int pieceBytes = 0;
    int pauseMs = 0;
    // After the body the connection stays open, and the server silent, until the client closes
    // it: with a longer announced length, a transfer that stalls.
    bool keepOpen = false;
    // Waits this long between the status line and the rest of the head, as a slow server does.
    int headPauseMs = 0;

    void addHeader(const QByteArray& name, const QByteArray& value) {
        headers.append({name, value});
    }

    static HTTPReply ok(QByteArray body, QByteArray contentType = "application/rss+xml");
    static HTTPReply withStatus(int status, QByteArray body = {},
                                QByteArray contentType = "text/html");
    // An empty location sends no Location header at all.
    static HTTPReply redirect(int status, QByteArray location);
};

// One request as the server read it.
struct HTTPRequest {
    QByteArray method;
    // As written on the request line: a path, or an absolute address when sent to a proxy.
    QByteArray target;
    QList<QPair<QByteArray, QByteArray>> headers;

    // The path and query of the target, also of an absolute one.
    QString path() const;
    QByteArray header(const QByteArray& name) const;
};

// An HTTP/1.1 server on 127.0.0.1 for tests, run by the test's own event loop. It answers each
// path with its scripted reply (404 for any other path), one request per connection, and keeps
// what it was asked. As a proxy it answers absolute requests by their path.
class LoopbackHTTPServer final {
public:
    LoopbackHTTPServer();
    ~LoopbackHTTPServer();
    LoopbackHTTPServer(const LoopbackHTTPServer&) = delete;
    LoopbackHTTPServer& operator=(const LoopbackHTTPServer&) = delete;

    quint16 port() const { return m_server.serverPort(); }
    // "http://127.0.0.1:<port>" + path.
    QString address(const QString& path) const;

    void setReply(const QString& path, HTTPReply reply);
    // hops redirects of status from path to path + "/1", ... and the last to finalLocation,
    // each with the head pause given; answers path.
    QString addRedirectChain(const QString& path, int hops, const QByteArray& finalLocation,
                             int status = 302, int headPauseMs = 0);

    const QList<HTTPRequest>& requests() const { return m_requests; }
    // Connections that the client closed before the whole reply was sent.
    int abandonedReplies() const { return m_abandoned; }

private:
    void accept();

    QTcpServer m_server;
    QMap<QString, HTTPReply> m_replies;
    QList<HTTPRequest> m_requests;
    int m_abandoned = 0;
};

// "http://127.0.0.1:<port>" + path for a port that was free a moment ago, so that a connection
// to it is refused; the empty text when the system gave no port.
QString refusedAddress(const QString& path);

} // namespace testing_support
