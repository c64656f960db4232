// What hostile answers to the updater's requests cost: the feed reader's time and memory for
// feeds built to hold the parser, the release-notes viewer's longest hold of the event loop for
// pages built to hold Qt's layout engine, and what an endless body sends and takes while the
// main thread is busy, what an installer download costs whose feed states 2 GiB while its
// server never stops, and what a response whose head or framing never ends costs. Everything is
// served on the loopback interface, in a temporary home.
// Usage: bopplet_hostile_input_bench
#include "support/EndlessHTTPServer.h"
#include "support/LoopbackHTTPServer.h"
#include "support/ProcessMemory.h"
#include "support/TemporaryHome.h"
#include "update/UpdateFeeds.h"

#include "framework/Application.h"
#include "framework/FileLauncher.h"
#include "framework/FolderItem.h"
#include "framework/HTMLViewer.h"
#include "framework/HTTPSocket.h"
#include "framework/MessageBox.h"
#include "framework/Timer.h"
#include "update/SystemProxy.h"
#include "update/UpdateOffer.h"
#include "update/UpdateWindow.h"
#include "update/UpdaterEngine.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTimer>

#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

using testing_support::peakResidentKiB;
using testing_support::resetPeakResident;

// Runs the event loop until condition holds; says so when it never does.
template <class Condition> void waitFor(const char* what, Condition condition, int timeoutMs) {
    if (!QTest::qWaitFor(condition, timeoutMs))
        std::printf("  (gave up waiting for %s after %d ms)\n", what, timeoutMs);
}

qint64 threadTimeUs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

// The longest stretch between two turns of the event loop while it lives, in the main thread's
// own processor time and in wall time.
class EventLoopWatch {
public:
    EventLoopWatch() {
        m_lastCpuUs = threadTimeUs();
        m_wall.start();
        QObject::connect(&m_ticks, &QTimer::timeout, [this] {
            const qint64 cpu = threadTimeUs();
            const qint64 wall = m_wall.nsecsElapsed() / 1000;
            m_longestCpuUs = std::max(m_longestCpuUs, cpu - m_lastCpuUs);
            m_longestWallUs = std::max(m_longestWallUs, wall - m_lastWallUs);
            m_lastCpuUs = cpu;
            m_lastWallUs = wall;
            ++m_turns;
        });
        m_ticks.start(5);
    }
    double longestCpuMs() const { return double(m_longestCpuUs) / 1000; }
    double longestWallMs() const { return double(m_longestWallUs) / 1000; }
    int turns() const { return m_turns; }

private:
    QTimer m_ticks;
    QElapsedTimer m_wall;
    qint64 m_lastCpuUs = 0;
    qint64 m_lastWallUs = 0;
    qint64 m_longestCpuUs = 0;
    qint64 m_longestWallUs = 0;
    int m_turns = 0;
};

void benchFeeds() {
    using namespace update_test_feeds;
    int offers = 0;
    update::setOfferPresenter([&](const update::UpdateOffer&) { ++offers; });
    UpdaterEngine::appname = QStringLiteral("Bopplet");
    UpdaterEngine::Manually = false;

    QByteArray deep = "<rss><channel>" + item("1.3.0");
    deep += QByteArray("<a>").repeated(60000) + QByteArray("</a>").repeated(60000);
    deep += "</channel></rss>";
    QByteArray attributes = "<rss><channel>" + item("1.3.0") + "<a";
    for (int attribute = 0; attribute < 60000; ++attribute)
        attributes += " a" + QByteArray::number(attribute) + "=''";
    attributes += "/></channel></rss>";
    QByteArray laughs = feedOf("<item><title>" + QByteArray("&l;").repeated(10000) +
                               "</title><pubDate>d</pubDate>"
                               "<enclosure sparkle:version=\"1.3.0\"/></item>");
    laughs.insert(laughs.indexOf("?>") + 2,
                  "\n<!DOCTYPE rss [<!ENTITY l \"" + QByteArray("lol ").repeated(1000) + "\">]>");

    const struct {
        const char* name;
        QByteArray feed;
    } feeds[] = {{"an ordinary feed", feedOf(item("1.3.0"))},
                 {"60,000 nested elements", deep},
                 {"60,000 attributes", attributes},
                 {"10,000 references to a 4,000-character entity", laughs}};
    std::printf("Feed reader: time and peak memory growth per feed\n");
    for (const auto& test : feeds) {
        clearUpdateStore();
        offers = 0;
        resetPeakResident();
        const qint64 before = peakResidentKiB();
        QElapsedTimer clock;
        clock.start();
        UpdaterEngine::GotXML(test.feed);
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        std::printf("  %-48s %7lld bytes %9.2f ms %8.1f MiB  %s\n", test.name,
                    static_cast<long long>(test.feed.size()), ms,
                    double(peakResidentKiB() - before) / 1024, offers > 0 ? "offered" : "refused");
    }
    update::setOfferPresenter({});
    UpdaterEngine::release();
}

