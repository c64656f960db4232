/*
 * Serves scripted HTTP replies from the test's event loop. accept() gives each new socket a shared
 * Exchange, and its readyRead handler collects bytes until the blank line that ends the head.
 * parseRequest() then turns the head into an HTTPRequest, which is recorded, and answer() sends
 * the reply set for its path, or a 404. answer() writes the head, split after the status line when
 * headPauseMs asks for it, then sendBody() writes the body at once or in timed pieces. The read,
 * timer and disconnect handlers share the Exchange, and its flags tell whether the client left
 * before the reply was done.
 */
#include "support/LoopbackHTTPServer.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <memory>
#include <optional>

namespace testing_support {
namespace {

QString loopbackAddress(quint16 port, const QString& path) {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path);
}

// What one connection has read and sent so far.
struct Exchange {
    // Keeps every byte read on the connection, also bytes that come after the head.
    QByteArray received;
    // Set once the head is complete, so that bytes arriving later never bring a second answer.
    bool answered = false;
    // Set only when the server closes after the whole body. A keepOpen reply never sets it, so the
    // client's close of such a connection counts as abandoned.
    bool finished = false;
    // Grows by a whole piece each time, so after the last, short piece it can pass the body's
    // size.
    qsizetype sent = 0;
};

// The head comes without its blank line. Lines are split on '\n' and trimmed, which drops the
// '\r'. "GET /a HTTP/1.1" gives method "GET" and target "/a", while a request line without exactly
// three space-separated parts gives nullopt. Header lines with no colon, or with one at the very
// start, are skipped.
std::optional<HTTPRequest> parseRequest(const QByteArray& head) {
    const QList<QByteArray> lines = head.split('\n');
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    if (requestLine.size() != 3)
        return std::nullopt;
    HTTPRequest request{requestLine[0], requestLine[1], {}};
    for (qsizetype index = 1; index < lines.size(); ++index) {
        const QByteArray line = lines[index].trimmed();
        const auto colon = line.indexOf(':');
        if (colon > 0)
            request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    return request;
}

QByteArray headOf(const HTTPReply& reply) {
    // The reason phrase is always "Scripted", whatever the status.
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + " Scripted\r\n";
    for (const auto& [name, value] : reply.headers)
        head += name + ": " + value + "\r\n";
    if (reply.announceLength) {
        // Body of 100 bytes with announcedLength 200 announces 200 but sends 100, then closes.
        const qint64 length =
            reply.announcedLength >= 0 ? reply.announcedLength : reply.body.size();
        head += "Content-Length: " + QByteArray::number(length) + "\r\n";
    }
    // Every reply asks to close, which matches the one request the server reads per connection.
    return head + "Connection: close\r\n\r\n";
}

// Sends the body once the head has gone: at once, or in paced pieces.
void sendBody(QTcpSocket* socket, const std::shared_ptr<Exchange>& exchange,
              const HTTPReply& reply) {
    if (reply.pieceBytes <= 0 && reply.pauseMs <= 0) {
        socket->write(reply.body);
        if (reply.keepOpen)
            return;
        exchange->finished = true;
        socket->disconnectFromHost();
        return;
    }
    // The timer is a child of the socket and goes with it. Every piece, the first included, waits
    // one interval, and a zero interval fires on each pass of the event loop.
    auto* pacer = new QTimer(socket);
    pacer->setInterval(reply.pauseMs);
    QObject::connect(pacer, &QTimer::timeout, socket, [socket, pacer, exchange, reply] {
        // The client hung up: the rest goes nowhere.
        if (socket->state() != QAbstractSocket::ConnectedState) {
            pacer->stop();
            return;
        }
        // A body of 10 bytes with pieceBytes 4 and pauseMs 50 goes out as 4, 4 and 2 bytes at
        // about 50, 100 and 150 ms. sent becomes 4, 8 and 12, and 12 ≥ 10 ends the pacing.
        // pieceBytes 0 sends the whole body after one pause.
        const qsizetype piece = reply.pieceBytes > 0 ? reply.pieceBytes : reply.body.size();
        socket->write(reply.body.mid(exchange->sent, piece));
        exchange->sent += piece;
        if (exchange->sent < reply.body.size())
            return;
        pacer->stop();
        if (reply.keepOpen)
            return;
        exchange->finished = true;
        socket->disconnectFromHost();
    });
    pacer->start();
}

void answer(QTcpSocket* socket, const std::shared_ptr<Exchange>& exchange, const HTTPReply& reply) {
    const QByteArray head = headOf(reply);
    if (reply.headPauseMs <= 0) {
        socket->write(head);
        sendBody(socket, exchange, reply);
        return;
    }
    // Covers the status line with its "\r\n", which headOf() always writes.
    const qsizetype statusLine = head.indexOf("\r\n") + 2;
    socket->write(head.left(statusLine));
    QTimer::singleShot(reply.headPauseMs, socket,
                       [socket, exchange, reply, rest = head.mid(statusLine)] {
                           socket->write(rest);
                           sendBody(socket, exchange, reply);
                       });
}

} // namespace

HTTPReply HTTPReply::ok(QByteArray body, QByteArray contentType) {
    return withStatus(200, std::move(body), std::move(contentType));
}

HTTPReply HTTPReply::withStatus(int status, QByteArray body, QByteArray contentType) {
    HTTPReply reply;
    reply.status = status;
    reply.body = std::move(body);
    // The Content-Type header is added even when contentType is empty, then with an empty value.
    reply.headers.append({"Content-Type", std::move(contentType)});
    return reply;
}

HTTPReply HTTPReply::redirect(int status, QByteArray location) {
    HTTPReply reply = withStatus(status, "<html><body>Moved</body></html>");
    if (!location.isEmpty())
        reply.headers.append({"Location", std::move(location)});
    return reply;
}

QString HTTPRequest::path() const {
    if (target.startsWith('/'))
        return QString::fromLatin1(target);
    const QUrl url(QString::fromLatin1(target));
    return url.path() + (url.hasQuery() ? u'?' + url.query() : QString());
}

// Returns the first match, ignoring case. An absent header and an empty value both give an empty
// array.
QByteArray HTTPRequest::header(const QByteArray& name) const {
    for (const auto& [fieldName, value] : headers) {
        if (fieldName.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

LoopbackHTTPServer::LoopbackHTTPServer() {
    QObject::connect(&m_server, &QTcpServer::newConnection, [this] { accept(); });
    // Port 0 lets the system choose, and port() reads the chosen port afterwards.
    m_server.listen(QHostAddress::LocalHost, 0);
}

LoopbackHTTPServer::~LoopbackHTTPServer() {
    // The connections must not report into a server that is going away.
    const QList<QTcpSocket*> sockets = m_server.findChildren<QTcpSocket*>();
    for (QTcpSocket* socket : sockets) {
        // Cuts every signal first, so that the disconnected handler, which holds this, cannot run
        // during abort().
        socket->disconnect();
        socket->abort();
    }
}

QString LoopbackHTTPServer::address(const QString& path) const {
    return loopbackAddress(port(), path);
}

QString refusedAddress(const QString& path) {
    QTcpServer closed;
    if (!closed.listen(QHostAddress::LocalHost, 0))
        return {};
    const quint16 port = closed.serverPort();
    closed.close();
    return loopbackAddress(port, path);
}

void LoopbackHTTPServer::setReply(const QString& path, HTTPReply reply) {
    // A second reply for the same path replaces the first.
    m_replies.insert(path, std::move(reply));
}

QString LoopbackHTTPServer::addRedirectChain(const QString& path, int hops,
                                             const QByteArray& finalLocation, int status,
                                             int headPauseMs) {
    // path "/r" with 2 hops and finalLocation "/feed" makes "/r" send to "/r/1" and "/r/1" to
    // "/feed". With hops of 0 or less nothing is set, and path then answers 404.
    QString from = path;
    for (int hop = 1; hop <= hops; ++hop) {
        const QString to = path + u'/' + QString::number(hop);
        HTTPReply reply = HTTPReply::redirect(status, hop == hops ? finalLocation : to.toLatin1());
        reply.headPauseMs = headPauseMs;
        setReply(from, reply);
        from = to;
    }
    return path;
}

void LoopbackHTTPServer::accept() {
    // Drains every pending connection, since one signal may stand for several.
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        // Each piece goes out at once, as a slow server would send it.
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        auto exchange = std::make_shared<Exchange>();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, exchange] {
            exchange->received += socket->readAll();
            const auto end = exchange->received.indexOf("\r\n\r\n");
            // Waits for more bytes while the head is incomplete, and ignores everything after the
            // first answer.
            if (exchange->answered || end < 0)
                return;
            exchange->answered = true;
            const std::optional<HTTPRequest> request = parseRequest(exchange->received.left(end));
            if (!request) {
                socket->abort();
                return;
            }
            m_requests.append(*request);
            // Looks up path and query together, so "/feed?x=1" does not find the reply for
            // "/feed".
            const HTTPReply reply = m_replies.value(
                request->path(), HTTPReply::withStatus(404, "<html><body>Not Found</body></html>"));
            answer(socket, exchange, reply);
        });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket, exchange] {
            if (exchange->answered && !exchange->finished)
                ++m_abandoned;
            // Deleted later, because the socket is still emitting this signal.
            socket->deleteLater();
        });
    }
}

} // namespace testing_support
