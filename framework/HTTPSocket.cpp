#include "framework/HTTPSocket.h"

#include "framework/Guard.h"
#include "framework/http/HTTPConnection.h"

#include <QUrl>

#include <algorithm>
#include <climits>
#include <utility>

namespace framework {
namespace {

constexpr int defaultProxyPort = 8080;
// A redirect is no page, but its body reaches the owner too: it is held to at least this much,
// whatever the page's maximum, so that a short note beside a Location never fails a download.
constexpr qint64 redirectBodyBytes = 64 * 1024;

// An explicit proxy, or none: the system's settings reach a socket only through its owner.
HTTPConnection::Proxy proxyOf(const HTTPProxy& proxy) {
    if (proxy.address.isEmpty())
        return {};
    const bool usablePort = proxy.port > 0 && proxy.port <= 65535;
    return {proxy.address, static_cast<quint16>(usablePort ? proxy.port : defaultProxyPort)};
}

QDeadlineTimer deadlineIn(int limitMs) {
    return limitMs > 0 ? QDeadlineTimer(limitMs) : QDeadlineTimer(QDeadlineTimer::Forever);
}

void startUntil(QTimer& timer, const QDeadlineTimer& deadline) {
    if (!deadline.isForever())
        timer.start(static_cast<int>(std::min<qint64>(deadline.remainingTime(), INT_MAX)));
}

// Calls a copy of the handler: the handler may replace itself, close the socket or destroy it.
template <class Handler, class... Args>
void raise(const char* event, const Handler& handler, Args&&... args) {
    if (!handler)
        return;
    const Handler call = handler;
    dispatch(event, [&] { call(std::forward<Args>(args)...); });
}

} // namespace

bool isHTTPAddress(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QStringLiteral("http") || scheme == QStringLiteral("https"));
}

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
    for (QTimer* timer : {&m_timeout, &m_headerTimeout, &m_stallTimeout}) {
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, this, [this] {
            dispatch("HTTPSocket: time limit", [this] { fail(SocketError::LostConnection); });
        });
    }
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

HTTPProxy HTTPSocket::proxyFor(const QString& address) const {
    return m_proxyFinder ? m_proxyFinder(address) : HTTPProxy{m_proxyAddress, m_proxyPort};
}

void HTTPSocket::followRedirect(const QString& address) {
    m_followingRedirect = m_inLoad;
    get(address);
}

void HTTPSocket::get(const QString& address) {
    const bool sameLoad = std::exchange(m_followingRedirect, false);
    abandonTransfer();
    const QUrl url(address, QUrl::StrictMode);
    m_address = address;
    if (!sameLoad) {
        m_inLoad = true;
        m_deadline = deadlineIn(m_timeoutMs);
        m_headerDeadline = deadlineIn(m_headerTimeoutMs);
    }
    if (!isHTTPAddress(url)) {
        failLater(SocketError::AddressNotResolved);
        return;
    }
    m_connection = new HTTPConnection(url, proxyOf(proxyFor(address)), this);
    m_connection->onTraffic = [this] { trafficArrived(); };
    m_connection->onHead = [this] { headArrived(); };
    m_connection->onBody = [this](const QByteArray& data) { bodyArrived(data); };
    m_connection->onComplete = [this] { responseComplete(); };
    m_connection->onFailure = [this](SocketError error) { fail(error); };
    startUntil(m_timeout, m_deadline);
    startUntil(m_headerTimeout, m_headerDeadline);
    if (m_stallTimeoutMs > 0)
        m_stallTimeout.start(m_stallTimeoutMs);
    // The connection must be up before the head can come.
    m_connection->open(std::min(m_deadline, m_headerDeadline));
}

void HTTPSocket::close() {
    m_inLoad = false;
    abandonTransfer();
}

void HTTPSocket::trafficArrived() {
    // The timer may not have had its turn yet when a fast server keeps the socket busy.
    if (m_deadline.hasExpired()) {
        fail(SocketError::LostConnection);
        return;
    }
    if (m_stallTimeoutMs > 0)
        m_stallTimeout.start(m_stallTimeoutMs);
}

void HTTPSocket::headArrived() {
    m_headerTimeout.stop();
    // Nothing of the body is taken when its announced length already gives it away.
    if (exceedsMaximum(m_connection->response().announcedLength())) {
        fail(SocketError::ResponseTooLarge);
        return;
    }
    // Copies: the handler may close the socket, and the connection with it.
    const int status = m_connection->response().status();
    const InternetHeaders headers = m_connection->response().headers();
    raise("HTTPSocket.HeadReceived", onHeadReceived, status, headers);
}

void HTTPSocket::bodyArrived(const QByteArray& data) {
    m_received += data.size();
    if (exceedsMaximum(m_received)) {
        fail(SocketError::ResponseTooLarge);
        return;
    }
    if (m_delivery == BodyDelivery::Whole)
        m_body += data;
    raise("HTTPSocket.ReceiveProgress", onReceiveProgress, m_received,
          m_connection->response().announcedLength(), data);
}

void HTTPSocket::responseComplete() {
    const int status = m_connection->response().status();
    const InternetHeaders headers = m_connection->response().headers();
    const QByteArray body = std::move(m_body);
    const QString address = m_address;
    // The handler may start the next request on this socket: this one is over before it runs.
    abandonTransfer();
    raise("HTTPSocket.PageReceived", onPageReceived, address, status, headers, body);
}

void HTTPSocket::fail(SocketError error) {
    abandonTransfer();
    raise("HTTPSocket.Error", onError, error);
}

void HTTPSocket::failLater(SocketError error) {
    const quint64 request = m_request;
    QTimer::singleShot(0, this, [this, request, error] {
        if (request == m_request)
            dispatch("HTTPSocket: request", [this, error] { fail(error); });
    });
}

void HTTPSocket::abandonTransfer() {
    ++m_request;
    m_timeout.stop();
    m_headerTimeout.stop();
    m_stallTimeout.stop();
    m_body.clear();
    m_received = 0;
    HTTPConnection::abandon(std::exchange(m_connection, nullptr));
}

bool HTTPSocket::exceedsMaximum(qint64 length) const {
    if (m_maximumLength <= 0 || !m_connection)
        return false;
    const qint64 maximum = isRedirect(m_connection->response().status())
                               ? std::max(m_maximumLength, redirectBodyBytes)
                               : m_maximumLength;
    return length > maximum;
}

} // namespace framework
