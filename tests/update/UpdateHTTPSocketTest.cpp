/*
 * Tests of the HTTP side of the update check. Most tests run a whole check through UpdaterEngine
 * against a loopback server and look at what was offered and which message boxes appeared; two
 * hand a response straight to UpdateHTTPSocket::onPageReceived. The fixture replaces name
 * resolution and the system proxy lookup, some tests also replace the socket maker, and TearDown
 * puts all three back. Cases are tables, most run for both check kinds, and request counts are
 * taken as differences from a count read before each run, because the server keeps every request
 * it has seen.
 */
#include "update/UpdateHTTPSocket.h"

#include "UpdateCheckFixture.h"
#include "UpdateFeeds.h"

#include "framework/Application.h"
#include "framework/InternetHeaders.h"
#include "framework/MessageBox.h"
#include "framework/NameResolution.h"
#include "support/LoopbackHTTPServer.h"
#include "support/QtPrinting.h"
#include "support/TestEnvironment.h"
#include "update/FeedSocket.h"
#include "update/SystemProxy.h"
#include "update/UpdateOffer.h"
#include "update/UpdaterEngine.h"

#include <QCoreApplication>
#include <QList>
#include <QStringList>

#include <gtest/gtest.h>

#include <optional>

using namespace update_test_feeds;
using testing_support::HTTPReply;
using testing_support::LoopbackHTTPServer;
using testing_support::waitFor;
using UpdaterEngine::CheckKind;

namespace {

// The address path of the fixture's default feed; redirect chains and proxied requests are
// expected to end here.
const QString feedPath = QStringLiteral("/Updates/Bopplet/appcast.xml");
// What a user is told when a chain goes past the redirect limit: the general failure text, a blank
// line, then the reason.
const QString tooManyRedirects = failedText + QStringLiteral("\n\nToo many redirects.");

// The running program is version 1.2.0 and the feed lies on the loopback server. Host names
// resolve without the network, no system proxy is used unless a test asks for it, and every
// message box and offer is recorded.
class UpdateHTTPSocketTest : public UpdateCheckFixture {
protected:
    void SetUp() override {
        UpdateCheckFixture::SetUp();
        // Every host name resolves at once to one documentation address, so no check touches the
        // network; the last test swaps in a resolver that answers with an empty address.
        framework::setNameResolver([](const QString&, framework::AddressAnswer answer) {
            answer(QStringLiteral("192.0.2.1"));
        });
        // No system proxy for any address, so requests go straight to the server unless a test
        // installs another lookup.
        update::setSystemProxyLookup([](const QString&) { return std::nullopt; });
        // The feed lists the running version 1.2.0 and 1.3.0, so a check that gets it offers
        // exactly one version, 1.3.0.
        server.setReply(feedPath, HTTPReply::ok(feedOf(item("1.2.0") + item("1.3.0"))));
    }

    void TearDown() override {
        UpdateCheckFixture::TearDown();
        // Cleared after the base TearDown has released the engine, so a later test in the same
        // process starts from the default hooks.
        framework::setNameResolver({});
        update::setSystemProxyLookup({});
        update::setFeedSocketMaker({});
    }

    // Runs one check of the feed at address to its end, as if nothing had been offered before.
    void check(CheckKind kind, const QString& address) {
        // Records from an earlier run in the same case loop are dropped so that each run's
        // expectations see only its own output.
        messages.clear();
        offers.clear();
        // Emptying the stored version means a second run in a loop does not start from the 1.3.0
        // that the first run stored.
        UpdaterEngine::setLastUpdateVersion(QString());
        UpdaterEngine::release();
        UpdaterEngine::URL = address;
        // The domain name is derived from the address that this check starts from.
        UpdaterEngine::domainName = UpdaterEngine::findDomainName(address);
        UpdaterEngine::appname = QStringLiteral("Bopplet");
        UpdaterEngine::SearchUpdate(kind);
        EXPECT_TRUE(waitFor(
            [] {
                // Waits until a socket exists and neither it nor the reader is busy; requiring the
                // socket keeps the wait from ending before SearchUpdate has started a request.
                return UpdaterEngine::updatesocket && !UpdaterEngine::updatesocket->isBusy() &&
                       !UpdaterEngine::isReadingFeed();
            },
            5000));
    }

