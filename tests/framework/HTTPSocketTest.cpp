#include "framework/HTTPSocket.h"

#include "framework/http/HTTPResponseParser.h"
#include "framework/NameResolution.h"
#include "support/EndlessHTTPServer.h"
#include "support/LoopbackHTTPServer.h"
#include "support/LoopbackTLS.h"
#include "support/QtPrinting.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSslConfiguration>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

using framework::HTTPResponseParser;
using testing_support::EndlessHTTPServer;
using testing_support::HTTPReply;
using testing_support::LoopbackHTTPServer;
using testing_support::waitFor;

namespace {

struct Page {
    QString address;
    int status = 0;
    framework::InternetHeaders headers;
    QByteArray body;
};

// Keeps every event of one socket.
class HTTPSocketTest : public ::testing::Test {
protected:
    void SetUp() override {
        socket.onPageReceived = [this](const QString& address, int status,
                                       const framework::InternetHeaders& headers,
                                       const QByteArray& body) {
            pages.append({address, status, headers, body});
            if (followsRedirects && framework::isRedirect(status)) {
                const QString target =
                    framework::redirectTarget(address, headers.value(QStringLiteral("Location")));
                if (!target.isEmpty())
                    socket.followRedirect(target);
            }
        };
        socket.onError = [this](framework::SocketError error) { errors.append(error); };
        socket.onReceiveProgress = [this](qint64 received, qint64 total, const QByteArray& data) {
            progress.append({received, total});
            progressData += data;
        };
    }

    bool ended() const { return !pages.isEmpty() || !errors.isEmpty(); }

    // Fetches path from the server and waits for the page.
    Page fetch(const QString& path) { return fetchAddress(server.address(path)); }

    // Fetches address and waits for the page.
    Page fetchAddress(const QString& address) {
        pages.clear();
        errors.clear();
        socket.get(address);
        EXPECT_TRUE(waitFor([this] { return ended(); }, 5000));
        EXPECT_TRUE(errors.isEmpty());
        return pages.value(0);
    }

    // Fetches address and waits for the error, at most waitMs.
    std::optional<framework::SocketError> failure(const QString& address, int waitMs = 5000) {
        pages.clear();
        errors.clear();
        socket.get(address);
        EXPECT_TRUE(waitFor([this] { return ended(); }, waitMs));
        EXPECT_TRUE(pages.isEmpty());
        return errors.isEmpty() ? std::nullopt : std::optional(errors.first());
    }

    // Whether the owner follows the redirects that arrive, as the program's owners do.
    bool followsRedirects = false;
    LoopbackHTTPServer server;
    framework::HTTPSocket socket;
    QList<Page> pages;
    QList<framework::SocketError> errors;
    QList<QPair<qint64, qint64>> progress;
    QByteArray progressData;
};

// A listener on address and port whose queue is full, so that the system drops every further
// connection request unanswered, as it does for a host that is down: the client waits.
class UnansweredAddress final {
public:
    UnansweredAddress(const char* address, quint16 port) {
        sockaddr_in where{};
        where.sin_family = AF_INET;
        where.sin_port = htons(port);
        if (::inet_pton(AF_INET, address, &where.sin_addr) != 1)
            return;
        const auto* at = reinterpret_cast<const sockaddr*>(&where);
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        if (m_listener < 0 || ::bind(m_listener, at, sizeof(where)) != 0 ||
            ::listen(m_listener, 0) != 0)
            return;
        m_filler = ::socket(AF_INET, SOCK_STREAM, 0);
        m_ready = m_filler >= 0 && ::connect(m_filler, at, sizeof(where)) == 0;
    }
    ~UnansweredAddress() {
        for (const int descriptor : {m_filler, m_listener}) {
            if (descriptor >= 0)
                ::close(descriptor);
        }
    }
    UnansweredAddress(const UnansweredAddress&) = delete;
    UnansweredAddress& operator=(const UnansweredAddress&) = delete;

    bool isReady() const { return m_ready; }

private:
    int m_listener = -1;
    int m_filler = -1;
    bool m_ready = false;
};

QByteArray bytesOfEveryValue(int length) {
    QByteArray bytes;
    for (int index = 0; index < length; ++index)
        bytes += static_cast<char>(index % 256);
    return bytes;
}

} // namespace

