#pragma once

#include "framework/http/HTTPResponseParser.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <optional>

class QAbstractSocket;

namespace framework {

enum class SocketError;

// One GET on a connection of its own, in the main thread and driven by its events alone: the
// name lookup, the connection to each address of the host in turn until one answers (through an
// HTTP proxy when one is given, tunnelled for https), TLS with the peer verified by its host
// name, the request and the response, which it reads a bounded amount at a time so that no turn
// of the event loop waits long. HTTPSocket makes one per request and owns it until abandon(); it
// keeps the time limits and the length.
class HTTPConnection final : public QObject {
    Q_OBJECT
public:
    struct Proxy {
        // Empty: the request goes out directly.
        QString host;
        quint16 port = 0;
    };

    HTTPConnection(QUrl url, Proxy proxy, QObject* parent);

    // Starts from the next turn of the event loop; every event comes from the event loop. An
    // address that refuses or fails the connection gives way to the next; with a deadline, each
    // address but the last may take only its share of the time left, so that all are tried by it.
    void open(QDeadlineTimer connectDeadline = QDeadlineTimer::Forever);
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
    void resolved(const QStringList& addresses);
    void connectNext();
    void connectTo(const QHostAddress& address, quint16 port);
    void connectionFailed();
    void dropSocket();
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
    QDeadlineTimer m_connectDeadline;
    // The addresses not yet tried, in the order to try them.
    QList<QHostAddress> m_addresses;
    // Ends the try of one address while others wait.
    QTimer m_connectShare;
    QAbstractSocket* m_socket = nullptr;
    HTTPResponseParser m_response;
    std::optional<HTTPResponseParser> m_tunnelResponse;
    // Reads on when a turn left bytes waiting, as no new readyRead would announce them.
    QTimer m_nextTurn;
    bool m_peerClosed = false;
    bool m_abandoned = false;
};

} // namespace framework
