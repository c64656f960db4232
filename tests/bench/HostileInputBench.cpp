// What hostile answers to the updater's requests cost: the feed reader's time and memory for
// feeds built to hold the parser, the release-notes viewer's longest hold of the event loop for
// pages built to hold Qt's layout engine, and what an endless body sends and takes while the
// main thread is busy, what an installer download costs whose feed states 2 GiB while its
// server never stops, and what a response whose head or framing never ends costs. Everything is
// served on the loopback interface, in a temporary home.
// Usage: bopplet_hostile_input_bench
//   BOPPLET_BENCH_PAGES=part  shows only the release-notes pages whose names hold part
//   BOPPLET_BENCH_PAGE_LIMIT_S=seconds  ends the run at a page not shown by then (120)
#include "support/EndlessHTTPServer.h"
#include "support/Fixtures.h"
#include "support/LocalFileTraps.h"
#include "support/PicturePages.h"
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
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTimer>

#include <malloc.h>
#include <pthread.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

namespace {

using testing_support::hasRed;
using testing_support::peakResidentKiB;
using testing_support::pictures;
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

// Processor time of every thread of the process, in microseconds: a thread that works or spins
// beside the main thread shows here and not in the main thread's.
qint64 processTimeUs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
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
        waitFor(
            "the feed's outcome", [] { return !UpdaterEngine::isReadingFeed(); }, 600000);
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        std::printf("  %-48s %7lld bytes %9.2f ms %8.1f MiB  %s\n", test.name,
                    static_cast<long long>(test.feed.size()), ms,
                    double(peakResidentKiB() - before) / 1024, offers > 0 ? "offered" : "refused");
    }
    update::setOfferPresenter({});
    UpdaterEngine::release();
}

// A hostile feed once stored a version of half a megabyte, which the reader then read and split
// again for every item of each later feed; the feed is 1 MiB of 16,000 minimal items. The feed
// is read on a thread of its own: the event loop is held only while the reading starts and while
// its outcome is taken.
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
        qint64 mainUs = -1;
        qint64 processUs = -1;
        QTimer::singleShot(0, [&] {
            const qint64 mainStart = threadTimeUs();
            const qint64 processStart = processTimeUs();
            UpdaterEngine::GotXML(feed);
            waitFor(
                "the feed's outcome", [] { return !UpdaterEngine::isReadingFeed(); }, 600000);
            mainUs = threadTimeUs() - mainStart;
            processUs = processTimeUs() - processStart;
        });
        waitFor(
            "the feed", [&] { return mainUs >= 0; }, 600000);
        const int turns = watch.turns();
        waitFor(
            "the event loop", [&] { return watch.turns() > turns + 2; }, 10000);
        std::printf("  %-40s hold %9.2f ms processor %9.2f ms wall; main thread %9.2f ms "
                    "processor, all threads %9.2f ms; %6.1f MiB peak growth  %s\n",
                    test.name, watch.longestCpuMs(), watch.longestWallMs(), double(mainUs) / 1000,
                    double(processUs) / 1000, double(peakResidentKiB() - before) / 1024,
                    offers > 0 ? "offered" : "nothing offered");
    }
    update::setOfferPresenter({});
    UpdaterEngine::release();
}

// What one release-notes page cost, from the request until the viewer has laid it all out.
struct PageFigures {
    double longestCpuMs = 0;
    double longestWallMs = 0;
    double cpuMs = 0;
    double peakGrowthMiB = 0;
};

// Ends the run with what a page has cost so far when it is still being shown after
// BOPPLET_BENCH_PAGE_LIMIT_S seconds (120 by default): a page that holds the main thread for
// minutes would otherwise hold the whole run with it.
class PageWatchdog {
public:
    explicit PageWatchdog(const char* name) : m_name(name) {
        pthread_getcpuclockid(pthread_self(), &m_mainClock);
        m_cpuStart = cpuMsOf(m_mainClock);
        const int limitS = qEnvironmentVariableIntValue("BOPPLET_BENCH_PAGE_LIMIT_S");
        m_thread = std::thread([this, limitMs = 1000 * (limitS > 0 ? limitS : 120)] {
            std::unique_lock lock(m_mutex);
            if (m_wake.wait_for(lock, std::chrono::milliseconds(limitMs),
                                [this] { return m_done; }))
                return;
            std::printf("  %-52s not shown after %d s: %.0f ms processor so far, %.1f MiB peak "
                        "resident; giving up\n",
                        m_name, limitMs / 1000, cpuMsOf(m_mainClock) - m_cpuStart,
                        double(testing_support::peakResidentKiB()) / 1024);
            std::fflush(stdout);
            std::_Exit(1);
        });
    }
    ~PageWatchdog() {
        {
            std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }

private:
    static double cpuMsOf(clockid_t clock) {
        timespec now{};
        clock_gettime(clock, &now);
        return double(now.tv_sec) * 1000 + double(now.tv_nsec) / 1e6;
    }

    const char* m_name;
    clockid_t m_mainClock{};
    double m_cpuStart = 0;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_done = false;
    std::thread m_thread;
};

// The update window's viewer with its server; shows a page as the window does and measures it.
class NotesViewer {
public:
    NotesViewer() {
        viewer.resize(560, 238);
        viewer.show();
        show("<p>first</p>", "text/html");
    }