TEST_F(HTTPSocketTest, EveryResponseArrivesAsAPageWithItsStatusHeadersAndBody) {
    const int statuses[] = {200, 204, 301, 304, 399, 400, 401, 404, 407, 418, 500, 503};
    const QByteArray body = bytesOfEveryValue(300);
    for (const int status : statuses) {
        HTTPReply reply = status == 204 || status == 304 ? HTTPReply::withStatus(status)
                                                         : HTTPReply::withStatus(status, body);
        reply.addHeader("Location", "/elsewhere");
        reply.addHeader("X-Checksum", "abc");
        server.setReply(QStringLiteral("/page"), reply);
        const Page page = fetch(QStringLiteral("/page"));
        EXPECT_EQ(page.status, status);
        EXPECT_EQ(page.address, server.address(QStringLiteral("/page")));
        EXPECT_EQ(page.headers.value(QStringLiteral("location")), QStringLiteral("/elsewhere"));
        EXPECT_EQ(page.headers.value(QStringLiteral("X-CHECKSUM")), QStringLiteral("abc"));
        EXPECT_EQ(page.headers.value(QStringLiteral("X-Missing")), QString());
        EXPECT_EQ(page.body, reply.body) << status;
    }
    // A redirect is reported, never followed.
    for (const auto& request : server.requests())
        EXPECT_EQ(request.path(), QStringLiteral("/page"));
}

TEST_F(HTTPSocketTest, ARequestThatBringsNoResponseEndsInAnErrorCode) {
    const QString refused = testing_support::refusedAddress(QStringLiteral("/"));
    ASSERT_FALSE(refused.isEmpty());
    HTTPReply cutShort = HTTPReply::ok("only part");
    cutShort.announcedLength = 1000;
    server.setReply(QStringLiteral("/cut"), cutShort);

    EXPECT_EQ(failure(refused), framework::SocketError::LostConnection);
    EXPECT_EQ(failure(server.address(QStringLiteral("/cut"))),
              framework::SocketError::LostConnection);
    for (const char* address : {"ftp://127.0.0.1/file", "file:///etc/passwd", "no address", "",
                                "http:///path", "http://exa mple.org/"}) {
        EXPECT_EQ(failure(QString::fromLatin1(address)), framework::SocketError::AddressNotResolved)
            << address;
    }
}

TEST_F(HTTPSocketTest, EveryEventArrivesFromTheEventLoopNeverDuringGet) {
    server.setReply(QStringLiteral("/feed"), HTTPReply::ok("feed"));
    socket.get(QStringLiteral("not an address"));
    socket.get(server.address(QStringLiteral("/feed")));
    EXPECT_FALSE(ended());
    ASSERT_TRUE(waitFor([this] { return ended(); }));
    QCoreApplication::processEvents();
    // The first request was abandoned by the second, so its error never came.
    EXPECT_TRUE(errors.isEmpty());
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(pages.first().body, QByteArray("feed"));
}

TEST_F(HTTPSocketTest, AProxyGetsTheRequestInAbsoluteForm) {
    server.setReply(QStringLiteral("/Updates/feed.xml"), HTTPReply::ok("through the proxy"));
    socket.setHTTPProxyAddress(QStringLiteral("127.0.0.1"));
    socket.setHTTPProxyPort(server.port());
    socket.get(QStringLiteral("http://updates.example/Updates/feed.xml"));
    ASSERT_TRUE(waitFor([this] { return ended(); }));
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(pages.first().body, QByteArray("through the proxy"));
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests().first().target,
              QByteArray("http://updates.example/Updates/feed.xml"));
}

TEST_F(HTTPSocketTest, WithoutAProxyAddressTheRequestGoesOutDirectly) {
    qputenv("http_proxy", "http://127.0.0.1:9");
    server.setReply(QStringLiteral("/feed"), HTTPReply::ok("direct"));
    const Page page = fetch(QStringLiteral("/feed"));
    qunsetenv("http_proxy");
    EXPECT_EQ(page.body, QByteArray("direct"));
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests().first().target, QByteArray("/feed"));
}

// Each request asks the owner's finder for its own proxy, a redirect's too; without one it goes
// out directly, whatever proxy the request before it took or the socket was given.
TEST_F(HTTPSocketTest, EveryRequestGoesThroughTheProxyThatTheFinderGivesItsAddress) {
    LoopbackHTTPServer proxy;
    proxy.setReply(QStringLiteral("/moved"),
                   HTTPReply::redirect(302, server.address(QStringLiteral("/feed")).toLatin1()));
    server.setReply(QStringLiteral("/feed"), HTTPReply::ok("direct"));
    const QString first = QStringLiteral("http://updates.example/moved");
    socket.setHTTPProxyAddress(QStringLiteral("127.0.0.1"));
    socket.setHTTPProxyPort(proxy.port());
    QStringList asked;
    socket.setProxyFinder([&](const QString& address) {
        asked << address;
        return address == first ? framework::HTTPProxy{QStringLiteral("127.0.0.1"), proxy.port()}
                                : framework::HTTPProxy{};
    });
    followsRedirects = true;
    socket.get(first);
    ASSERT_TRUE(waitFor([this] { return pages.size() == 2 || !errors.isEmpty(); }));
    EXPECT_EQ(pages.last().body, QByteArray("direct"));
    EXPECT_EQ(asked, (QStringList{first, server.address(QStringLiteral("/feed"))}));
    ASSERT_EQ(proxy.requests().size(), 1);
    EXPECT_EQ(proxy.requests().first().target, first.toLatin1());
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests().first().target, QByteArray("/feed"));
}

