#pragma once

#include "framework/InternetHeaders.h"

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>

class QNetworkReply;

namespace framework {

// What a socket reports when a request brings no response. The numbers are the codes that
// messages show the user.
enum class SocketError {
    // The request could not be started.
    DriverError = 100,
    // The connection was refused, dropped or not secured, or the transfer ran past a time-out.
    LostConnection = 102,
    // The host or the proxy does not resolve, or the address is not an http or https address.
    AddressNotResolved = 103,
    // The response is longer than the socket's maximum length.
    ResponseTooLarge = 110,
};

// Whether a response of this status redirects: 300 to 399.
constexpr bool isRedirect(int status) {
    return status >= 300 && status <= 399;
}

// Where a redirect from requestedAddress to location leads: a relative location is resolved
// against the request. Empty when the redirect may not be followed: no location, an address
// that is not http or https, or a step down from https to http.
QString redirectTarget(const QString& requestedAddress, const QString& location);

// How the body of a response reaches the socket's owner.
enum class BodyDelivery {
    // Whole in memory through onPageReceived, and in pieces through onReceiveProgress as well.
    Whole,
    // Only in pieces through onReceiveProgress: onPageReceived brings an empty body, and the
    // socket keeps nothing of it.
    InPieces,
};

// An asynchronous HTTP client for one request at a time, over Qt Network. The response arrives
// through onPageReceived, whatever its status (4xx and 5xx too), its body as the delivery says
// (whole by default); a redirect is reported there and never followed. A request that brings no
// response ends in onError. Every event runs under the framework's dispatch guard. The owner of the
// socket owns it; destroying it, or close(), abandons the transfer under way without any further
// event.
class HTTPSocket : public QObject {
    Q_OBJECT
public:
    explicit HTTPSocket(QObject* parent = nullptr);
    ~HTTPSocket() override;

    HTTPSocket(const HTTPSocket&) = delete;
    HTTPSocket& operator=(const HTTPSocket&) = delete;

    // The HTTP proxy of the next request. Without an address the request goes out directly,
    // whatever the system's settings; without a port the proxy's is 8080.
    virtual void setHTTPProxyAddress(const QString& address);
    virtual void setHTTPProxyPort(int port);
    QString httpProxyAddress() const { return m_proxyAddress; }
    int httpProxyPort() const { return m_proxyPort; }

    // Limits of the next request; 0 switches a limit off, which is the default. A request that
    // passes one ends in onError and delivers nothing.
    // The whole response must have arrived within timeoutMs of the request.
    void setTimeoutMs(int timeoutMs) { m_timeoutMs = timeoutMs; }
    // Data must keep arriving: a pause longer than stallTimeoutMs ends the request.
    void setStallTimeoutMs(int stallTimeoutMs) { m_stallTimeoutMs = stallTimeoutMs; }
    // The body may hold at most maximumLength bytes; a longer one is cut off as soon as it shows,
    // and what arrived of it is dropped. The maximum is for the page that redirects lead to: a
    // redirect's own body may hold 64 KiB whatever the maximum.
    void setMaximumLength(qint64 maximumLength) { m_maximumLength = maximumLength; }
    // Set before the request; the maximum length counts the bytes received either way.
    void setBodyDelivery(BodyDelivery delivery);

    // Starts a GET of address and returns at once; a transfer still under way is abandoned
    // first. Only http and https addresses are requested: anything else ends in onError with
    // AddressNotResolved. The events may come from within the next turn of the event loop.
    virtual void get(const QString& address);
    // Abandons the transfer under way; no event of it arrives afterwards.
    virtual void close();
    bool isBusy() const;

    // The whole response: the requested address, the HTTP status, the headers and the body.
    std::function<void(const QString& address, int status, const InternetHeaders& headers,
                       const QByteArray& body)>
        onPageReceived;
    // Part of the body arrived: bytes so far, the announced total (-1 when unknown), the new bytes.
    std::function<void(qint64 received, qint64 total, const QByteArray& newData)> onReceiveProgress;
    std::function<void(SocketError error)> onError;

private:
    void readAvailable();
    void finishReply();
    void fail(SocketError error);
    void failLater(SocketError error);
    void abandonTransfer();
    bool exceedsMaximum(qint64 length) const;
    qint64 announcedLength() const;

    QNetworkAccessManager m_manager;
    QPointer<QNetworkReply> m_reply;
    QString m_address;
    QByteArray m_body;
    qint64 m_received = 0;
    BodyDelivery m_bodyDelivery = BodyDelivery::Whole;
    QTimer m_timeout;
    QTimer m_stallTimeout;
    QString m_proxyAddress;
    int m_proxyPort = 0;
    int m_timeoutMs = 0;
    int m_stallTimeoutMs = 0;
    qint64 m_maximumLength = 0;
    // Counts requests, so that an event queued for an abandoned request is recognised.
    quint64 m_request = 0;
};

} // namespace framework
