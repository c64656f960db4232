#include "framework/http/HTTPConnection.h"

#include "framework/Guard.h"
#include "framework/http/HTTPRequestHead.h"
#include "framework/HTTPSocket.h"
#include "framework/NameResolution.h"

#include <QCoreApplication>
#include <QNetworkProxy>
#include <QSslSocket>
#include <QTcpSocket>

#include <algorithm>
#include <climits>

namespace framework {
namespace {

// How far the socket reads ahead of the parser. Without a bound it takes all that the server
// sends; with one, the server waits, and the length or a bound of the framing cuts the response
// off in time.
constexpr qint64 readAheadBytes = 64 * 1024;
// The most that one turn of the event loop reads; what is left waits for the next turn.
constexpr qint64 turnBytes = 64 * 1024;

bool isHTTPS(const QUrl& url) {
    return url.scheme().compare(QStringLiteral("https"), Qt::CaseInsensitive) == 0;
}

quint16 portOf(const QUrl& url) {
    return static_cast<quint16>(url.port(isHTTPS(url) ? 443 : 80));
}

} // namespace

HTTPConnection::HTTPConnection(QUrl url, Proxy proxy, QObject* parent)
    : QObject(parent), m_url(std::move(url)), m_proxy(std::move(proxy)) {
    m_nextTurn.setSingleShot(true);
    m_nextTurn.setInterval(0);
    connect(&m_nextTurn, &QTimer::timeout, this,
            [this] { dispatch("HTTP connection: data", [this] { readTurn(); }); });
    m_connectShare.setSingleShot(true);
    connect(&m_connectShare, &QTimer::timeout, this,
            [this] { dispatch("HTTP connection: connecting", [this] { connectionFailed(); }); });
}

void HTTPConnection::open(QDeadlineTimer connectDeadline) {
    m_connectDeadline = connectDeadline;
    QMetaObject::invokeMethod(
        this, [this] { dispatch("HTTP connection: start", [this] { start(); }); },
        Qt::QueuedConnection);
}

void HTTPConnection::abandon(HTTPConnection* connection) {
    if (!connection)
        return;
    connection->m_abandoned = true;
    connection->close();
    QObject* keeper = QCoreApplication::instance();
    if (!keeper) {
        delete connection;
        return;
    }
    connection->setParent(keeper);
    connection->deleteLater();
}

bool HTTPConnection::isSecure() const {
    return isHTTPS(m_url);
}

void HTTPConnection::start() {
    if (m_abandoned)
        return;
    if (isSecure() && !QSslSocket::supportsSsl()) {
        fail(SocketError::DriverError);
        return;
    }
    const QString host = usesProxy() ? m_proxy.host : m_url.host(QUrl::FullyEncoded);
    // A literal address needs no lookup.
    if (const QHostAddress literal(host); !literal.isNull()) {
        resolved({literal.toString()});
        return;
    }
    lookupHostAddresses(host, this, [this](const QStringList& addresses) { resolved(addresses); });
}

void HTTPConnection::resolved(const QStringList& addresses) {
    if (m_abandoned || m_phase != Phase::Resolving)
        return;
    for (const QString& text : addresses) {
        if (const QHostAddress address(text); !address.isNull())
            m_addresses.append(address);
    }
    if (m_addresses.isEmpty()) {
        fail(SocketError::AddressNotResolved);
        return;
    }
    connectNext();
}

void HTTPConnection::connectNext() {
    const QHostAddress address = m_addresses.takeFirst();
    if (!m_addresses.isEmpty() && !m_connectDeadline.isForever()) {
        const qint64 shareMs = m_connectDeadline.remainingTime() / (m_addresses.size() + 1);
        m_connectShare.start(static_cast<int>(std::min<qint64>(shareMs, INT_MAX)));
    }
    connectTo(address, usesProxy() ? m_proxy.port : portOf(m_url));
}

void HTTPConnection::connectTo(const QHostAddress& address, quint16 port) {
    m_phase = Phase::Connecting;
    if (isSecure()) {
        auto* secure = new QSslSocket(this);
        connect(secure, &QSslSocket::encrypted, this,
                [this] { dispatch("HTTP connection: secured", [this] { sendRequest(); }); });
        m_socket = secure;
    } else {
        m_socket = new QTcpSocket(this);
    }
    // The proxy, when there is one, is ours to speak to; Qt's own settings never apply.
    m_socket->setProxy(QNetworkProxy::NoProxy);
    m_socket->setReadBufferSize(readAheadBytes);
    connect(m_socket, &QAbstractSocket::connected, this,
            [this] { dispatch("HTTP connection: connected", [this] { connected(); }); });
    connect(m_socket, &QIODevice::readyRead, this,
            [this] { dispatch("HTTP connection: data", [this] { readTurn(); }); });
    connect(m_socket, &QAbstractSocket::disconnected, this,
            [this] { dispatch("HTTP connection: closed", [this] { peerClosed(); }); });
    // Queued: a refusal may be reported from within connectToHost, where the socket must not be
    // closed under it.
    connect(
        m_socket, &QAbstractSocket::errorOccurred, this,
        [this](QAbstractSocket::SocketError error) {
            dispatch("HTTP connection: error", [this, error] {
                // An address that does not take the connection gives way to the next. The
                // server's close ends a body that runs until it; what is still buffered is read
                // first.
                if (m_phase == Phase::Connecting)
                    connectionFailed();
                else if (error == QAbstractSocket::RemoteHostClosedError)
                    peerClosed();
                else
                    fail(SocketError::LostConnection);
            });
        },
        Qt::QueuedConnection);
    m_socket->connectToHost(address, port);
}

void HTTPConnection::connectionFailed() {
    if (m_abandoned || m_phase != Phase::Connecting)
        return;
    if (m_addresses.isEmpty()) {
        fail(SocketError::LostConnection);
        return;
    }
    dropSocket();
    connectNext();
}

// Leaves the socket of an address that did not answer; it goes from the event loop, as its
// error may still be on the way out of it.
void HTTPConnection::dropSocket() {
    m_connectShare.stop();
    m_socket->disconnect(this);
    m_socket->abort();
    m_socket->deleteLater();
    m_socket = nullptr;
}

void HTTPConnection::connected() {
    if (m_abandoned || m_phase != Phase::Connecting)
        return;
    m_connectShare.stop();
    if (usesProxy() && isSecure()) {
        m_phase = Phase::Tunnel;
        m_tunnelResponse.emplace(HTTPResponseParser::Request::Connect);
        m_socket->write(connectRequestHead(m_url.host(QUrl::FullyEncoded), portOf(m_url)));
        return;
    }
    if (isSecure()) {
        startEncryption();
        return;
    }
    sendRequest();
}

void HTTPConnection::startEncryption() {
    m_phase = Phase::Handshake;
    auto* secure = static_cast<QSslSocket*>(m_socket);
    // The connection went to an address: the certificate must name the host that was asked for.
    secure->setPeerVerifyName(m_url.host(QUrl::FullyEncoded));
    secure->startClientEncryption();
}

void HTTPConnection::sendRequest() {
    if (m_abandoned)
        return;
    m_phase = Phase::Response;
    const RequestTarget target =
        usesProxy() && !isSecure() ? RequestTarget::AbsoluteForm : RequestTarget::OriginForm;
    m_socket->write(getRequestHead(m_url, target));
}

void HTTPConnection::readTurn() {
    if (m_abandoned || !m_socket)
        return;
    const QByteArray data = m_socket->read(turnBytes);
    if (!data.isEmpty()) {
        report(onTraffic);
        if (m_abandoned)
            return;
    }
    if (m_phase == Phase::Tunnel)
        readTunnel(data);
    else if (m_phase == Phase::Response)
        readResponse(data);
    else if (!data.isEmpty())
        // Nothing may come before the request or while the handshake runs.
        fail(SocketError::LostConnection);
    if (m_abandoned || m_phase == Phase::Over)
        return;
    if (m_socket->bytesAvailable() > 0)
        m_nextTurn.start();
    else if (m_peerClosed)
        endOfStream();
}

void HTTPConnection::readTunnel(const QByteArray& data) {
    QByteArray ignored;
    const qsizetype taken = m_tunnelResponse->read(data, ignored);
    if (m_tunnelResponse->progress() == HTTPResponseParser::Progress::Head)
        return;
    // Only a 2xx opens the tunnel: any other answer refuses it, also one whose empty body makes
    // it look complete. The server speaks only after the handshake: anything sooner is not from
    // it.
    const int status = m_tunnelResponse->status();
    const bool opened = status >= 200 && status <= 299 &&
                        m_tunnelResponse->progress() == HTTPResponseParser::Progress::Complete &&
                        taken == data.size();
    if (opened)
        startEncryption();
    else
        fail(SocketError::LostConnection);
}

void HTTPConnection::readResponse(const QByteArray& data) {
    const QByteArrayView bytes(data);
    qsizetype at = 0;
    while (at < bytes.size()) {
        const bool headBefore = m_response.progress() == HTTPResponseParser::Progress::Head;
        QByteArray body;
        at += m_response.read(bytes.sliced(at), body);
        const HTTPResponseParser::Progress progress = m_response.progress();
        if (progress == HTTPResponseParser::Progress::Broken) {
            fail(SocketError::LostConnection);
            return;
        }
        if (headBefore && progress != HTTPResponseParser::Progress::Head) {
            report(onHead);
            if (m_abandoned)
                return;
        }
        if (!body.isEmpty()) {
            report(onBody, body);
            if (m_abandoned)
                return;
        }
        if (progress == HTTPResponseParser::Progress::Complete) {
            finish();
            return;
        }
    }
}

void HTTPConnection::peerClosed() {
    if (m_abandoned || m_phase == Phase::Over || m_peerClosed)
        return;
    m_peerClosed = true;
    // What the socket still holds is read first, a turn at a time.
    m_nextTurn.start();
}

void HTTPConnection::endOfStream() {
    if (m_phase != Phase::Response) {
        fail(SocketError::LostConnection);
        return;
    }
    m_response.readEnd();
    if (m_response.progress() == HTTPResponseParser::Progress::Complete)
        finish();
    else
        fail(SocketError::LostConnection);
}

void HTTPConnection::finish() {
    close();
    report(onComplete);
}

void HTTPConnection::fail(SocketError error) {
    if (m_phase == Phase::Over)
        return;
    close();
    report(onFailure, error);
}

void HTTPConnection::close() {
    m_phase = Phase::Over;
    m_nextTurn.stop();
    m_connectShare.stop();
    if (!m_socket)
        return;
    m_socket->disconnect(this);
    // Closes the descriptor now, without waiting for anything to be sent or received.
    m_socket->abort();
}

// Calls a copy of the handler, which may abandon the connection and so replace nothing that
// runs; an abandoned connection reports nothing.
template <class Handler, class... Arguments>
void HTTPConnection::report(const Handler& handler, Arguments&&... arguments) {
    if (m_abandoned || !handler)
        return;
    const Handler call = handler;
    call(std::forward<Arguments>(arguments)...);
}

} // namespace framework
