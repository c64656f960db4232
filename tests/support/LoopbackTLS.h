#pragma once

#include <QByteArray>
#include <QFile>
#include <QHostAddress>
#include <QList>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>
#include <utility>

namespace testing_support {

// The files of a test authority that no system trusts, and of a certificate for "localhost" that
// it signed, in folder.
inline QByteArray tlsFile(const QString& folder, const char* name) {
    QFile file(folder + u'/' + QString::fromLatin1(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline QSslCertificate testAuthority(const QString& folder) {
    return QSslCertificate(tlsFile(folder, "loopback-authority.pem"));
}

// An HTTPS server on 127.0.0.1 for tests, run by the test's own event loop, with the certificate
// for "localhost". It answers every request with body and closes the connection.
class LoopbackHTTPSServer final {
public:
    LoopbackHTTPSServer(const QString& folder, QByteArray body) : m_body(std::move(body)) {
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificate(QSslCertificate(tlsFile(folder, "localhost.pem")));
        configuration.setPrivateKey(QSslKey(tlsFile(folder, "localhost.key"), QSsl::Ec));
        configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
        m_server.setSslConfiguration(configuration);
        // A connection is pending only once its handshake is over.
        QObject::connect(&m_server, &QTcpServer::pendingConnectionAvailable, [this] { accept(); });
        m_server.listen(QHostAddress::LocalHost, 0);
    }

    quint16 port() const { return m_server.serverPort(); }
    // The request lines of the requests it answered.
    const QList<QByteArray>& requests() const { return m_requests; }

private:
    void accept() {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            auto received = std::make_shared<QByteArray>();
            QObject::connect(socket, &QIODevice::readyRead, socket, [this, socket, received] {
                *received += socket->readAll();
                if (!received->contains("\r\n\r\n"))
                    return;
                m_requests.append(received->left(received->indexOf("\r\n")));
                socket->write("HTTP/1.1 200 OK\r\nContent-Length: " +
                              QByteArray::number(m_body.size()) + "\r\n\r\n" + m_body);
                socket->disconnectFromHost();
            });
            QObject::connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
        }
    }

    QSslServer m_server;
    QByteArray m_body;
    QList<QByteArray> m_requests;
};

// An HTTP proxy on 127.0.0.1 that opens tunnels (CONNECT) to ports of 127.0.0.1, whatever host the
// request names, and refuses anything else. Given a refusal, it answers every CONNECT with it
// instead, keeps the connection open as a proxy that waits for credentials does, and keeps what
// the client sends after its request.
class TunnelProxy final {
public:
    explicit TunnelProxy(QByteArray refusal = {}) : m_refusal(std::move(refusal)) {
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] { accept(); });
        m_server.listen(QHostAddress::LocalHost, 0);
    }

    quint16 port() const { return m_server.serverPort(); }
    // The request lines it was sent.
    const QList<QByteArray>& requests() const { return m_requests; }
    // What came after the head of a refused request.
    const QByteArray& sentAfterRefusal() const { return m_afterRefusal; }

private:
    void accept() {
        while (QTcpSocket* client = m_server.nextPendingConnection()) {
            auto received = std::make_shared<QByteArray>();
            QObject::connect(client, &QIODevice::readyRead, client, [this, client, received] {
                *received += client->readAll();
                const qsizetype end = received->indexOf("\r\n\r\n");
                if (end < 0)
                    return;
                QObject::disconnect(client, &QIODevice::readyRead, nullptr, nullptr);
                const QByteArray requestLine = received->left(received->indexOf("\r\n"));
                m_requests.append(requestLine);
                if (!m_refusal.isEmpty()) {
                    refuse(client, received->mid(end + 4));
                    return;
                }
                const QList<QByteArray> parts = requestLine.split(' ');
                if (parts.size() != 3 || parts[0] != "CONNECT") {
                    client->write("HTTP/1.1 405 Method Not Allowed\r\nContent-Length: 0\r\n\r\n");
                    client->disconnectFromHost();
                    return;
                }
                relay(client,
                      static_cast<quint16>(parts[1].mid(parts[1].lastIndexOf(':') + 1).toUInt()));
            });
            QObject::connect(client, &QAbstractSocket::disconnected, client, &QObject::deleteLater);
        }
    }

    void refuse(QTcpSocket* client, const QByteArray& early) {
        m_afterRefusal += early;
        client->write(m_refusal);
        QObject::connect(client, &QIODevice::readyRead, client,
                         [this, client] { m_afterRefusal += client->readAll(); });
    }

    static void relay(QTcpSocket* client, quint16 port) {
        auto* server = new QTcpSocket(client);
        QObject::connect(server, &QAbstractSocket::connected, client, [client] {
            client->write("HTTP/1.1 200 Connection established\r\n\r\n");
        });
        QObject::connect(server, &QIODevice::readyRead, client,
                         [client, server] { client->write(server->readAll()); });
        QObject::connect(client, &QIODevice::readyRead, server,
                         [client, server] { server->write(client->readAll()); });
        QObject::connect(server, &QAbstractSocket::disconnected, client,
                         [client] { client->disconnectFromHost(); });
        QObject::connect(client, &QAbstractSocket::disconnected, server,
                         [server] { server->abort(); });
        server->connectToHost(QHostAddress::LocalHost, port);
    }

    QTcpServer m_server;
    QByteArray m_refusal;
    QList<QByteArray> m_requests;
    QByteArray m_afterRefusal;
};

} // namespace testing_support