// A hostile feed once stored a version of half a megabyte, which the reader then read and split
// again for every item of each later feed; the feed is 1 MiB of 16,000 minimal items. The reader
// runs inside the feed socket's page event, so its whole run is one hold of the event loop.
void benchStoredVersion() {
    using namespace update_test_feeds;
    int offers = 0;
    update::setOfferPresenter([&](const update::UpdateOffer&) { ++offers; });
    UpdaterEngine::appname = QStringLiteral("Bopplet");
    UpdaterEngine::Manually = false;
    const QByteArray feed =
        feedOf(QByteArray("<item><title/><pubDate/><enclosure sparkle:version=\"3\"/></item>")
                   .repeated(16000));
    const struct {
        const char* name;
        QString stored;
    } cases[] = {{"stored version of 500,001 characters", u'9' + QString(500000, u'0')},
                 {"short stored version", QStringLiteral("9.9.9")}};
    std::printf("Feed reader: 16,000 items (%lld bytes) against the version offered last\n",
                static_cast<long long>(feed.size()));
    for (const auto& test : cases) {
        clearUpdateStore();
        UpdaterEngine::setLastUpdateVersion(test.stored);
        offers = 0;
        // Memory that the case before freed goes back to the system, so that each case pays for
        // its own document.
        malloc_trim(0);
        resetPeakResident();
        const qint64 before = peakResidentKiB();
        EventLoopWatch watch;
        qint64 processorUs = -1;
        QTimer::singleShot(0, [&] {
            const qint64 start = threadTimeUs();
            UpdaterEngine::GotXML(feed);
            processorUs = threadTimeUs() - start;
        });
        waitFor(
            "the feed", [&] { return processorUs >= 0; }, 600000);
        const int turns = watch.turns();
        waitFor(
            "the event loop", [&] { return watch.turns() > turns + 2; }, 10000);
        std::printf("  %-40s hold %9.2f ms processor %9.2f ms wall; reader %9.2f ms processor; "
                    "%6.1f MiB peak growth  %s\n",
                    test.name, watch.longestCpuMs(), watch.longestWallMs(),
                    double(processorUs) / 1000, double(peakResidentKiB() - before) / 1024,
                    offers > 0 ? "offered" : "nothing offered");
    }
    update::setOfferPresenter({});
    UpdaterEngine::release();
}

void benchPages() {
    using testing_support::HTTPReply;
    const auto nestedTables = [](int depth) {
        return "<html><body>" + QByteArray("<table><tr><td>").repeated(depth) + "Version 1.3" +
               QByteArray("</td></tr></table>").repeated(depth) + "</body></html>";
    };
    QByteArray prose;
    while (prose.size() < 1000 * 1000)
        prose += "Faster pictures and a new sound for every letter. ";
    const struct {
        const char* name;
        QByteArray page;
    } pages[] = {
        {"a short page", "<h1>Bopplet 1.3</h1><ul><li>Faster</li><li>Quieter</li></ul>"},
        {"two nested tables", nestedTables(2)},
        {"twenty nested tables", nestedTables(20)},
        {"twenty tables never closed", QByteArray("<table><tr><td>").repeated(20) + "1.3"},
        {"a word of 5,000 bold letters", "<p>" + QByteArray("<b>x</b>").repeated(5000) + "</p>"},
        {"1,900 nested lists", QByteArray("<ul><li>").repeated(1900) + "Version 1.3"},
        {"1 MB of prose in one paragraph", "<p>" + prose + "</p>"},
        {"1 MB word", "<p>" + QByteArray(1000 * 1000, 'x') + "</p>"},
    };
    testing_support::LoopbackHTTPServer server;
    framework::HTMLViewer viewer;
    viewer.resize(560, 238);
    viewer.show();
    const auto load = [&](const QByteArray& page) {
        server.setReply(QStringLiteral("/notes.html"), HTTPReply::ok(page, "text/html"));
        viewer.loadURL(server.address(QStringLiteral("/notes.html")));
        waitFor(
            "the page", [&] { return !viewer.isLoading(); }, 120000);
        viewer.repaint();
    };
    load("<p>first</p>");
    std::printf("Release notes: longest hold of the event loop per page\n");
    for (const auto& test : pages) {
        EventLoopWatch watch;
        load(test.page);
        const int turns = watch.turns();
        waitFor(
            "the event loop", [&] { return watch.turns() > turns + 2; }, 120000);
        std::printf("  %-48s %8lld bytes %9.2f ms processor %9.2f ms wall\n", test.name,
                    static_cast<long long>(test.page.size()), watch.longestCpuMs(),
                    watch.longestWallMs());
    }
}

