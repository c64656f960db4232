#include "framework/HTTPSocket.h"

#include "support/EndlessHTTPServer.h"
#include "support/LoopbackHTTPServer.h"
#include "support/QtPrinting.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <optional>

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
        };
        socket.onError = [this](framework::SocketError error) { errors.append(error); };
        socket.onReceiveProgress = [this](qint64 received, qint64 total, const QByteArray& data) {
            progress.append({received, total});
            progressData += data;
        };
    }

    bool ended() const { return !pages.isEmpty() || !errors.isEmpty(); }

    // Fetches path from the server and waits for the page.
    Page fetch(const QString& path) {
        pages.clear();
        errors.clear();
        socket.get(server.address(path));
        EXPECT_TRUE(waitFor([this] { return ended(); }));
        EXPECT_TRUE(errors.isEmpty());
        return pages.value(0);
    }

    // Fetches address and waits for the error.
    std::optional<framework::SocketError> failure(const QString& address) {
        pages.clear();
        errors.clear();
        socket.get(address);
        EXPECT_TRUE(waitFor([this] { return ended(); }, 5000));
        EXPECT_TRUE(pages.isEmpty());
        return errors.isEmpty() ? std::nullopt : std::optional(errors.first());
    }

    LoopbackHTTPServer server;
    framework::HTTPSocket socket;
    QList<Page> pages;
    QList<framework::SocketError> errors;
    QList<QPair<qint64, qint64>> progress;
    QByteArray progressData;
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
    using testing_support::EndlessHTTPServer;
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
