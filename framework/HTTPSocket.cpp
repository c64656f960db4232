#include "framework/HTTPSocket.h"

#include "framework/Guard.h"

#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <QVariant>

#include <algorithm>

namespace framework {
namespace {

constexpr int defaultProxyPort = 8080;
// How far Qt's network thread reads ahead of the socket's owner. Without a bound it takes all
// that the server sends while the main thread is busy, before the maximum length is ever looked
// at; with one, the server waits and the maximum cuts the response off in time.
constexpr qint64 readAheadBytes = 64 * 1024;
// A redirect is no page, but its body reaches the owner too: it is held to at least this much,
// whatever the page's maximum, so that a short note beside a Location never fails a download.
constexpr qint64 redirectBodyBytes = 64 * 1024;

// Whether the reply ended with a whole response: Qt reports 4xx and 5xx answers, and
// authentication that nobody answered, as errors, but their responses arrived complete.
// Errors of the connection or the transport mean the body may be cut short.
bool isCompleteResponse(QNetworkReply::NetworkError error) {
    switch (error) {
    case QNetworkReply::NoError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
    case QNetworkReply::ProtocolInvalidOperationError:
        return true;
    default:
        break;
    }
    const bool contentError =
        error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError;
    const bool serverError =
        error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError;
    return contentError || serverError;
}

SocketError socketErrorOf(QNetworkReply::NetworkError error) {
    switch (error) {
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::ProxyNotFoundError:
        return SocketError::AddressNotResolved;
    case QNetworkReply::ProtocolUnknownError:
    case QNetworkReply::BackgroundRequestNotAllowedError:
    case QNetworkReply::NetworkSessionFailedError:
        return SocketError::DriverError;
    default:
        return SocketError::LostConnection;
    }
}

bool isHTTPAddress(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QStringLiteral("http") || scheme == QStringLiteral("https"));
}

// An explicit proxy, or none: the system's settings reach a socket only through its owner.
QNetworkProxy proxyOf(const QString& address, int port) {
    if (address.isEmpty())
        return QNetworkProxy(QNetworkProxy::NoProxy);
    const bool usablePort = port > 0 && port <= 65535;
    return QNetworkProxy(QNetworkProxy::HttpProxy, address,
                         static_cast<quint16>(usablePort ? port : defaultProxyPort));
}

// Calls a copy of the handler: the handler may replace itself or close the socket.
template <class Handler, class... Args>
void raise(const char* event, const Handler& handler, Args&&... args) {
    if (!handler)
        return;
    const Handler call = handler;
    dispatch(event, [&] { call(std::forward<Args>(args)...); });
}

} // namespace

QString redirectTarget(const QString& requestedAddress, const QString& location) {
    if (location.trimmed().isEmpty())
        return {};
    const QUrl requested(requestedAddress);
    const QUrl target = requested.resolved(QUrl(location.trimmed()));
    if (!isHTTPAddress(target))
        return {};
    const bool downgrade =
        requested.scheme().compare(QStringLiteral("https"), Qt::CaseInsensitive) == 0 &&
        target.scheme().compare(QStringLiteral("http"), Qt::CaseInsensitive) == 0;
    return downgrade ? QString() : target.toString(QUrl::FullyEncoded);
}

HTTPSocket::HTTPSocket(QObject* parent) : QObject(parent) {
    m_manager.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    m_timeout.setSingleShot(true);
    m_stallTimeout.setSingleShot(true);
    connect(&m_timeout, &QTimer::timeout, this, [this] { fail(SocketError::LostConnection); });
    connect(&m_stallTimeout, &QTimer::timeout, this, [this] { fail(SocketError::LostConnection); });
}

HTTPSocket::~HTTPSocket() {
    abandonTransfer();
}

void HTTPSocket::setHTTPProxyAddress(const QString& address) {
    m_proxyAddress = address;
}

void HTTPSocket::setHTTPProxyPort(int port) {
    m_proxyPort = port;
}

void HTTPSocket::setBodyDelivery(BodyDelivery delivery) {
    m_bodyDelivery = delivery;
}

bool HTTPSocket::isBusy() const {
    return !m_reply.isNull();
}