void benchEndlessBody() {
    using testing_support::EndlessHTTPServer;
    constexpr qint64 maximum = 1024 * 1024;
    std::printf("Endless body with a 1 MiB maximum, the main thread busy meanwhile\n");
    for (const auto framing :
         {EndlessHTTPServer::Framing::Chunked, EndlessHTTPServer::Framing::UntilClosed}) {
        EndlessHTTPServer endless(framing);
        framework::HTTPSocket socket;
        bool ended = false;
        socket.onPageReceived = [&](const QString&, int, const framework::InternetHeaders&,
                                    const QByteArray&) { ended = true; };
        socket.onError = [&](framework::SocketError) { ended = true; };
        socket.setMaximumLength(maximum);
        resetPeakResident();
        const qint64 before = peakResidentKiB();
        socket.get(endless.address(QStringLiteral("/feed")));
        waitFor(
            "the body", [&] { return endless.bodyBytesSent() > 0; }, 5000);
        QElapsedTimer busy;
        busy.start();
        while (busy.elapsed() < 20000 && endless.bodyBytesSent() < 256 * maximum &&
               endless.stalledMs() < 300) {
        }
        waitFor(
            "the end", [&] { return ended; }, 10000);
        std::printf("  %-48s %8.2f MB sent %8.1f MiB peak growth\n",
                    framing == EndlessHTTPServer::Framing::Chunked ? "chunked" : "until closed",
                    double(endless.bodyBytesSent()) / 1e6,
                    double(peakResidentKiB() - before) / 1024);
    }
}

// The feed states the largest length there is and the server sends for ever: the download runs
// for a few seconds with the event loop free, then Cancel ends it.
void benchEndlessDownload() {
    using testing_support::EndlessHTTPServer;
    constexpr int runMs = 5000;
    constexpr int statedLength = 2147483647;
    std::printf("Installer download stating %d bytes, endless body, %d s, then Cancel\n",
                statedLength, runMs / 1000);
    QStringList messages;
    framework::setMessageBoxPresenter([&](const QString& text) { messages << text; });
    framework::setFileLauncher([](const framework::FolderItem&) { return 1; });
    update::setSystemProxyLookup([](const QString&) { return std::nullopt; });
    EndlessHTTPServer endless(EndlessHTTPServer::Framing::UntilClosed);
    UpdateWindow& window = UpdateWindow::instance();
    window.Init(QStringLiteral("1.3.0"), QString(), endless.address(QStringLiteral("/install")),
                statedLength, QStringLiteral("0123456789abcdef0123456789abcdef"),
                QStringLiteral("Bopplet"));
    QCoreApplication::processEvents();

    resetPeakResident();
    const qint64 memoryBefore = peakResidentKiB();
    const qint64 cpuBefore = threadTimeUs();
    qint64 longestCpuUs = 0;
    qint64 longestWallUs = 0;
    {
        EventLoopWatch watch;
        window.findChild<QPushButton*>(QStringLiteral("InstallButton"))->click();
        // The program's own event loop, which, unlike QTest::qWaitFor, never sleeps between turns.
        QEventLoop loop;
        QTimer ending;
        QObject::connect(&ending, &QTimer::timeout, [&] {
            if (!messages.isEmpty())
                loop.quit();
        });
        ending.start(10);
        QTimer::singleShot(runMs, &loop, &QEventLoop::quit);
        loop.exec();
        longestCpuUs = qint64(watch.longestCpuMs() * 1000);
        longestWallUs = qint64(watch.longestWallMs() * 1000);
    }
    const double cpuMs = double(threadTimeUs() - cpuBefore) / 1000;
    const double growthMiB = double(peakResidentKiB() - memoryBefore) / 1024;
    const qint64 sent = endless.bodyBytesSent();

    QElapsedTimer cancelling;
    cancelling.start();
    if (UpdateWindow::exists()) {
        window.EnableCancelButtonTimer->onAction();
        window.findChild<QPushButton*>(QStringLiteral("CancelButton"))->click();
    }
    const double cancelMs = double(cancelling.nsecsElapsed()) / 1e6;
    waitFor(
        "the server to be dropped", [&] { return endless.dropped(); }, 5000);
    const QStringList left =
        QDir(QDir::tempPath()).entryList({QStringLiteral("install*.exe")}, QDir::AllEntries);
    std::printf("  %-48s %8.1f MB received\n", "endless body until Cancel", double(sent) / 1e6);
    std::printf("  %-48s %8.2f ms processor %9.2f ms wall\n", "longest hold of the event loop",
                double(longestCpuUs) / 1000, double(longestWallUs) / 1000);
    std::printf("  %-48s %8.1f ms\n", "main thread processor time", cpuMs);
    std::printf("  %-48s %8.1f MiB\n", "peak memory growth", growthMiB);
    std::printf("  %-48s %8.2f ms\n", "Cancel", cancelMs);
    std::printf("  %-48s %s\n", "message", qPrintable(messages.value(0, QStringLiteral("none"))));
    std::printf("  %-48s %lld\n", "installer files left", static_cast<long long>(left.size()));
    UpdateWindow::release();
    framework::setMessageBoxPresenter({});
    framework::setFileLauncher({});
    update::setSystemProxyLookup({});
}