// A host may have several addresses: each is tried in turn, in the resolver's order, until one
// answers; one that refuses gives way at once, and one that never answers after its share of the
// time limit, so that the next is tried within it.
TEST_F(HTTPSocketTest, EachAddressOfTheHostIsTriedInTurnWithinTheTimeLimit) {
    server.setReply(QStringLiteral("/feed"), HTTPReply::ok("feed"));
    const QString address = QStringLiteral("http://updates.example:%1/feed").arg(server.port());
    // Only 127.0.0.1 listens on the server's port.
    QStringList resolved;
    framework::setNameListResolver(
        [&](const QString&, const framework::AddressListAnswer& answer) { answer(resolved); });
    resolved = {"127.0.0.2", "127.0.0.3", "127.0.0.1"};
    EXPECT_EQ(fetchAddress(address).body, QByteArray("feed"));
    resolved = {"127.0.0.2", "127.0.0.3"};
    EXPECT_EQ(failure(address), framework::SocketError::LostConnection);

    const UnansweredAddress down("127.0.0.4", server.port());
    ASSERT_TRUE(down.isReady());
    constexpr int timeLimitMs = 2000;
    socket.setTimeoutMs(timeLimitMs);
    resolved = {"127.0.0.4", "127.0.0.1"};
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(fetchAddress(address).body, QByteArray("feed"));
    // Half the time limit for each of the two addresses.
    EXPECT_GE(clock.elapsed(), timeLimitMs / 2 * 9 / 10);
    EXPECT_EQ(server.requests().size(), 2);
}

TEST_F(HTTPSocketTest, ProgressReportsEveryPieceAndTheAnnouncedTotal) {
    HTTPReply slow = HTTPReply::ok(bytesOfEveryValue(4000), "application/octet-stream");
    slow.pieceBytes = 1000;
    slow.pauseMs = 20;
    server.setReply(QStringLiteral("/installer"), slow);
    const Page page = fetch(QStringLiteral("/installer"));
    EXPECT_EQ(page.body, slow.body);
    EXPECT_EQ(progressData, slow.body);
    ASSERT_GE(progress.size(), 2);
    EXPECT_EQ(progress.last(), (QPair<qint64, qint64>{4000, 4000}));

    progress.clear();
    slow.announceLength = false;
    server.setReply(QStringLiteral("/installer"), slow);
    fetch(QStringLiteral("/installer"));
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.last(), (QPair<qint64, qint64>{4000, -1}));
}

