#pragma once

#include "framework/HTTPResponseParser.h"

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <optional>

class QAbstractSocket;

namespace framework {

enum class SocketError;

// One GET on a connection of its own, in the main thread and driven by its events alone: the
// name lookup, the connection (through an HTTP proxy when one is given, tunnelled for https),
// TLS with the peer verified by its host name, the request and the response, which it reads a
// bounded amount at a time so that no turn of the event loop waits long. HTTPSocket makes one per
// request and owns it until abandon(); it keeps the time limits and the length.
class HTTPConnection final : public QObject {
    Q_OBJECT
public:
    struct Proxy {
        // Empty: the request goes out directly.
        QString host;
        quint16 port = 0;
    };

    HTTPConnection(QUrl url, Proxy proxy, QObject* parent);

    // Starts from the next turn of the event loop; every event comes from the event loop.
    void open();
    // Closes the connection at once; none of its events comes afterwards, and the object goes
    // from the event loop (or with the application), never from within one of its own events.
    static void abandon(HTTPConnection* connection);

    // What has arrived of the response.
    const HTTPResponseParser& response() const { return m_response; }

    // Bytes arrived, of any part of the exchange.
    std::function<void()> onTraffic;
    // The head of the final response is complete: status, headers and announced length are set.
    std::function<void()> onHead;
    std::function<void(const QByteArray& data)> onBody;
    std::function<void()> onComplete;
    std::function<void(SocketError error)> onFailure;

private:
    enum class Phase { Resolving, Connecting, Tunnel, Handshake, Response, Over };

    bool isSecure() const;
    bool usesProxy() const { return !m_proxy.host.isEmpty(); }
    void start();
    void resolved(const QString& address);
    void connectTo(const QHostAddress& address, quint16 port);
    void connected();
    void startEncryption();
    void sendRequest();
    void readTurn();
    void readTunnel(const QByteArray& data);
    void readResponse(const QByteArray& data);
    void peerClosed();
    void endOfStream();
    void finish();
    void fail(SocketError error);
    void close();
    template <class Handler, class... Arguments>
    void report(const Handler& handler, Arguments&&... arguments);

    QUrl m_url;
    Proxy m_proxy;
    Phase m_phase = Phase::Resolving;
    QAbstractSocket* m_socket = nullptr;
    HTTPResponseParser m_response;
    std::optional<HTTPResponseParser> m_tunnelResponse;
    // Reads on when a turn left bytes waiting, as no new readyRead would announce them.
    QTimer m_nextTurn;
    bool m_peerClosed = false;
    bool m_abandoned = false;
};

} // namespace framework
