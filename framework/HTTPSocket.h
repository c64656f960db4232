#pragma once

#include "framework/HTTPProxy.h"
#include "framework/InternetHeaders.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class QUrl;

namespace framework {

class HTTPConnection;

// What a socket reports when a request brings no response. The numbers are the codes that
// messages show the user.
enum class SocketError {
    // The request could not be started.
    DriverError = 100,
    // The connection was refused, dropped or not secured, the response was broken or its head
    // too long, or the transfer ran past a time limit.
    LostConnection = 102,
    // The host or the proxy does not resolve, or the address is not an http or https address.
    AddressNotResolved = 103,
    // The response is longer than the socket's maximum length.
    ResponseTooLarge = 110,
};

// How the body reaches the socket's owner.
enum class BodyDelivery {
    // Kept, and handed over whole with the page (and piece by piece through the progress).
    Whole,
    // Only piece by piece through the progress, as it arrives; the page comes with an empty
    // body, and nothing of the body is kept in memory.
    InPieces,
};

// Whether a response of this status redirects: 300 to 399.
constexpr bool isRedirect(int status) {
    return status >= 300 && status <= 399;
}

// The redirect responses that end a load, counted from its first request: the fifth ends it, so
// four are followed.
constexpr int redirectLimit = 5;

// Whether url is a valid http or https address with a host: the only kind that is requested.
bool isHTTPAddress(const QUrl& url);

// Where a redirect from requestedAddress to location leads: a relative location is resolved
// against the request. Empty when the redirect may not be followed: no location, an address
// that is not http or https, or a step down from https to http.
QString redirectTarget(const QString& requestedAddress, const QString& location);

// An asynchronous HTTP/1.1 client for one request at a time, in the main thread, driven by the
// event loop (HTTPConnection). The response arrives through onPageReceived whatever its status
// (4xx and 5xx too), with its body whole in memory unless the owner asks for it in pieces; a
// redirect is reported there and never followed. The body comes as the server sent it: no
// compression is asked for, and none is undone. A request that brings no response ends in
// onError. A load is a request and the redirects that its owner follows (followRedirect): its
// time limits run from its first request. Every event runs under the framework's dispatch guard.
// The owner of the socket owns it; destroying it, or close(), abandons the transfer under way at
// once, without any further event and without waiting on the network.
class HTTPSocket : public QObject {
    Q_OBJECT
public:
    explicit HTTPSocket(QObject* parent = nullptr);
    ~HTTPSocket() override;

    HTTPSocket(const HTTPSocket&) = delete;
    HTTPSocket& operator=(const HTTPSocket&) = delete;

    // The HTTP proxy of the next request. Without an address the request goes out directly,
    // whatever the system's settings; without a port the proxy's is 8080. An https request goes
    // through a tunnel that the proxy opens (CONNECT).
    virtual void setHTTPProxyAddress(const QString& address);
    virtual void setHTTPProxyPort(int port);
    QString httpProxyAddress() const { return m_proxyAddress; }
    int httpProxyPort() const { return m_proxyPort; }
    // Asked for the proxy of each request as it starts, redirects included, in place of the
    // address and port set above; an empty finder gives them back their say.
    void setProxyFinder(ProxyFinder finder) { m_proxyFinder = std::move(finder); }
    // The proxy that a request of address would go through now.
    HTTPProxy proxyFor(const QString& address) const;

    // Limits of the next load; 0 switches a limit off, which is the default. A request that
    // passes one ends in onError and delivers nothing more.
    // The whole response must have arrived within timeoutMs of the load's first request, however
    // fast or slowly the server sends: traffic never extends it, and redirects never start it
    // again.
    void setTimeoutMs(int timeoutMs) { m_timeoutMs = timeoutMs; }
    // The status line and the header fields of each response must have arrived within
    // headerTimeoutMs of the load's first request; a body then has no time limit of this one.
    virtual void setHeaderTimeoutMs(int headerTimeoutMs) { m_headerTimeoutMs = headerTimeoutMs; }
    // Data must keep arriving: a pause longer than stallTimeoutMs, at any point of the request,
    // ends it. Unlike the other limits, this one holds a body that may take long to its pace.
    virtual void setStallTimeoutMs(int stallTimeoutMs) { m_stallTimeoutMs = stallTimeoutMs; }
    // The body may hold at most maximumLength bytes, counted as they arrive in either delivery;
    // a longer one is cut off as soon as it shows, and what arrived of it is dropped. The maximum
    // is for the page that redirects lead to: a redirect's own body may hold 64 KiB whatever the
    // maximum.
    void setMaximumLength(qint64 maximumLength) { m_maximumLength = maximumLength; }
    // Whole unless set.
    void setBodyDelivery(BodyDelivery delivery) { m_delivery = delivery; }

    // Starts a load: a GET of address, which returns at once; a transfer still under way is
    // abandoned first. Only http and https addresses are requested: anything else ends in
    // onError with AddressNotResolved. The events may come from within the next turn of the
    // event loop.
    virtual void get(const QString& address);
    // A GET of address (a redirect's target) in the load of the request before it, whose time
    // limits go on running; without a load before it, a new one. Goes through get().
    void followRedirect(const QString& address);
    // Abandons the transfer under way; no event of it arrives afterwards.
    virtual void close();
    bool isBusy() const { return m_connection != nullptr; }

    // The head of the response arrived (the status and the header fields), before any of its
    // body: an owner that wants no body of this status closes the socket here, and nothing of
    // the body reaches it. A response whose announced length passes the maximum fails instead.
    std::function<void(int status, const InternetHeaders& headers)> onHeadReceived;
    // The whole response: the requested address, the HTTP status, the headers and the body (empty
    // when it is delivered in pieces).
    std::function<void(const QString& address, int status, const InternetHeaders& headers,
                       const QByteArray& body)>
        onPageReceived;
    // Part of the body arrived: bytes so far, the announced total (-1 when unknown), the new bytes.
    std::function<void(qint64 received, qint64 total, const QByteArray& newData)> onReceiveProgress;
    std::function<void(SocketError error)> onError;

private:
    void headArrived();
    void bodyArrived(const QByteArray& data);
    void responseComplete();
    void trafficArrived();
    void fail(SocketError error);
    void failLater(SocketError error);
    void abandonTransfer();
    bool exceedsMaximum(qint64 length) const;

    HTTPConnection* m_connection = nullptr;
    QString m_address;
    QByteArray m_body;
    qint64 m_received = 0;
    // The ends of the load under way, from its first request.
    QDeadlineTimer m_deadline;
    QDeadlineTimer m_headerDeadline;
    bool m_inLoad = false;
    // Set by followRedirect for the get() that it calls.
    bool m_followingRedirect = false;
    ProxyFinder m_proxyFinder;
    QTimer m_timeout;
    QTimer m_headerTimeout;
    QTimer m_stallTimeout;
    QString m_proxyAddress;
    int m_proxyPort = 0;
    int m_timeoutMs = 0;
    int m_headerTimeoutMs = 0;
    int m_stallTimeoutMs = 0;
    qint64 m_maximumLength = 0;
    BodyDelivery m_delivery = BodyDelivery::Whole;
    // Counts requests, so that an event queued for an abandoned request is recognised.
    quint64 m_request = 0;
};

} // namespace framework