    PageFigures show(const QByteArray& page, const QByteArray& contentType) {
        using testing_support::HTTPReply;
        HTTPReply reply = HTTPReply::ok(page, contentType);
        if (contentType.isEmpty())
            reply.headers.clear();
        server.setReply(QStringLiteral("/notes"), reply);
        resetPeakResident();
        const qint64 residentKiB = peakResidentKiB();
        const qint64 cpuStartUs = threadTimeUs();
        EventLoopWatch watch;
        viewer.loadURL(server.address(QStringLiteral("/notes")));
        waitFor(
            "the page", [&] { return !viewer.isLoading(); }, 120000);
        viewer.repaint();
        // Qt lays the rest out a step at a time, from timers: it is done when the main thread
        // is idle for a while.
        qint64 idleWindowUs = 0;
        for (int window = 0; window < 600; ++window) {
            const qint64 before = threadTimeUs();
            QTest::qWait(200);
            idleWindowUs = threadTimeUs() - before;
            if (idleWindowUs < 10000)
                break;
        }
        PageFigures figures;
        figures.longestCpuMs = watch.longestCpuMs();
        figures.longestWallMs = watch.longestWallMs();
        figures.cpuMs = double(threadTimeUs() - cpuStartUs - idleWindowUs) / 1000;
        figures.peakGrowthMiB = double(peakResidentKiB() - residentKiB) / 1024;
        return figures;
    }