// Processor time of every thread of the process, in microseconds: a network thread that spins
// shows here and not in the main thread's.
qint64 processTimeUs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

// A server that sends a head without end at full speed: whether the request's time limit ends it,
// what it costs while it runs, and how long destroying the request then holds the main thread.
void benchEndlessFraming() {
    using testing_support::EndlessHTTPServer;
    constexpr int timeLimitMs = 2000;
    constexpr int watchMs = 6000;
    std::printf("Endless framing at full speed, with a %d ms time limit, watched for %d ms\n",
                timeLimitMs, watchMs);
    const struct {
        const char* name;
        EndlessHTTPServer::Framing framing;
    } cases[] = {{"endless header lines", EndlessHTTPServer::Framing::Head},
                 {"endless 100 Continue", EndlessHTTPServer::Framing::Continues},
                 {"endless chunk-size line", EndlessHTTPServer::Framing::ChunkSizeLine}};
    for (const auto& test : cases) {
        EndlessHTTPServer endless(test.framing);
        auto socket = std::make_unique<framework::HTTPSocket>();
        qint64 endedMs = -1;
        QElapsedTimer clock;
        socket->onPageReceived = [&](const QString&, int, const framework::InternetHeaders&,
                                     const QByteArray&) { endedMs = clock.elapsed(); };
        socket->onError = [&](framework::SocketError) { endedMs = clock.elapsed(); };
        socket->setTimeoutMs(timeLimitMs);
        resetPeakResident();
        const qint64 memoryBefore = peakResidentKiB();
        const qint64 mainBefore = threadTimeUs();
        const qint64 processBefore = processTimeUs();
        EventLoopWatch watch;
        clock.start();
        socket->get(endless.address(QStringLiteral("/feed")));
        QTest::qWait(watchMs);
        const double mainMs = double(threadTimeUs() - mainBefore) / 1000;
        const double processMs = double(processTimeUs() - processBefore) / 1000;
        const bool stillSending = !endless.dropped();
        QElapsedTimer teardown;
        teardown.start();
        socket.reset();
        const double teardownMs = double(teardown.nsecsElapsed()) / 1e6;
        std::printf("  %-26s ended %s, %s; %8.2f MB sent\n", test.name,
                    endedMs < 0 ? "never" : qPrintable(QStringLiteral("after %1 ms").arg(endedMs)),
                    stillSending ? "connection still open" : "connection closed",
                    double(endless.bodyBytesSent()) / 1e6);
        std::printf("  %-26s longest hold %.2f ms processor %.2f ms wall; main thread %.0f ms, "
                    "process %.0f ms processor; %.1f MiB peak growth; destroying %.1f ms\n",
                    "", watch.longestCpuMs(), watch.longestWallMs(), mainMs, processMs,
                    double(peakResidentKiB() - memoryBefore) / 1024, teardownMs);
    }
}

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    testing_support::useTemporaryHome(home.path());
    QApplication qt(argc, argv);
    framework::Application application;
    application.setVersion(1, 2, 0);
    benchFeeds();
    benchStoredVersion();
    benchPages();
    benchEndlessBody();
    benchEndlessDownload();
    benchEndlessFraming();
    return 0;
}