    // Checks the fixture's default feed on the loopback server.
    void check(CheckKind kind) { check(kind, server.address(feedPath)); }

    LoopbackHTTPServer server;
};

} // namespace

TEST_F(UpdateHTTPSocketTest, AnAutomaticCheckOffersTheFeedsNewerVersionStoredBeforeTheOffer) {
    // No check() call is made here: Init is expected to start the automatic check by itself.
    UpdaterEngine::setSecondLaunchFlag(true);
    UpdaterEngine::Init(server.address(feedPath), QStringLiteral("Bopplet"));
    ASSERT_TRUE(waitFor([this] { return !offers.isEmpty(); }));
    const update::UpdateOffer& offer = offers.first();
    EXPECT_EQ(offer.version, QStringLiteral("1.3.0"));
    EXPECT_EQ(offer.downloadAddress, QStringLiteral("https://downloads.example/Bopplet-1.3.0.exe"));
    EXPECT_EQ(offer.downloadLength, 1000);
    EXPECT_EQ(offer.applicationName, QStringLiteral("Bopplet"));
    // The presenter reads the store while it records the offer, so "1.3.0" here shows the version
    // was stored before the offer was shown.
    EXPECT_EQ(lastVersionAtOffer, QStringList{"1.3.0"});
    EXPECT_TRUE(messages.isEmpty());
    // A single GET: the feed was fetched once and nothing else was asked for.
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests().first().method, QByteArray("GET"));
    EXPECT_EQ(server.requests().first().target, feedPath.toLatin1());
}

TEST_F(UpdateHTTPSocketTest, FollowsFourRedirectsAndReportsTheFifth) {
    const struct {
        int status;
        int hops;
    } cases[] = {{302, 4}, {300, 4}, {399, 4}, {304, 4}, {301, 5}, {300, 5}, {399, 5}, {302, 9}};
    for (const auto& test : cases) {
        for (const CheckKind kind : {CheckKind::Automatic, CheckKind::AskedByUser}) {
            const qsizetype before = server.requests().size();
            const QString start = server.addRedirectChain(QStringLiteral("/moved"), test.hops,
                                                          feedPath.toLatin1(), test.status);
            check(kind, server.address(start));
            // Only chains of fewer than five redirects reach the feed.
            const bool followed = test.hops < 5;
            EXPECT_EQ(offers.size(), followed ? 1 : 0) << test.status << " x" << test.hops;
            EXPECT_EQ(messages, followed ? QStringList{} : QStringList{tooManyRedirects})
                << test.status << " x" << test.hops;
            // Four redirects and the feed, or five redirects and no feed.
            EXPECT_EQ(server.requests().size() - before, 5);
        }
    }
}

TEST_F(UpdateHTTPSocketTest, ARedirectWithoutAUsableLocationHandsItsBodyToTheReader) {
    // A redirect with no Location; the header is then added with an empty value.
    HTTPReply emptyLocation = HTTPReply::redirect(302, {});
    emptyLocation.addHeader("Location", "");
    // A 303 with no Location that carries a feed in its body, which the reader is expected to
    // accept.
    HTTPReply feedBody = HTTPReply::redirect(303, {});
    feedBody.body = feedOf(item("1.3.0"));
    const struct {
        const char* name;
        HTTPReply reply;
        bool offered;
    } cases[] = {
        {"no Location", HTTPReply::redirect(302, {}), false},
        {"an empty Location", emptyLocation, false},
        {"an ftp address", HTTPReply::redirect(302, "ftp://127.0.0.1/appcast.xml"), false},
        {"a local file", HTTPReply::redirect(302, "file:///etc/hosts"), false},
        {"a feed in the body and no Location", feedBody, true},
    };
    for (const auto& test : cases) {
        server.setReply(QStringLiteral("/moved"), test.reply);
        for (const CheckKind kind : {CheckKind::Automatic, CheckKind::AskedByUser}) {
            const qsizetype before = server.requests().size();
            check(kind, server.address(QStringLiteral("/moved")));
            EXPECT_EQ(offers.size(), test.offered ? 1 : 0) << test.name;
            // Only a check the user asked for reports, and only when nothing was offered.
            const bool reported = kind == CheckKind::AskedByUser && !test.offered;
            EXPECT_EQ(messages, reported ? QStringList{failedText} : QStringList{}) << test.name;
            // One request each: no unusable Location is ever followed.
            EXPECT_EQ(server.requests().size() - before, 1) << test.name;
        }
    }
}