TEST_F(HTTPSocketTest, CloseAbandonsTheTransferWithoutAnyLaterEvent) {
    HTTPReply slow = HTTPReply::ok(QByteArray(2000, 'x'));
    slow.pieceBytes = 100;
    slow.pauseMs = 30;
    server.setReply(QStringLiteral("/slow"), slow);
    socket.onReceiveProgress = [this](qint64, qint64, const QByteArray&) {
        progress.append({0, 0});
        socket.close();
    };
    socket.get(server.address(QStringLiteral("/slow")));
    ASSERT_TRUE(waitFor([this] { return !progress.isEmpty(); }));
    EXPECT_FALSE(socket.isBusy());
    // Once the server has seen the connection go, no byte of it can still arrive.
    EXPECT_TRUE(waitFor([this] { return server.abandonedReplies() == 1; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(progress.size(), 1);
    EXPECT_FALSE(ended());
}

// The owner learns the status before any of the body, and a socket closed there takes none of it.
TEST_F(HTTPSocketTest, TheHeadArrivesBeforeTheBodyAndClosingThereTakesNoneOfIt) {
    HTTPReply slow = HTTPReply::withStatus(404, QByteArray(2000, 'x'));
    slow.addHeader("X-Reason", "gone");
    slow.pieceBytes = 100;
    slow.pauseMs = 30;
    server.setReply(QStringLiteral("/slow"), slow);
    QList<int> heads;
    qsizetype progressAtHead = -1;
    socket.onHeadReceived = [&](int status, const framework::InternetHeaders& headers) {
        heads << status;
        progressAtHead = progress.size();
        EXPECT_EQ(headers.value(QStringLiteral("X-Reason")), QStringLiteral("gone"));
    };
    EXPECT_EQ(fetch(QStringLiteral("/slow")).body, slow.body);
    EXPECT_EQ(heads, QList<int>{404});
    EXPECT_EQ(progressAtHead, 0);

    progress.clear();
    pages.clear();
    socket.onHeadReceived = [&](int status, const framework::InternetHeaders&) {
        heads << status;
        socket.close();
    };
    socket.get(server.address(QStringLiteral("/slow")));
    EXPECT_TRUE(waitFor([this] { return server.abandonedReplies() == 1; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(heads, (QList<int>{404, 404}));
    EXPECT_TRUE(progress.isEmpty());
    EXPECT_FALSE(ended());
}

TEST_F(HTTPSocketTest, AResponseLongerThanTheMaximumIsCutOff) {
    socket.setMaximumLength(1000);
    HTTPReply announced = HTTPReply::ok(QByteArray(1001, 'a'));
    HTTPReply unannounced = announced;
    unannounced.announceLength = false;
    HTTPReply exact = HTTPReply::ok(QByteArray(1000, 'a'));
    exact.announceLength = false;
    server.setReply(QStringLiteral("/announced"), announced);
    server.setReply(QStringLiteral("/unannounced"), unannounced);
    server.setReply(QStringLiteral("/exact"), exact);

    EXPECT_EQ(failure(server.address(QStringLiteral("/announced"))),
              framework::SocketError::ResponseTooLarge);
    // Nothing of the body was taken before the announced length gave it away.
    EXPECT_TRUE(progressData.isEmpty());
    EXPECT_EQ(failure(server.address(QStringLiteral("/unannounced"))),
              framework::SocketError::ResponseTooLarge);
    EXPECT_EQ(fetch(QStringLiteral("/exact")).body, exact.body);
}

// The program's main thread may be busy for a while after a request starts, as it is at start-up:
// what the server sends meanwhile must not pile up past the maximum.
TEST_F(HTTPSocketTest, AnEndlessBodyIsCutOffNearTheMaximumWhileTheOwnerIsBusy) {
    constexpr qint64 maximum = 1024 * 1024;
    constexpr qint64 aFewMaxima = 8 * maximum;
    for (const EndlessHTTPServer::Framing framing :
         {EndlessHTTPServer::Framing::Chunked, EndlessHTTPServer::Framing::UntilClosed}) {
        EndlessHTTPServer endless(framing);
        ASSERT_FALSE(endless.address(QStringLiteral("/feed")).isEmpty());
        errors.clear();
        progressData.clear();
        socket.setMaximumLength(maximum);
        socket.get(endless.address(QStringLiteral("/feed")));
        ASSERT_TRUE(waitFor([&] { return endless.bodyBytesSent() > 0; }, 5000));
        // Busy, without a turn of the event loop, until the server can send no more or has sent
        // far too much.
        QElapsedTimer busy;
        busy.start();
        while (busy.elapsed() < 20000 && endless.bodyBytesSent() < 8 * aFewMaxima &&
               endless.stalledMs() < 300) {
        }
        ASSERT_TRUE(waitFor([this] { return ended(); }, 10000));
        EXPECT_EQ(errors, QList{framework::SocketError::ResponseTooLarge});
        EXPECT_TRUE(pages.isEmpty());
        EXPECT_LE(progressData.size(), maximum);
        EXPECT_TRUE(waitFor([&] { return endless.dropped(); }));
        // What the request holds meanwhile is measured by bopplet_hostile_input_bench.
        EXPECT_LT(endless.bodyBytesSent(), aFewMaxima) << int(framing);
    }
}

// The socket holds at most 64 KiB that the owner has not had, and hands on at most that much a
// turn of the event loop, also when the system took in megabytes for it while the main thread
// was busy (as over a fast network, whose receive buffers grow large): the rest waits in the
// system, and the server waits for room.
TEST_F(HTTPSocketTest, ReadsAtMost64KiBAheadOfTheOwnerAndATurn) {
    constexpr qint64 bound = 64 * 1024;
    EndlessHTTPServer endless(EndlessHTTPServer::Framing::UntilClosed);
    socket.setBodyDelivery(framework::BodyDelivery::InPieces);
    QAbstractSocket* connection = nullptr;
    qint64 received = 0;
    qint64 largestPiece = 0;
    qint64 mostHeld = 0;
    socket.onReceiveProgress = [&](qint64 total, qint64, const QByteArray& data) {
        received = total;
        largestPiece = std::max<qint64>(largestPiece, data.size());
        if (connection)
            mostHeld = std::max(mostHeld, connection->bytesAvailable());
    };
    socket.get(endless.address(QStringLiteral("/installer")));
    ASSERT_TRUE(waitFor([&] { return received > 0; }, 5000));
    connection = socket.findChild<QAbstractSocket*>();
    ASSERT_NE(connection, nullptr);
    connection->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 64 * bound);
    const qint64 receivedBeforeBusy = received;
    QElapsedTimer busy;
    busy.start();
    while (busy.elapsed() < 10000 && endless.stalledMs() < 300 &&
           endless.bodyBytesSent() - receivedBeforeBusy < 16 * bound) {
    }
    const qint64 sent = endless.bodyBytesSent();
    EXPECT_TRUE(waitFor([&] { return received >= sent; }, 10000));
    socket.close();
    // The system took in more than the socket may hold while the main thread was busy (a system
    // whose receive buffers stay small holds a few times the bound).
    EXPECT_GT(sent - receivedBeforeBusy, 2 * bound);
    EXPECT_LE(largestPiece, bound);
    EXPECT_LE(mostHeld, bound);
}

TEST_F(HTTPSocketTest, ATransferPastItsTimeOutFails) {
    HTTPReply trickle = HTTPReply::ok(QByteArray(20, 't'));
    trickle.pieceBytes = 1;
    trickle.pauseMs = 40;
    server.setReply(QStringLiteral("/trickle"), trickle);
    HTTPReply stalled = HTTPReply::ok("late");
    stalled.pauseMs = 3000;
    server.setReply(QStringLiteral("/stalled"), stalled);

    // Data keeps coming, but the whole does not arrive in time.
    socket.setTimeoutMs(300);
    EXPECT_EQ(failure(server.address(QStringLiteral("/trickle"))),
              framework::SocketError::LostConnection);
    socket.setTimeoutMs(0);
    socket.setStallTimeoutMs(1000);
    EXPECT_EQ(failure(server.address(QStringLiteral("/stalled"))),
              framework::SocketError::LostConnection);
    // Steady data never stalls, however long the whole takes.
    EXPECT_EQ(fetch(QStringLiteral("/trickle")).body, trickle.body);
}

// A server that sends a head without end, as fast as the client takes it, is cut off at the head's
// bound, long before the feed's time limit, and the connection is closed: the server sees it go.
TEST_F(HTTPSocketTest, AnEndlessHeadEndsWithinTheTimeLimitHoweverFastItComes) {
    for (const auto framing :
         {EndlessHTTPServer::Framing::Head, EndlessHTTPServer::Framing::Continues,
          EndlessHTTPServer::Framing::ChunkSizeLine}) {
        EndlessHTTPServer endless(framing);
        socket.setTimeoutMs(30000);
        EXPECT_EQ(failure(endless.address(QStringLiteral("/feed"))),
                  framework::SocketError::LostConnection)
            << int(framing);
        EXPECT_TRUE(waitFor([&] { return endless.dropped(); }, 5000)) << int(framing);
        EXPECT_LT(endless.bodyBytesSent(), 4 * 1024 * 1024) << int(framing);
    }
}

// The time limit is a deadline from the request: a body that never ends, at full speed, and a head
// that trickles within its bound never extend it.
TEST_F(HTTPSocketTest, TheTimeLimitHoldsHoweverTheServerSends) {
    const struct {
        const char* name;
        EndlessHTTPServer::Framing framing;
        int pauseMs;
    } cases[] = {{"endless body at full speed", EndlessHTTPServer::Framing::UntilClosed, 0},
                 {"head trickling", EndlessHTTPServer::Framing::Head, 20}};
    constexpr int timeLimitMs = 500;
    for (const auto& test : cases) {
        EndlessHTTPServer endless(test.framing, test.pauseMs);
        socket.setTimeoutMs(timeLimitMs);
        socket.setBodyDelivery(framework::BodyDelivery::InPieces);
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(failure(endless.address(QStringLiteral("/feed"))),
                  framework::SocketError::LostConnection)
            << test.name;
        // A coarse timer may fire a little early, never much.
        EXPECT_GE(clock.elapsed(), timeLimitMs * 9 / 10) << test.name;
        EXPECT_TRUE(waitFor([&] { return endless.dropped(); }, 5000)) << test.name;
    }
}

TEST_F(HTTPSocketTest, AHeadPastItsBoundFailsLikeABrokenResponse) {
    const auto withHeaderLines = [](int lines) {
        HTTPReply reply = HTTPReply::ok("feed");
        for (int line = 0; line < lines; ++line)
            reply.addHeader("X-Filler-" + QByteArray::number(line), QByteArray(1000, 'f'));
        return reply;
    };
    server.setReply(QStringLiteral("/within"), withHeaderLines(60));
    server.setReply(QStringLiteral("/past"), withHeaderLines(66));
    EXPECT_EQ(fetch(QStringLiteral("/within")).body, QByteArray("feed"));
    EXPECT_EQ(failure(server.address(QStringLiteral("/past"))),
              framework::SocketError::LostConnection);
}

TEST_F(HTTPSocketTest, TheHeadMustArriveWithinItsTimeLimitAndTheBodyNeedNot) {
    constexpr int headLimitMs = 300;
    socket.setHeaderTimeoutMs(headLimitMs);
    // A line each 100 ms: the head stays far below its bound for seconds.
    EndlessHTTPServer trickling(EndlessHTTPServer::Framing::Head, 100);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(failure(trickling.address(QStringLiteral("/installer"))),
              framework::SocketError::LostConnection);
    EXPECT_GE(clock.elapsed(), headLimitMs * 9 / 10);
    EXPECT_LT(clock.elapsed(), 3000);
    EXPECT_LT(trickling.bodyBytesSent(), HTTPResponseParser::maximumHeadBytes / 4);

    HTTPReply slowBody = HTTPReply::ok(QByteArray(10, 'b'), "application/octet-stream");
    slowBody.pieceBytes = 1;
    slowBody.pauseMs = 2 * headLimitMs / 10;
    server.setReply(QStringLiteral("/installer"), slowBody);
    EXPECT_EQ(fetch(QStringLiteral("/installer")).body, slowBody.body);
}

// A load's time limits run from its first request: the redirects that its owner follows never
// start them again, though each response alone would come within them. A new load starts them
// afresh.
TEST_F(HTTPSocketTest, TheTimeLimitsOfALoadRunAcrossTheRedirectsItFollows) {
    // Four redirects and the page, each a second in coming: a limit started again at each would
    // let the whole chain through at five seconds. The margins are wide because a busy machine
    // may answer a second or two late.
    constexpr int hops = 4;
    constexpr int headPauseMs = 1000;
    constexpr int chainMs = (hops + 1) * headPauseMs;
    constexpr int limitMs = 1500;
    constexpr int lateMs = 2000;
    static_assert(headPauseMs < limitMs && limitMs + lateMs < chainMs);
    HTTPReply page = HTTPReply::ok("page");
    page.headPauseMs = headPauseMs;
    server.setReply(QStringLiteral("/page"), page);
    server.setReply(QStringLiteral("/note"), HTTPReply::ok("note"));
    const QString start =
        server.addRedirectChain(QStringLiteral("/moved"), hops, "/page", 302, headPauseMs);
    const struct {
        const char* name;
        int timeoutMs;
        int headerTimeoutMs;
    } limits[] = {{"the whole response", limitMs, 0}, {"the head", 0, limitMs}};
    followsRedirects = true;
    for (const auto& limit : limits) {
        socket.setTimeoutMs(limit.timeoutMs);
        socket.setHeaderTimeoutMs(limit.headerTimeoutMs);
        pages.clear();
        errors.clear();
        QElapsedTimer clock;
        clock.start();
        socket.get(server.address(start));
        ASSERT_TRUE(
            waitFor([this] { return !errors.isEmpty() || pages.size() == hops + 1; }, 2 * chainMs))
            << limit.name;
        EXPECT_EQ(errors, QList{framework::SocketError::LostConnection}) << limit.name;
        // A late machine only slows the chain: no more redirects than fit in the limit came.
        EXPECT_LE(pages.size(), limitMs / headPauseMs) << limit.name;
        // A coarse timer may fire a little early, never much.
        EXPECT_GE(clock.elapsed(), limitMs * 9 / 10) << limit.name;
        EXPECT_LT(clock.elapsed(), limitMs + lateMs) << limit.name;

        // The load before has long run out of time; this one has all of it.
        EXPECT_EQ(fetch(QStringLiteral("/note")).body, QByteArray("note")) << limit.name;
    }
}

TEST_F(HTTPSocketTest, ABodyInPiecesGoesOnlyThroughTheProgressAndIsHeldToTheMaximum) {
    socket.setBodyDelivery(framework::BodyDelivery::InPieces);
    HTTPReply paced = HTTPReply::ok(bytesOfEveryValue(4000), "application/octet-stream");
    paced.pieceBytes = 1000;
    paced.pauseMs = 20;
    server.setReply(QStringLiteral("/installer"), paced);
    const Page page = fetch(QStringLiteral("/installer"));
    EXPECT_EQ(page.status, 200);
    EXPECT_TRUE(page.body.isEmpty());
    EXPECT_EQ(progressData, paced.body);
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.last(), (QPair<qint64, qint64>{4000, 4000}));

    constexpr qint64 maximum = 256 * 1024;
    socket.setMaximumLength(maximum);
    EndlessHTTPServer endless(EndlessHTTPServer::Framing::Chunked);
    progressData.clear();
    EXPECT_EQ(failure(endless.address(QStringLiteral("/installer"))),
              framework::SocketError::ResponseTooLarge);
    EXPECT_LE(progressData.size(), maximum);
}

TEST_F(HTTPSocketTest, AsksForNoCompressionAndHandsOnACompressedBodyAsItCame) {
    // "hello" compressed with gzip.
    const QByteArray compressed =
        QByteArray::fromHex("1f8b0800000000000003cb48cdc9c90700863ba6361005000000");
    HTTPReply reply = HTTPReply::ok(compressed, "text/plain");
    reply.addHeader("Content-Encoding", "gzip");
    server.setReply(QStringLiteral("/notes"), reply);
    EXPECT_EQ(fetch(QStringLiteral("/notes")).body, compressed);
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests().first().header("Accept-Encoding"), QByteArray());
}

// Ending a request, whichever way, never waits on the network, also while the server sends a head
// without end as fast as it can.
TEST(HTTPSocketTeardown, NeverWaitsOnTheNetwork) {
    const struct {
        const char* name;
        std::function<void(std::unique_ptr<framework::HTTPSocket>&)> end;
    } endings[] = {
        {"destroying the socket", [](auto& socket) { socket.reset(); }},
        {"closing it", [](auto& socket) { socket->close(); }},
        {"another request", [](auto& socket) { socket->get(QStringLiteral("not an address")); }},
    };
    for (const auto& ending : endings) {
        EndlessHTTPServer endless(EndlessHTTPServer::Framing::Head);
        auto socket = std::make_unique<framework::HTTPSocket>();
        socket->get(endless.address(QStringLiteral("/feed")));
        // Until the client has taken far more than a head may hold, or has closed the connection.
        ASSERT_TRUE(waitFor(
            [&] { return endless.bodyBytesSent() > 512 * 1024 || endless.dropped(); }, 10000))
            << ending.name;
        QElapsedTimer clock;
        clock.start();
        ending.end(socket);
        socket.reset();
        // Only a wait for the network, which takes seconds, passes this bound.
        EXPECT_LT(clock.elapsed(), 1000) << ending.name;
    }
}

// https through the client's own TLS: the server's certificate must come from an authority the
// system trusts and name the host that was asked for; through a proxy, the request goes through a
// tunnel that the proxy opens.
class HTTPSocketTLSTest : public HTTPSocketTest {
protected:
    void SetUp() override {
        if (!QSslSocket::supportsSsl())
            GTEST_SKIP() << "no TLS library";
        HTTPSocketTest::SetUp();
        m_systemConfiguration = QSslConfiguration::defaultConfiguration();
        framework::setNameResolver([](const QString& host, framework::AddressAnswer answer) {
            const bool known =
                host == QStringLiteral("localhost") || host == QStringLiteral("other.example");
            answer(known ? QStringLiteral("127.0.0.1") : QString());
        });
    }

    void TearDown() override {
        if (!m_systemConfiguration.isNull())
            QSslConfiguration::setDefaultConfiguration(m_systemConfiguration);
    }

    static void trustTheTestAuthority() {
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.addCaCertificate(testing_support::testAuthority(tlsFolder));
        QSslConfiguration::setDefaultConfiguration(configuration);
    }

    QString addressOn(const QString& host) const {
        return QStringLiteral("https://%1:%2/notes").arg(host).arg(secure.port());
    }

    static inline const QString tlsFolder =
        QStringLiteral(BOPPLET_TEST_SOURCE_DIR) + QStringLiteral("/framework/tls");
    testing_support::LoopbackHTTPSServer secure{tlsFolder, "secured notes"};
    QSslConfiguration m_systemConfiguration;
};

TEST_F(HTTPSocketTLSTest, AServerOfTheHostAskedForWithATrustedCertificateAnswers) {
    trustTheTestAuthority();
    const QString address = addressOn(QStringLiteral("localhost"));
    socket.get(address);
    ASSERT_TRUE(waitFor([this] { return ended(); }, 5000));
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(pages.first().body, QByteArray("secured notes"));
    EXPECT_EQ(secure.requests(), QList<QByteArray>{"GET /notes HTTP/1.1"});

    testing_support::TunnelProxy proxy;
    socket.setHTTPProxyAddress(QStringLiteral("127.0.0.1"));
    socket.setHTTPProxyPort(proxy.port());
    pages.clear();
    socket.get(address);
    ASSERT_TRUE(waitFor([this] { return ended(); }, 5000));
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(pages.first().body, QByteArray("secured notes"));
    const QByteArray tunnel =
        "CONNECT localhost:" + QByteArray::number(secure.port()) + " HTTP/1.1";
    EXPECT_EQ(proxy.requests(), QList<QByteArray>{tunnel});
}

TEST_F(HTTPSocketTLSTest, AnUntrustedCertificateOrOneForAnotherHostIsRefused) {
    EXPECT_EQ(failure(addressOn(QStringLiteral("localhost"))),
              framework::SocketError::LostConnection);
    trustTheTestAuthority();
    EXPECT_EQ(failure(addressOn(QStringLiteral("other.example"))),
              framework::SocketError::LostConnection);
    EXPECT_EQ(failure(addressOn(QStringLiteral("unknown.example"))),
              framework::SocketError::AddressNotResolved);
    EXPECT_TRUE(secure.requests().isEmpty());
}

// Only a 2xx answer to CONNECT opens a tunnel. Any other ends the request at once, also one that
// a proxy sends without a body and keeps the connection open after: nothing goes to the proxy as
// if it were the server.
TEST_F(HTTPSocketTLSTest, AProxyThatRefusesTheTunnelEndsTheRequestAtOnce) {
    trustTheTestAuthority();
    for (const char* refusal :
         {"HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic "
          "realm=\"lan\"\r\nContent-Length: 0\r\n\r\n",
          "HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n",
          "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n",
          "HTTP/1.1 302 Found\r\nLocation: https://localhost/\r\nContent-Length: 0\r\n\r\n"}) {
        testing_support::TunnelProxy proxy(refusal);
        socket.setHTTPProxyAddress(QStringLiteral("127.0.0.1"));
        socket.setHTTPProxyPort(proxy.port());
        // A time limit far beyond what a refusal takes, also on a busy machine: a request that
        // waits for the proxy to close or for a body ends only at the limit, well past half of it.
        constexpr int timeoutMs = 30000;
        socket.setTimeoutMs(timeoutMs);
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(failure(addressOn(QStringLiteral("localhost")), timeoutMs / 2),
                  framework::SocketError::LostConnection)
            << refusal;
        EXPECT_LT(clock.elapsed(), timeoutMs / 2) << refusal;
        EXPECT_EQ(proxy.requests().size(), 1) << refusal;
        QCoreApplication::processEvents();
        EXPECT_EQ(proxy.sentAfterRefusal(), QByteArray()) << refusal;
    }
    EXPECT_TRUE(secure.requests().isEmpty());
}

TEST(RedirectTarget, ResolvesRelativeLocationsAndFollowsOnlyHTTPWithoutDowngrade) {
    const struct {
        const char* requested;
        const char* location;
        const char* target;
    } cases[] = {
        {"http://a.example/x/feed.xml", "http://b.example/feed.xml", "http://b.example/feed.xml"},
        {"http://a.example/x/feed.xml", "https://b.example/f", "https://b.example/f"},
        {"https://a.example/x/feed.xml", "https://b.example/f", "https://b.example/f"},
        {"http://a.example/x/feed.xml", "/y/feed.xml", "http://a.example/y/feed.xml"},
        {"http://a.example/x/feed.xml", "other.xml", "http://a.example/x/other.xml"},
        {"https://a.example:8443/x/", "//b.example/f", "https://b.example/f"},
        {"http://a.example/x/", "  /y  ", "http://a.example/y"},
        {"https://a.example/x", "http://b.example/f", ""},
        {"https://a.example/x", "HTTP://b.example/f", ""},
        {"http://a.example/x", "ftp://b.example/f", ""},
        {"http://a.example/x", "file:///etc/passwd", ""},
        {"http://a.example/x", "javascript:alert(1)", ""},
        {"http://a.example/x", "", ""},
        {"http://a.example/x", "   ", ""},
        {"not an address", "/y", ""},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(framework::redirectTarget(QString::fromLatin1(test.requested),
                                            QString::fromLatin1(test.location)),
                  QString::fromLatin1(test.target))
            << test.requested << " -> " << test.location;
    }
}