void HTTPSocket::get(const QString& address) {
    abandonTransfer();
    const QUrl url(address, QUrl::StrictMode);
    m_address = address;
    if (!isHTTPAddress(url)) {
        failLater(SocketError::AddressNotResolved);
        return;
    }
    m_manager.setProxy(proxyOf(m_proxyAddress, m_proxyPort));
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    m_reply = m_manager.get(request);
    m_reply->setReadBufferSize(readAheadBytes);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, [this] {
        dispatch("HTTPSocket: headers", [this] {
            if (m_stallTimeoutMs > 0)
                m_stallTimeout.start(m_stallTimeoutMs);
            if (exceedsMaximum(announcedLength()))
                fail(SocketError::ResponseTooLarge);
        });
    });
    connect(m_reply, &QNetworkReply::readyRead, this,
            [this] { dispatch("HTTPSocket: data", [this] { readAvailable(); }); });
    connect(m_reply, &QNetworkReply::finished, this,
            [this] { dispatch("HTTPSocket: response", [this] { finishReply(); }); });
    if (m_timeoutMs > 0)
        m_timeout.start(m_timeoutMs);
    if (m_stallTimeoutMs > 0)
        m_stallTimeout.start(m_stallTimeoutMs);
}

void HTTPSocket::close() {
    abandonTransfer();
}

void HTTPSocket::readAvailable() {
    if (!m_reply)
        return;
    const QByteArray data = m_reply->readAll();
    if (data.isEmpty())
        return;
    if (m_stallTimeoutMs > 0)
        m_stallTimeout.start(m_stallTimeoutMs);
    if (exceedsMaximum(m_received + data.size())) {
        fail(SocketError::ResponseTooLarge);
        return;
    }
    m_received += data.size();
    if (m_bodyDelivery == BodyDelivery::Whole)
        m_body += data;
    raise("HTTPSocket.ReceiveProgress", onReceiveProgress, m_received, announcedLength(), data);
}

void HTTPSocket::finishReply() {
    QNetworkReply* reply = m_reply;
    readAvailable();
    // The progress handler may have closed the socket or started another request.
    if (!reply || m_reply != reply)
        return;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid() || !isCompleteResponse(reply->error())) {
        fail(socketErrorOf(reply->error()));
        return;
    }
    const InternetHeaders headers(reply->rawHeaderPairs());
    const QByteArray body = std::move(m_body);
    const QString address = m_address;
    // The handler may start the next request on this socket: this one is over before it runs.
    abandonTransfer();
    raise("HTTPSocket.PageReceived", onPageReceived, address, status.toInt(), headers, body);
}

void HTTPSocket::fail(SocketError error) {
    abandonTransfer();
    raise("HTTPSocket.Error", onError, error);
}

void HTTPSocket::failLater(SocketError error) {
    const quint64 request = m_request;
    QTimer::singleShot(0, this, [this, request, error] {
        if (request == m_request)
            fail(error);
    });
}

void HTTPSocket::abandonTransfer() {
    ++m_request;
    m_timeout.stop();
    m_stallTimeout.stop();
    m_body.clear();
    m_received = 0;
    if (!m_reply)
        return;
    QNetworkReply* reply = m_reply;
    m_reply = nullptr;
    reply->disconnect(this);
    reply->abort();
    // The reply may be the one whose signal is being handled right now.
    reply->deleteLater();
}

bool HTTPSocket::exceedsMaximum(qint64 length) const {
    if (m_maximumLength <= 0)
        return false;
    const int status =
        m_reply ? m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() : 0;
    const qint64 maximum =
        isRedirect(status) ? std::max(m_maximumLength, redirectBodyBytes) : m_maximumLength;
    return length > maximum;
}

qint64 HTTPSocket::announcedLength() const {
    if (!m_reply || !m_reply->hasRawHeader("Content-Length"))
        return -1;
    // A compressed body arrives decompressed, so its announced length says nothing about it.
    if (m_reply->hasRawHeader("Content-Encoding"))
        return -1;
    bool valid = false;
    const qint64 length = m_reply->rawHeader("Content-Length").trimmed().toLongLong(&valid);
    return valid && length >= 0 ? length : -1;
}

} // namespace framework