TEST_F(UpdateHTTPSocketTest, ARelativeRedirectIsResolvedAgainstTheRequest) {
    // "../Bopplet/appcast.xml" against /Updates/Old/appcast.xml steps up from Old and lands on
    // feedPath.
    server.setReply(QStringLiteral("/Updates/Old/appcast.xml"),
                    HTTPReply::redirect(301, "../Bopplet/appcast.xml"));
    check(CheckKind::AskedByUser, server.address(QStringLiteral("/Updates/Old/appcast.xml")));
    EXPECT_EQ(offers.size(), 1);
    ASSERT_EQ(server.requests().size(), 2);
    EXPECT_EQ(server.requests().last().path(), feedPath);
}

// A server writes a Location with other letters than ASCII in UTF-8; its address is encoded once.
TEST_F(UpdateHTTPSocketTest, ALocationInUTF8IsFollowedToTheAddressItNames) {
    server.setReply(QStringLiteral("/Updates/Old/appcast.xml"),
                    HTTPReply::redirect(302, "/caf\xc3\xa9/\xe2\x98\x83/appcast.xml"));
    server.setReply(QStringLiteral("/caf%C3%A9/%E2%98%83/appcast.xml"),
                    HTTPReply::ok(feedOf(item("1.3.0"))));
    check(CheckKind::AskedByUser, server.address(QStringLiteral("/Updates/Old/appcast.xml")));
    ASSERT_EQ(server.requests().size(), 2);
    EXPECT_EQ(server.requests().last().target, QByteArray("/caf%C3%A9/%E2%98%83/appcast.xml"));
    EXPECT_EQ(offers.size(), 1);
}

// The check's time limit runs from its first request: redirects that each answer in time do not
// stretch it.
TEST_F(UpdateHTTPSocketTest, TheTimeLimitRunsFromTheFirstRequestAcrossTheRedirects) {
    // Each reply waits 200 ms before its head. Four redirects and the feed need five replies, 1000
    // ms in all, over the 600 ms limit, while any single reply stays well within it. So only a
    // limit running across the whole chain stops the check before the fifth request.
    constexpr int limitMs = 600;
    constexpr int headPauseMs = 200;
    // Every socket made during this test gets the shortened time limit.
    update::setFeedSocketMaker([] {
        auto socket = std::make_unique<UpdateHTTPSocket>();
        socket->setTimeoutMs(limitMs);
        return socket;
    });
    HTTPReply feed = HTTPReply::ok(feedOf(item("1.3.0")));
    feed.headPauseMs = headPauseMs;
    server.setReply(feedPath, feed);
    const QString start =
        server.addRedirectChain(QStringLiteral("/moved"), 4, feedPath.toLatin1(), 302, headPauseMs);
    check(CheckKind::AskedByUser, server.address(start));
    EXPECT_TRUE(offers.isEmpty());
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_LT(server.requests().size(), 5);
}