    testing_support::LoopbackHTTPServer server;
    framework::HTMLViewer viewer;
};

// Pages are picked by BOPPLET_BENCH_PAGES, a part of their names; all when it is not set.
bool isPicked(const char* name) {
    const QString picked = qEnvironmentVariable("BOPPLET_BENCH_PAGES");
    return picked.isEmpty() || QString::fromUtf8(name).contains(picked, Qt::CaseInsensitive);
}

void printPage(const char* name, qsizetype bytes, const PageFigures& figures, const char* note) {
    std::printf("  %-52s %8lld bytes %8.1f ms hold %8.1f ms wall %8.1f ms processor %7.1f MiB  "
                "%s\n",
                name, static_cast<long long>(bytes), figures.longestCpuMs, figures.longestWallMs,
                figures.cpuMs, figures.peakGrowthMiB, note);
    std::fflush(stdout);
}

void benchPages() {
    const auto nestedTables = [](int depth, const QByteArray& table) {
        return "<html><body>" + table.repeated(depth) + "Version 1.3" +
               QByteArray("</td></tr></table>").repeated(depth) + "</body></html>";
    };
    QByteArray prose;
    while (prose.size() < 1000 * 1000)
        prose += "Faster pictures and a new sound for every letter. ";
    QByteArray paragraphs;
    while (paragraphs.size() < 120 * 1000)
        paragraphs +=
            "<p>Faster pictures and a new sound for every letter, and quieter menus.</p>\n";
    constexpr int mebibyte = 1024 * 1024;
    const struct {
        const char* name;
        QByteArray page;
        QByteArray contentType = "text/html";
    } pages[] = {
        {"a short page", "<h1>Bopplet 1.3</h1><ul><li>Faster</li><li>Quieter</li></ul>"},
        {"two nested tables", nestedTables(2, "<table><tr><td>")},
        {"twenty nested tables", nestedTables(20, "<table><tr><td>")},
        {"twenty nested tables written \"< table>\"", nestedTables(20, "< table>< tr>< td>")},
        {"twenty tables never closed", QByteArray("<table><tr><td>").repeated(20) + "1.3"},
        {"a word of 5,000 bold letters", "<p>" + QByteArray("<b>x</b>").repeated(5000) + "</p>"},
        {"1,900 nested lists", QByteArray("<ul><li>").repeated(1900) + "Version 1.3"},
        {"1 MB of prose in one paragraph", "<p>" + prose + "</p>"},
        {"1 MB word", "<p>" + QByteArray(1000 * 1000, 'x') + "</p>"},
        {"120 KB of prose in short paragraphs", paragraphs},
        {"120 KB of prose in one paragraph", "<p>" + prose.left(120 * 1000) + "</p>"},
        {"a table around 80 KB of paragraphs", "<table><tr><td>" + paragraphs.left(80 * 1000)},
        {"three nested tables around 80 KB of paragraphs",
         QByteArray("<table><tr><td>").repeated(3) + paragraphs.left(80 * 1000)},
        {"tables nested through a table head",
         "<td><thead><td>" + QByteArray("</table><td>").repeated(20) + "Version 1.3"},
        {"3,999 elements Qt does not know, nested", QByteArray("<wbr>").repeated(3999) + "1.3"},
        {"1,000 line breaks in one paragraph", "<p>" + QByteArray("a<br>").repeated(1000) + "</p>"},
        {"3,999 line breaks in one paragraph", "<p>" + QByteArray("a<br>").repeated(3999) + "</p>"},
        {"<pre> with 100,000 line ends", "<pre>" + QByteArray(100000, '\n') + "</pre>"},
        {"1 MiB less 10 bytes of line feeds, text/plain", QByteArray(mebibyte - 10, '\n'),
         "text/plain"},
        {"640 KiB of line feeds, text/plain", QByteArray(640 * 1024, '\n'), "text/plain"},
        {"1 MiB of carriage returns, text/plain", QByteArray(mebibyte, '\r'), "text/plain"},
        {"\"a\\n\" x 512 K, text/plain", QByteArray("a\n").repeated(512 * 1024), "text/plain"},
        {"1 MiB less 10 bytes of line feeds, no type", QByteArray(mebibyte - 10, '\n'), ""},
        {"1 MB of prose, text/plain", prose, "text/plain"},
        {"\"a<br>\" x 200 K", QByteArray("a<br>").repeated(200 * 1000)},
        {"1,000 pictures of 20,000 x 20,000 in one paragraph", pictures(1000, 20000)},
        {"3,000 pictures of 20,000 x 20,000 in one paragraph", pictures(3000, 20000)},
        {"3,000 pictures of 600 x 600 in one paragraph", pictures(3000, 600)},
    };
    NotesViewer notes;
    std::printf("Release notes: per page the longest hold of the event loop (main thread's "
                "processor time, and wall time), the main thread's processor time and the peak "
                "memory growth\n");
    for (const auto& test : pages) {
        if (!isPicked(test.name))
            continue;
        PageWatchdog watchdog(test.name);
        printPage(test.name, test.page.size(), notes.show(test.page, test.contentType), "");
    }
}

// Pages that name files of this computer: a picture, a named pipe and standard input on a
// silent pipe, each of which lets its reader go within a second, so that they hold the viewer a
// while at most and say whether it read them.
void benchLocalFilePages() {
    if (!isPicked("local"))
        return;
    QTemporaryDir folder;
    const QDir files(folder.path());
    const QString picture = files.filePath(QStringLiteral("picture.png"));
    testing_support::writePng(picture, 64, 64);
    testing_support::NamedPipeTrap pipe(files.filePath(QStringLiteral("pipe")));
    const QByteArray pipePath = QFile::encodeName(files.filePath(QStringLiteral("pipe")));
    const QString workingFolder = QDir::currentPath();
    QDir::setCurrent(folder.path());
    NotesViewer notes;
    std::printf("Release notes naming local files (bench run from the files' folder)\n");
    const auto show = [&](const char* name, const QByteArray& page) {
        PageWatchdog watchdog(name);
        const int readersBefore = pipe.readers();
        const PageFigures figures = notes.show(page, "text/html");
        const bool shown = hasRed(notes.viewer.viewport()->grab().toImage());
        const QByteArray note = QByteArray("picture shown: ") + (shown ? "yes" : "no") +
                                ", pipe opened " +
                                QByteArray::number(pipe.readers() - readersBefore) + " times";
        printPage(name, page.size(), figures, note.constData());
    };
    show("local: a picture by its absolute path",
         "<p>before<img src=\"" + QFile::encodeName(picture) + "\">after</p>");
    show("local: a named pipe by a relative path", "<p>before<img src=\"pipe\">after</p>");
    show("local: a named pipe by its absolute path",
         "<p>before<img src=\"" + pipePath + "\">after</p>");
    show("local: a named pipe as a style sheet and backgrounds",
         "<html><head><link rel=\"stylesheet\" type=\"text/css\" href=\"" + pipePath +
             "\"><style>@import url(" + pipePath + ");</style></head><body background=\"" +
             pipePath + "\"><p style=\"background-image: url(" + pipePath + ")\">x</p></body>");
    {
        testing_support::StandardInputTrap input(1000);
        const char* name = "local: /dev/stdin, silent for a second";
        PageWatchdog watchdog(name);
        const QByteArray page = "<p>before<img src=\"/dev/stdin\">after</p>";
        const PageFigures figures = notes.show(page, "text/html");
        printPage(name, page.size(), figures, input.wasRead() ? "read: yes" : "read: no");
    }
    QDir::setCurrent(workingFolder);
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
        // The program's own event loop, which, unlike QTest::qWaitFor, never sleeps between
        // turns.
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

// A server that sends a head without end at full speed: whether the request's time limit ends
// it, what it costs while it runs, and how long destroying the request then holds the main
// thread.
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
    benchLocalFilePages();
    benchEndlessBody();
    benchEndlessDownload();
    benchEndlessFraming();
    return 0;
}
