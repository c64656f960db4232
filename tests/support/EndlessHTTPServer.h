#pragma once

#include <QString>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <utility>

namespace testing_support {

// An HTTP server on 127.0.0.1 whose answer to its first request never ends. It runs on a thread of
// its own, so that it keeps sending while the test's main thread is busy, and it counts what the
// client's side of the connection took. The server's own send buffer is small, so that the count
// is close to what reached the client.
class EndlessHTTPServer final {
public:
    enum class Framing {
        // Chunks of a chunked body, without end.
        Chunked,
        // No length and no chunks: the body would end when the server closes the connection.
        UntilClosed,
        // A status line, then header lines of 1,000 bytes without end.
        Head,
        // "100 Continue" responses without end, never the final one.
        Continues,
        // A chunked body whose first chunk-size line never ends.
        ChunkSizeLine,
    };

    // pauseMs: the wait before each piece of the endless part; 0 sends as fast as the client takes.
    explicit EndlessHTTPServer(Framing framing, int pauseMs = 0)
        : m_framing(framing), m_pauseMs(pauseMs) {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof(address);
        if (m_listener < 0 ||
            ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
            ::listen(m_listener, 1) != 0 ||
            ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            return;
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }

    ~EndlessHTTPServer() {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_listener >= 0)
            ::close(m_listener);
    }

    EndlessHTTPServer(const EndlessHTTPServer&) = delete;
    EndlessHTTPServer& operator=(const EndlessHTTPServer&) = delete;

    // "http://127.0.0.1:<port>" + path; the empty text when the server could not listen.
    QString address(const QString& path) const {
        return m_port == 0 ? QString()
                           : QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path);
    }

    // Bytes of the endless part (the body, or the head for the framings that never end it) that
    // the connection took so far.
    qint64 bodyBytesSent() const { return m_sent; }
    // Whether the client has closed the connection.
    bool dropped() const { return m_dropped; }
    // How long the connection has taken nothing, in milliseconds; 0 before the answer starts.
    qint64 stalledMs() const {
        const qint64 last = m_lastSendMs;
        return last == 0 ? 0 : nowMs() - last;
    }

private:
    static qint64 nowMs() {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

    // Waits for events on descriptor until they come or the server stops.
    bool waitFor(int descriptor, short events) const {
        pollfd entry{descriptor, events, 0};
        while (!m_stop) {
            const int ready = ::poll(&entry, 1, 20);
            if (ready > 0)
                return true;
            if (ready < 0)
                return false;
        }
        return false;
    }

    // Sends all of data; false once the client is gone or the server stops.
    bool sendAll(int connection, const std::string& data) {
        std::size_t done = 0;
        while (done < data.size()) {
            if (!waitFor(connection, POLLOUT))
                return false;
            const ssize_t sent =
                ::send(connection, data.data() + done, data.size() - done, MSG_NOSIGNAL);
            if (sent <= 0)
                return false;
            done += std::size_t(sent);
            m_lastSendMs = nowMs();
        }
        return true;
    }

    // What goes before the endless part, and the piece that then repeats.
    std::pair<std::string, std::string> script() const {
        const std::string ok = "HTTP/1.1 200 OK\r\nContent-Type: application/rss+xml\r\n";
        const std::string chunkedHead = ok + "Transfer-Encoding: chunked\r\n\r\n";
        const std::string piece(16 * 1024, 'x');
        switch (m_framing) {
        case Framing::Chunked:
            return {chunkedHead, "4000\r\n" + piece + "\r\n"};
        case Framing::UntilClosed:
            return {ok + "Connection: close\r\n\r\n", piece};
        case Framing::Head:
            return {ok, "X-Filler: " + std::string(988, 'h') + "\r\n"};
        case Framing::Continues:
            return {{}, "HTTP/1.1 100 Continue\r\n\r\n"};
        case Framing::ChunkSizeLine:
            return {chunkedHead + "4000;", std::string(1000, 'e')};
        }
        return {};
    }

    void serve() {
        if (!waitFor(m_listener, POLLIN))
            return;
        const int connection = ::accept(m_listener, nullptr, nullptr);
        if (connection < 0)
            return;
        const int sendBuffer = 16 * 1024;
        ::setsockopt(connection, SOL_SOCKET, SO_SNDBUF, &sendBuffer, sizeof(sendBuffer));
        std::string request;
        char buffer[4096];
        while (request.find("\r\n\r\n") == std::string::npos && waitFor(connection, POLLIN)) {
            const ssize_t received = ::recv(connection, buffer, sizeof(buffer), 0);
            if (received <= 0)
                break;
            request.append(buffer, std::size_t(received));
        }
        const auto [head, piece] = script();
        if (sendAll(connection, head)) {
            while (pause() && sendAll(connection, piece))
                m_sent += qint64(piece.size());
        }
        m_dropped = !m_stop;
        ::close(connection);
    }

    // Waits pauseMs unless the server stops meanwhile; false when it stops.
    bool pause() const {
        for (int waited = 0; waited < m_pauseMs && !m_stop; waited += 5)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return !m_stop;
    }

    Framing m_framing;
    int m_pauseMs = 0;
    int m_listener = -1;
    quint16 m_port = 0;
    std::thread m_thread;
    std::atomic<bool> m_stop = false;
    std::atomic<bool> m_dropped = false;
    std::atomic<qint64> m_sent = 0;
    std::atomic<qint64> m_lastSendMs = 0;
};

} // namespace testing_support