// Each request of a check, redirects included, goes through the system's proxy for its own
// address, and directly when there is none for it.
TEST_F(UpdateHTTPSocketTest, EveryRequestTakesTheSystemsProxyForItsOwnAddress) {
    // A second loopback server plays the proxy; requests sent through it carry the full address as
    // their target.
    LoopbackHTTPServer proxy;
    const QString feedAddress = server.address(feedPath);
    const QString throughProxy = server.address(QStringLiteral("/proxied/appcast.xml"));
    // The proxy answers the first case's start with a redirect to the feed on the main server,
    // which the lookup sends directly.
    proxy.setReply(QStringLiteral("/moved"), HTTPReply::redirect(302, feedAddress.toLatin1()));
    proxy.setReply(QStringLiteral("/proxied/appcast.xml"), HTTPReply::ok(feedOf(item("1.3.0"))));
    // The main server redirects the second case to an address that the lookup sends through the
    // proxy.
    server.setReply(QStringLiteral("/moved-on"), HTTPReply::redirect(302, throughProxy.toLatin1()));
    const QString proxiedStart = server.address(QStringLiteral("/moved"));
    // The lookup is keyed by the exact address string of each request.
    update::setSystemProxyLookup([&](const QString& address) -> std::optional<update::HTTPProxy> {
        if (address == proxiedStart || address == throughProxy)
            return update::HTTPProxy{QStringLiteral("127.0.0.1"), proxy.port()};
        return std::nullopt;
    });
    const struct {
        const char* name;
        QString start;
        QList<QByteArray> proxyTargets;
        QList<QByteArray> serverTargets;
    } cases[] = {
        {"from a proxy to none", proxiedStart, {proxiedStart.toLatin1()}, {feedPath.toLatin1()}},
        {"from none to a proxy",
         server.address(QStringLiteral("/moved-on")),
         {throughProxy.toLatin1()},
         {"/moved-on"}},
    };
    for (const auto& test : cases) {
        const qsizetype proxyBefore = proxy.requests().size();
        const qsizetype serverBefore = server.requests().size();
        check(CheckKind::AskedByUser, test.start);
        EXPECT_EQ(offers.size(), 1) << test.name;
        QList<QByteArray> proxyTargets;
        // mid() keeps only the requests made during this case.
        for (const auto& request : proxy.requests().mid(proxyBefore))
            proxyTargets << request.target;
        QList<QByteArray> serverTargets;
        for (const auto& request : server.requests().mid(serverBefore))
            serverTargets << request.target;
        EXPECT_EQ(proxyTargets, test.proxyTargets) << test.name;
        EXPECT_EQ(serverTargets, test.serverTargets) << test.name;
    }
}

TEST_F(UpdateHTTPSocketTest, EveryOtherResponseGoesToTheReaderWhichReportsOnlyToAUser) {
    const QByteArray feed = feedOf(item("1.3.0"));
    const QByteArray html = "<html><body><h1>Not Found</h1><p>Gone<br></body></html>";
    // Status 299 and 400 with a feed are still offered: the body decides, not the status. An empty
    // body, HTML and an Atom document are not feeds the reader takes.
    const struct {
        int status;
        QByteArray body;
        bool offered;
    } cases[] = {
        {299, feed, true},
        {400, feed, true},
        {404, html, false},
        {500, "<html><body>Server Error</body></html>", false},
        {200, {}, false},
        {200, html, false},
        {200, "<feed xmlns=\"http://www.w3.org/2005/Atom\"><entry/></feed>", false},
    };
    for (const auto& test : cases) {
        server.setReply(feedPath, HTTPReply::withStatus(test.status, test.body));
        for (const CheckKind kind : {CheckKind::Automatic, CheckKind::AskedByUser}) {
            check(kind);
            EXPECT_EQ(offers.size(), test.offered ? 1 : 0) << test.status;
            const bool reported = kind == CheckKind::AskedByUser && !test.offered;
            // Failing output names the status and the first 20 bytes of the body.
            EXPECT_EQ(messages, reported ? QStringList{failedText} : QStringList{})
                << test.status << ' ' << test.body.left(20).constData();
        }
    }
}

TEST_F(UpdateHTTPSocketTest, AFailedRequestEndsTheCheckSilentlyEvenForAUser) {
    // Three requests that fail: a refused connection; a body longer than maximumFeedLength sent
    // without a length header, so only the bytes received can show it is too long; and a feed
    // trickled in 16-byte pieces 40 ms apart, which takes well over the 400 ms limit.
    const QString refused = testing_support::refusedAddress(QStringLiteral("/appcast.xml"));
    ASSERT_FALSE(refused.isEmpty());
    HTTPReply tooLong =
        HTTPReply::ok(feedOf(item("1.3.0") + QByteArray(UpdateHTTPSocket::maximumFeedLength, ' ')));
    tooLong.announceLength = false;
    server.setReply(QStringLiteral("/too-long.xml"), tooLong);
    HTTPReply slow = HTTPReply::ok(feedOf(item("1.3.0")));
    slow.pieceBytes = 16;
    slow.pauseMs = 40;
    server.setReply(QStringLiteral("/slow.xml"), slow);
    update::setFeedSocketMaker([] {
        auto socket = std::make_unique<UpdateHTTPSocket>();
        socket->setTimeoutMs(400);
        return socket;
    });

    for (const QString& address : {refused, server.address(QStringLiteral("/too-long.xml")),
                                   server.address(QStringLiteral("/slow.xml"))}) {
        check(CheckKind::AskedByUser, address);
        // One more pass of the event loop lets any late message or offer arrive before the
        // expectations look.
        QCoreApplication::processEvents();
        EXPECT_TRUE(offers.isEmpty()) << address.toStdString();
        EXPECT_TRUE(messages.isEmpty()) << address.toStdString();
    }
}

// Over plain http, anyone on the way may have written the feed, checksums and all, so it counts
// only from this computer. From another host neither its items nor its redirects are taken, and
// the check ends silently, as a failed request does, also when the user asked for it.
TEST_F(UpdateHTTPSocketTest, APlainHTTPAnswerFromAnotherHostIsNeverTaken) {
    const QByteArray feed = feedOf(item("1.3.0"));
    // https is taken from any host; plain http only from loopback literals and localhost. Names
    // that merely begin like those, and a non-loopback literal, are refused.
    const struct {
        const char* address;
        bool taken;
    } cases[] = {
        {"https://updates.example/appcast.xml", true},
        {"http://127.0.0.1:8080/appcast.xml", true},
        {"http://localhost/appcast.xml", true},
        {"http://[::1]:8080/appcast.xml", true},
        {"http://updates.example/appcast.xml", false},
        {"http://192.0.2.1/appcast.xml", false},
        {"http://127.0.0.1.example/appcast.xml", false},
        {"http://localhost.example/appcast.xml", false},
    };
    for (const auto& test : cases) {
        for (const bool askedByUser : {false, true}) {
            offers.clear();
            messages.clear();
            UpdaterEngine::setLastUpdateVersion(QString());
            // Set directly because no check() is run; either value must leave the message list
            // empty.
            UpdaterEngine::Manually = askedByUser;
            UpdateHTTPSocket socket;
            // Hands a 200 response to the socket as if it had come from that address.
            socket.onPageReceived(QString::fromLatin1(test.address), 200,
                                  framework::InternetHeaders(), feed);
            ASSERT_TRUE(waitFor([] { return !UpdaterEngine::isReadingFeed(); }));
            EXPECT_EQ(offers.size(), test.taken ? 1 : 0) << test.address;
            EXPECT_TRUE(messages.isEmpty()) << test.address;
            // The stored version stays empty when the answer is refused.
            EXPECT_EQ(UpdaterEngine::LastUpdateVersion(), test.taken ? "1.3.0" : "")
                << test.address;
        }
    }

    // The same redirect to the feed on this computer, from another host and from this one.
    offers.clear();
    // Headers naming the feed on the loopback server.
    const framework::InternetHeaders toTheFeed({{"Location", server.address(feedPath).toLatin1()}});
    UpdateHTTPSocket socket;
    // From another host over plain http the redirect is not followed and the socket stays idle.
    socket.onPageReceived(QStringLiteral("http://updates.example/old.xml"), 302, toTheFeed, {});
    EXPECT_FALSE(socket.isBusy());
    // The same redirect from the loopback server is followed; the one server request is that feed
    // fetch.
    socket.onPageReceived(server.address(QStringLiteral("/old.xml")), 302, toTheFeed, {});
    EXPECT_TRUE(waitFor([this] { return !offers.isEmpty(); }));
    EXPECT_EQ(server.requests().size(), 1);
}

TEST_F(UpdateHTTPSocketTest, TheProxyFromTheEnvironmentGetsTheFeedRequest) {
    // Saved so that the process environment can be restored for later tests.
    const QByteArray savedProxy = qgetenv("http_proxy");
    const QByteArray savedExceptions = qgetenv("no_proxy");
    qputenv("http_proxy", QStringLiteral("http://127.0.0.1:%1").arg(server.port()).toLatin1());
    qunsetenv("no_proxy");
    // With the hook reset, the default lookup is the one expected to read http_proxy.
    update::setSystemProxyLookup({});

    // The request for this host is expected to go to the server acting as proxy, which sees the
    // full address as its target.
    const QString address = QStringLiteral("http://updates.example") + feedPath;
    check(CheckKind::AskedByUser, address);

    // Restored before the expectations, so a failing ASSERT cannot leave the proxy set.
    qputenv("http_proxy", savedProxy);
    qputenv("no_proxy", savedExceptions);
    // What a proxy hands on for a plain http feed of another host is no feed to trust.
    EXPECT_TRUE(offers.isEmpty());
    EXPECT_TRUE(messages.isEmpty());
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests().first().target, address.toLatin1());
}

TEST_F(UpdateHTTPSocketTest, ANewCheckAbortsTheRequestOfTheCheckBeforeIt) {
    // 32-byte pieces 20 ms apart keep the first check receiving while the second one starts.
    HTTPReply slow = HTTPReply::ok(feedOf(item("1.3.0")));
    slow.pieceBytes = 32;
    slow.pauseMs = 20;
    server.setReply(feedPath, slow);
    UpdaterEngine::URL = server.address(feedPath);
    UpdaterEngine::domainName = QStringLiteral("127.0.0.1");
    // Set by hand, since check() is not used here.
    UpdaterEngine::SearchUpdate(CheckKind::Automatic);
    ASSERT_TRUE(waitFor([this] { return server.requests().size() == 1; }));
    UpdaterEngine::SearchUpdate(CheckKind::AskedByUser);
    ASSERT_TRUE(waitFor([this] { return !offers.isEmpty() || !messages.isEmpty(); }, 5000));
    // abandonedReplies counts replies that were still being sent when the client stopped reading,
    // so 1 shows the first request was cut off.
    EXPECT_TRUE(waitFor([this] { return server.abandonedReplies() == 1; }));
    EXPECT_EQ(server.requests().size(), 2);
    EXPECT_EQ(offers.size(), 1);
    EXPECT_TRUE(messages.isEmpty());

    // Also when the new check finds no connection, the one before it reports nothing into it.
    offers.clear();
    // A third request starts; the next check then replaces it.
    UpdaterEngine::SearchUpdate(CheckKind::Automatic);
    ASSERT_TRUE(waitFor([this] { return server.requests().size() == 3; }));
    // From here every name resolves to an empty address, which the test expects to be reported as
    // no connection.
    framework::setNameResolver(
        [](const QString&, framework::AddressAnswer answer) { answer(QString()); });
    UpdaterEngine::SearchUpdate(CheckKind::AskedByUser);
    ASSERT_TRUE(waitFor([this] { return !messages.isEmpty(); }, 5000));
    EXPECT_TRUE(waitFor([this] { return server.abandonedReplies() == 2; }));
    EXPECT_TRUE(offers.isEmpty());
    // Only the new check's message appears; the aborted request adds nothing.
    EXPECT_EQ(messages, QStringList{"No Internet connection available."});
}
