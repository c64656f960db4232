/*
 * Tests how the update window downloads an installer, against a loopback server and scripted
 * sockets: following redirects, writing the body to a temporary file as it arrives, checking its
 * length and MD5 checksum, then starting it and quitting, or showing a failure and deciding
 * whether the offered version is kept. Each test builds an offer with the fixture's offer() and
 * runs it with install() or a button click. It then inspects what the fixture recorded: messages,
 * launched files and their bytes, exit codes, and the server's requests and abandoned replies.
 * Tests reach each path by replacing the served reply, the download socket maker or $TMPDIR.
 */
#include "update/UpdateWindow.h"

#include "UpdateWindowFixture.h"

#include "framework/HTTPSocket.h"
#include "framework/Timer.h"
#include "support/EndlessHTTPServer.h"
#include "support/FileSizeLimit.h"
#include "support/ProcessMemory.h"
#include "support/QtPrinting.h"
#include "update/InstallerFile.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QPointer>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <limits>

using namespace update_test_feeds;
using testing_support::HTTPReply;
using testing_support::readBytes;
using testing_support::waitFor;
using testing_support::writeBytes;
using update_window_test::installerBytes;

namespace {

// The MD5 digest of bytes as lower-case hexadecimal text, the form the feed gives.
QString md5Text(const QByteArray& bytes) {
    // toHex gives lower-case digits, and an MD5 digest is 16 bytes, so the text is always 32
    // characters; a test that wants a checksum that cannot match hashes other bytes, as
    // md5Text("other") does.
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

// Expected both for bodies of the wrong size and for answers that are no success, whatever their
// body, as the failure table below requires.
const QString lengthFailure =
    QStringLiteral("Failed to download file. We got less bytes than we should.");
const QString checksumFailure =
    QStringLiteral("Failed to download file. The file does not match the checksum.");
// The trailing space belongs to the text: messages are compared exactly, and the details of a
// write failure follow it after a blank line.
const QString writeFailure =
    QStringLiteral("Failed to write the updater to disc. No update was installed. ");
const QString noTemporaryFolder =
    writeFailure +
    QStringLiteral("\n\nThe installer could not be written: there is no temporary folder.");
// Redirect failures put their reason after a blank line, following the general failure text.
const QString tooManyRedirects = failedText + QStringLiteral("\n\nToo many redirects on download.");
const QString noNewLocation = failedText + QStringLiteral("\n\nNo new location in redirect.");

// 65536 bytes; the offered length must match this exactly, so one byte more or less is a failure.
constexpr int installerLength = 64 * 1024;
// An installer that takes a while to arrive, in pieces.
constexpr int largeLength = 4 * 1024 * 1024;

// Each test starts from the fixture's recorders and one served installer whose checksum is known;
// a test that replaces the installer bytes must also give a checksum for them.
class InstallerDownloadTest : public update_window_test::UpdateWindowFixture {
protected:
    void SetUp() override {
        // The base set-up runs first, so the server exists before a reply is placed on it.
        UpdateWindowFixture::SetUp();
        installer = installerBytes(installerLength);
        // Kept beside the bytes so offers can name a matching checksum; any test that changes
        // installer computes its own with md5Text.
        checkSum = md5Text(installer);
        server.setReply(QStringLiteral("/installer.exe"),
                        HTTPReply::ok(installer, "application/octet-stream"));
    }

    // The loopback address of the default installer; redirect chains and other paths build their
    // own addresses with server.address.
    QString installerAddress() const { return server.address(QStringLiteral("/installer.exe")); }

    // The installer files in the temporary folder, whole or not.
    static QStringList installerFiles() {
        // Hidden and system entries are listed too, so a partial file or a dangling link left
        // behind still counts; sorting by name keeps comparisons with a fixed list stable.
        return QDir(QDir::tempPath())
            .entryList({QStringLiteral("install*.exe")},
                       QDir::AllEntries | QDir::System | QDir::Hidden, QDir::Name);
    }

    // A download that takes a few seconds, in small pieces.
    void serveSlowly() {
        // 64 KiB in 1 KiB pieces with 50 ms between them is 64 pieces over about 3.2 seconds, long
        // enough to cancel or close the window in the middle.
        HTTPReply slow = HTTPReply::ok(installer, "application/octet-stream");
        slow.pieceBytes = 1024;
        slow.pauseMs = 50;
        server.setReply(QStringLiteral("/installer.exe"), slow);
    }

    QByteArray installer;
    QString checkSum;
};

// AddressSanitizer keeps freed memory in quarantine, up to 256 MiB, so that under it the resident
// memory says nothing of what a download keeps.
constexpr bool residentMemoryShowsWhatIsKept() {
#if defined(__SANITIZE_ADDRESS__)
    // Under AddressSanitizer the peak resident size is not compared at all.
    return false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return false;
#endif
#endif
    // Without a sanitizer the peak resident size is a fair measure of what a download holds in
    // memory.
    return true;
}

// Runs the event loop as the program does until condition holds or timeoutMs passes, and answers
// condition(). QTest's waiting sleeps between turns, which holds a download to a trickle.
template <class Condition> bool runEventLoopUntil(Condition condition, int timeoutMs) {
    // A poll every 10 ms quits the loop once the condition holds, and a single shot quits it at
    // timeoutMs whatever happens; with a 60000 ms limit and a condition met after two seconds, the
    // loop ends within about 10 ms of that moment.
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (condition())
            loop.quit();
    });
    poll.start(10);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    // A condition already true never enters the loop, which otherwise would wait for the next
    // poll.
    if (!condition())
        loop.exec();
    // Asked once more, so a condition that became true just as the time ran out still counts as
    // met.
    return condition();
}

// Answers as an https server would, which the loopback server cannot: each address with its
// scripted response, from the event loop, unless the socket was closed first. The head comes
// first, then the body in pieces, as the update window asks of its socket.
class ScriptedHTTPSSocket final : public framework::HTTPSocket {
public:
    // One scripted answer: a status, an optional Location header and a body.
    struct Response {
        int status = 200;
        QByteArray location;
        QByteArray body;
    };

    explicit ScriptedHTTPSSocket(QMap<QString, Response> responses, QStringList& requests)
        : m_responses(std::move(responses)), m_requests(requests) {}

    // Each request is recorded at once, but its answer waits for the event loop, so get() returns
    // before any callback reaches the window, as with a real socket.
    void get(const QString& address) override {
        m_requests << address;
        // Numbering each request lets close(), which bumps the number, silence an answer that is
        // queued or already under way.
        const quint64 request = ++m_request;
        // Tying the single shot to this socket drops the answer if the socket is destroyed before
        // the event loop runs it.
        QTimer::singleShot(0, this, [this, address, request] {
            // Addresses with no script answer 404 with a short body, so an unexpected request
            // shows as a failure rather than a hang.
            const Response response = m_responses.value(address, Response{404, {}, "missing"});
            QList<framework::InternetHeaders::Field> fields;
            if (!response.location.isEmpty())
                fields.append({"Location", response.location});
            const framework::InternetHeaders headers(fields);
            // The head comes first and on its own, so the window can refuse an answer before any
            // of its body arrives.
            onHeadReceived(response.status, headers);
            // The body goes out in pieces of at most 10000 bytes, each with the running count and
            // the total: a 65536-byte installer arrives in seven pieces, ending at 10000, 20000
            // and so on up to 60000, then 65536.
            for (qsizetype at = 0; at < response.body.size(); at += pieceBytes) {
                // If the window called close() from an earlier callback, the rest of this answer
                // is dropped.
                if (request != m_request)
                    return;
                const qsizetype end = std::min(at + pieceBytes, response.body.size());
                onReceiveProgress(end, response.body.size(), response.body.mid(at, end - at));
            }
            if (request != m_request)
                return;
            // The page is reported with an empty body, since all of it already came through the
            // progress callbacks.
            onPageReceived(address, response.status, headers, {});
        });
    }
    // Closing only bumps the number, which is enough to stop the answer in progress.
    void close() override { ++m_request; }

private:
    static constexpr qsizetype pieceBytes = 10000;

    QMap<QString, Response> m_responses;
    QStringList& m_requests;
    // The number of the latest request; an answer whose number differs has been overtaken by
    // close() and stops.
    quint64 m_request = 0;
};

// A download that never brings an answer.
class UnansweredSocket final : public framework::HTTPSocket {
public:
    // With no head, no progress and no error, the download stays pending for as long as the test
    // needs, so the only change the window sees is its own timer.
    void get(const QString&) override {}
};

// How long after the clock started the watched control was first enabled; -1 while it was not.
class EnabledWatch final : public QObject {
public:
    // The watch observes the control's events without taking them; the clock is shared, so the
    // time recorded is measured from wherever the test started it.
    EnabledWatch(QWidget& control, const QElapsedTimer& clock) : m_clock(clock) {
        control.installEventFilter(this);
    }
    qint64 enabledAfterMs() const { return m_enabledAfterMs; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // EnabledChange arrives after the state has changed, so isEnabled reads the new state;
        // only the first enabling is recorded, and later toggles leave it as it was.
        if (event->type() == QEvent::EnabledChange && m_enabledAfterMs < 0 &&
            static_cast<QWidget*>(watched)->isEnabled())
            m_enabledAfterMs = m_clock.elapsed();
        // Returning false lets the button handle the event as usual.
        return false;
    }

private:
    const QElapsedTimer& m_clock;
    // -1 until the control is first seen enabled.
    qint64 m_enabledAfterMs = -1;
};

} // namespace

// From the feed to the started installer: the offer, Return for Install, four redirects, the
// progress, a checksum that differs only in letter case, "install.exe", the start and the quit.
TEST_F(InstallerDownloadTest, InstallDownloadsChecksWritesAndStartsTheInstallerThenQuits) {
    // 64 KiB in four 16 KiB pieces with 20 ms pauses, so the progress bar has values between the
    // start and the end to show.
    HTTPReply paced = HTTPReply::ok(installer, "application/octet-stream");
    paced.pieceBytes = 16 * 1024;
    paced.pauseMs = 20;
    server.setReply(QStringLiteral("/installer.exe"), paced);
    // Four redirects lead from /download to the installer; a chain of five is refused, as the
    // failure table shows.
    const QString start =
        server.addRedirectChain(QStringLiteral("/download"), 4, "/installer.exe", 302);
    const QString feedPath = QStringLiteral("/appcast.xml");
    // The feed names the chain's start and gives the checksum in upper case, so the comparison
    // must ignore letter case to succeed.
    server.setReply(feedPath,
                    HTTPReply::ok(feedOf("<item><title>t</title><pubDate>d</pubDate><enclosure "
                                         "sparkle:version=\"1.3.0\" urlWin32=\"" +
                                         server.address(start).toLatin1() + "\" lengthWin32=\"" +
                                         QByteArray::number(installerLength) + "\" MD5Win32=\"" +
                                         checkSum.toUpper().toLatin1() + "\"/></item>")));
    clearUpdateStore();
    UpdaterEngine::setSecondLaunchFlag(true);
    // Starting the engine with the feed is the program's own path to the offer; the test waits
    // until that opens the window.
    UpdaterEngine::Init(server.address(feedPath), QStringLiteral("Bopplet"));
    ASSERT_TRUE(
        waitFor([] { return UpdateWindow::exists() && UpdateWindow::existing()->isVisible(); }));
    UpdateWindow& window = *UpdateWindow::existing();
    QList<int> progress;
    auto* bar = control<QProgressBar>(window, "bar");
    QObject::connect(bar, &QProgressBar::valueChanged, [&](int value) { progress << value; });

    // Return presses Install, the window's default action.
    QTest::keyClick(&window, Qt::Key_Return);
    for (const char* offerButton : {"InstallButton", "LaterButton", "SkipButton"})
        EXPECT_FALSE(button(window, offerButton)->isVisibleTo(&window)) << offerButton;
    EXPECT_TRUE(bar->isVisibleTo(&window));
    EXPECT_TRUE(button(window, "CancelButton")->isVisibleTo(&window));
    // Cancel shows at once but stays disabled until its single-shot timer has fired.
    EXPECT_FALSE(button(window, "CancelButton")->isEnabled());
    EXPECT_TRUE(window.EnableCancelButtonTimer->isActive());
    EXPECT_EQ(window.EnableCancelButtonTimer->mode(), framework::TimerMode::Single);
    // Either outcome ends the wait: a quit with its exit code or a failure message, within five
    // seconds.
    ASSERT_TRUE(waitFor([this] { return !exitCodes.empty() || !messages.isEmpty(); }, 5000));

    EXPECT_TRUE(messages.isEmpty()) << messages.value(0).toStdString();
    // The first free name in the temporary folder, since this test leaves none there before it.
    EXPECT_EQ(launched, QStringList{temporaryFile(QStringLiteral("install.exe"))});
    EXPECT_EQ(launchedBytes.value(0), installer);
    EXPECT_EQ(exitCodes, std::vector<int>{0});
    EXPECT_EQ(readBytes(temporaryFile(QStringLiteral("install.exe"))), installer);
    // A successful start keeps the offered version as the last update.
    EXPECT_EQ(UpdaterEngine::LastUpdateVersion(), offeredVersion);
    ASSERT_FALSE(progress.isEmpty());
    // At least one value strictly between 0 and 100 proves the bar moved during the download and
    // did not only jump at the end.
    EXPECT_TRUE(std::any_of(progress.begin(), progress.end(),
                            [](int value) { return value > 0 && value < 100; }));
    EXPECT_EQ(progress.last(), 100);
    // Quitting closed the window.
    EXPECT_FALSE(UpdateWindow::exists());
}

// install.exe exists as a plain file and install1.exe as a link to a file that does not exist, so
// the first free name is install2.exe; elsewhere staying absent shows nothing was written through
// the link.
TEST_F(InstallerDownloadTest, TheInstallerTakesTheFirstFreeNameAndNeverGoesThroughALink) {
    ASSERT_TRUE(writeBytes(temporaryFile(QStringLiteral("install.exe")), "earlier"));
    const QString elsewhere = temporaryFile(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QFile::link(elsewhere, temporaryFile(QStringLiteral("install1.exe"))));
    install(offer(installerAddress(), installerLength, checkSum));
    EXPECT_EQ(launched, QStringList{temporaryFile(QStringLiteral("install2.exe"))});
    EXPECT_EQ(readBytes(temporaryFile(QStringLiteral("install2.exe"))), installer);
    EXPECT_EQ(readBytes(temporaryFile(QStringLiteral("install.exe"))), QByteArray("earlier"));
    EXPECT_FALSE(QFile::exists(elsewhere));
    EXPECT_EQ(exitCodes, std::vector<int>{0});
}

TEST_F(InstallerDownloadTest, TheWrittenInstallerReallyStarts) {
    // An empty launcher replaces the fixture's recording one, and the expectation below rests on
    // the written file being run for real.
    framework::setFileLauncher({});
    const QString marker = temporaryFile(QStringLiteral("installer-ran"));
    // The script writes its argument count to the marker, so "0" shows it ran, and ran with no
    // arguments.
    installer = "#!/bin/sh\necho \"$#\" > '" + QFile::encodeName(marker) + "'\n";
    server.setReply(QStringLiteral("/installer.exe"), HTTPReply::ok(installer, "text/plain"));
    install(offer(installerAddress(), int(installer.size()), md5Text(installer)));
    EXPECT_TRUE(messages.isEmpty()) << messages.value(0).toStdString();
    EXPECT_EQ(exitCodes, std::vector<int>{0});
    ASSERT_TRUE(waitFor([&] { return readBytes(marker) == "0\n"; }, 5000));
}

// Each failure names itself and leaves the window open; a network error and a file that could not
// be written forget the offered version, so that the next start offers it again.
TEST_F(InstallerDownloadTest, EveryFailureShowsItsTextAndKeepsOrForgetsTheOfferedVersion) {
    const QString refused = testing_support::refusedAddress(QStringLiteral("/installer.exe"));
    // An empty address would mean no refusing port could be found, and the case would test
    // nothing.
    ASSERT_FALSE(refused.isEmpty());
    const QByteArray shortPage = "<html><body>Not Found</body></html>";
    // One byte too many and no length announced: the excess shows only by counting what arrives.
    HTTPReply longerUnannounced = HTTPReply::ok(installer + "x", "application/octet-stream");
    longerUnannounced.announceLength = false;
    const QString notAFolder = temporaryFile(QStringLiteral("not-a-folder"));

    const QString kept = offeredVersion;
    // An empty version: the failure forgot the offer, so the next start offers it again.
    const QString forgotten;
    const struct {
        const char* name;
        std::optional<HTTPReply> reply;
        QString address;
        int length;
        QString checkSum;
        QString message;
        QString lastUpdateVersion;
        // The server requests the case causes; 0 means the window refused before asking, or the
        // connection never reached the loopback server.
        int requests;
    } cases[] = {
        {"a fifth redirect", std::nullopt,
         server.address(server.addRedirectChain(QStringLiteral("/far"), 5, "/installer.exe")),
         installerLength, checkSum, tooManyRedirects, kept, 5},
        {"a redirect without Location",
         HTTPReply::redirect(302, {}),
         {},
         installerLength,
         checkSum,
         noNewLocation,
         kept,
         1},
        {"a redirect to a local file",
         HTTPReply::redirect(302, "file:///etc/hosts"),
         {},
         installerLength,
         checkSum,
         noNewLocation,
         kept,
         1},
        {"a short error page",
         HTTPReply::withStatus(404, shortPage),
         {},
         installerLength,
         checkSum,
         lengthFailure,
         kept,
         1},
        {"an error page of the right length and checksum",
         HTTPReply::withStatus(404, installer, "application/octet-stream"),
         {},
         installerLength,
         checkSum,
         lengthFailure,
         kept,
         1},
        {"one byte short",
         HTTPReply::ok(installer.chopped(1), "application/octet-stream"),
         {},
         installerLength,
         checkSum,
         lengthFailure,
         kept,
         1},
        {"one byte long",
         HTTPReply::ok(installer + "x", "application/octet-stream"),
         {},
         installerLength,
         checkSum,
         lengthFailure,
         kept,
         1},
        {"one byte long with no length announced",
         longerUnannounced,
         {},
         installerLength,
         checkSum,
         lengthFailure,
         kept,
         1},
        {"another checksum",
         std::nullopt,
         {},
         installerLength,
         md5Text("other"),
         checksumFailure,
         kept,
         1},
        {"no checksum over plain http",
         std::nullopt,
         {},
         installerLength,
         {},
         checksumFailure,
         kept,
         0},
        {"a length of 0", std::nullopt, {}, 0, checkSum, lengthFailure, kept, 0},
        {"a negative length", std::nullopt, {}, -1, checkSum, lengthFailure, kept, 0},
        {"a refused connection", std::nullopt, refused, installerLength, checkSum,
         QStringLiteral("Download failed with a network error: 102\n\n102: This code means that "
                        "you lost your connection."),
         forgotten, 0},
        {"an address that is not http", std::nullopt, QStringLiteral("ftp://127.0.0.1/i.exe"),
         installerLength, checkSum,
         QStringLiteral("Download failed with a network error: 103\n\n103: Unable to resolve "
                        "the address that was specified."),
         forgotten, 0},
        {"a temporary folder that cannot hold the file",
         std::nullopt,
         {},
         installerLength,
         checkSum,
         noTemporaryFolder,
         forgotten,
         1},
        // The installer goes to its file as it arrives: a file that cannot be written ends the
        // download before the checks of the whole, and an error page never reaches the file.
        {"one byte short, and a temporary folder that cannot hold the file",
         HTTPReply::ok(installer.chopped(1), "application/octet-stream"),
         {},
         installerLength,
         checkSum,
         noTemporaryFolder,
         forgotten,
         1},
        {"another checksum, and a temporary folder that cannot hold the file",
         std::nullopt,
         {},
         installerLength,
         md5Text("other"),
         noTemporaryFolder,
         forgotten,
         1},
        {"an error page, and a temporary folder that cannot hold the file",
         HTTPReply::withStatus(500, installer, "application/octet-stream"),
         {},
         installerLength,
         checkSum,
         lengthFailure,
         kept,
         1},
        {"an installer that does not start",
         std::nullopt,
         {},
         installerLength,
         checkSum,
         QStringLiteral("Failed to launch the updater. Error 8"),
         kept,
         1},
    };
    for (const auto& test : cases) {
        const std::string name = test.name;
        // Cases named this way point $TMPDIR at a plain file, where no installer file can be made.
        const bool unwritable = name.ends_with("a temporary folder that cannot hold the file");
        const QString home = qEnvironmentVariable("TMPDIR");
        if (unwritable) {
            ASSERT_TRUE(writeBytes(notAFolder, "a file"));
            qputenv("TMPDIR", QFile::encodeName(notAFolder));
        }
        // The fixture's launcher fails with 8 only for the case that expects "Error 8"; every
        // other case launches cleanly or not at all.
        launchError = name == "an installer that does not start" ? 8 : 0;
        server.setReply(QStringLiteral("/installer.exe"),
                        test.reply.value_or(HTTPReply::ok(installer, "application/octet-stream")));
        // Each case starts with the offered version stored, so a case that forgets it shows as an
        // empty version.
        UpdaterEngine::setLastUpdateVersion(offeredVersion);
        messages.clear();
        launched.clear();
        // Counted before, since the server keeps the requests of all earlier cases.
        const qsizetype before = server.requests().size();

        UpdateWindow& window = offer(test.address.isEmpty() ? installerAddress() : test.address,
                                     test.length, test.checkSum);
        install(window);
        // $TMPDIR is put back before any expectation, so a failing case does not leave the next
        // ones with a broken folder.
        qputenv("TMPDIR", QFile::encodeName(home));

        EXPECT_EQ(messages, QStringList{test.message}) << name;
        EXPECT_EQ(UpdaterEngine::LastUpdateVersion(), test.lastUpdateVersion) << name;
        EXPECT_EQ(server.requests().size() - before, test.requests) << name;
        EXPECT_TRUE(exitCodes.empty()) << name;
        // Only the case whose start fails gets as far as launching.
        EXPECT_EQ(launched.size(), launchError != 0 ? 1 : 0) << name;
        // The written file of a failed start stays where it is; any other is gone.
        EXPECT_EQ(installerFiles(),
                  launchError != 0 ? QStringList{QStringLiteral("install.exe")} : QStringList{})
            << name;
        // The file kept by the failed start is removed, so each case finds install.exe free.
        QFile::remove(temporaryFile(QStringLiteral("install.exe")));
        // The window stays, with Cancel as its only way out. A download that went on to quit
        // closed it: nothing of it is left to look at.
        if (!UpdateWindow::exists()) {
            ADD_FAILURE() << name << ": the window closed";
            continue;
        }
        EXPECT_TRUE(window.isVisible()) << name;
        EXPECT_TRUE(button(window, "CancelButton")->isVisibleTo(&window)) << name;
        EXPECT_FALSE(button(window, "InstallButton")->isVisibleTo(&window)) << name;
        // Releasing the window lets the next case open a fresh offer.
        UpdateWindow::release();
    }
}

TEST_F(InstallerDownloadTest, ADownloadThatGrowsPastItsLengthIsCutOffAtOnce) {
    // 65536 installer bytes followed by 1048576 bytes of 'x', with no length, in 32 KiB pieces
    // every 20 ms: 34 pieces in all, but the third already ends at 98304 bytes, past the length,
    // and the download must stop there.
    HTTPReply endless = HTTPReply::ok(installer + QByteArray(16 * installerLength, 'x'),
                                      "application/octet-stream");
    endless.announceLength = false;
    endless.pieceBytes = installerLength / 2;
    endless.pauseMs = 20;
    server.setReply(QStringLiteral("/installer.exe"), endless);
    install(offer(installerAddress(), installerLength, checkSum));
    EXPECT_EQ(messages, QStringList{lengthFailure});
    // An abandoned reply shows the server was cut off before its body ended, not merely that the
    // result was refused afterwards.
    EXPECT_TRUE(waitFor([this] { return server.abandonedReplies() == 1; }));
    EXPECT_EQ(UpdaterEngine::LastUpdateVersion(), offeredVersion);
    EXPECT_TRUE(launched.isEmpty());
    EXPECT_TRUE(installerFiles().isEmpty());
}

// The feed states the largest length there is and the server never ends: the installer goes to
// its file as it comes, memory stays where it was, and Cancel leaves no file behind.
TEST_F(InstallerDownloadTest, AnEndlessInstallerGoesToItsFileAndCancelLeavesNoFile) {
    using testing_support::EndlessHTTPServer;
    // Twice the growth allowed, so that a body kept in memory shows.
    constexpr qint64 allowedGrowthKiB = 64 * 1024;
    // 2 × 65536 KiB × 1024 is 134217728 bytes, 128 MiB sent against a growth allowance of 64 MiB.
    constexpr qint64 sentBytes = 2 * allowedGrowthKiB * 1024;
    EndlessHTTPServer endless(EndlessHTTPServer::Framing::UntilClosed);
    const QString address = endless.address(QStringLiteral("/installer.exe"));
    ASSERT_FALSE(address.isEmpty());
    // The largest int as length, so the length check never ends this download.
    UpdateWindow& window = offer(address, std::numeric_limits<int>::max(), checkSum);
    // The peak is reset just before Install, so it measures only what the download adds.
    testing_support::resetPeakResident();
    const qint64 before = testing_support::peakResidentKiB();

    button(window, "InstallButton")->click();
    // The event loop runs without sleeps, so 128 MiB can arrive within the minute allowed.
    ASSERT_TRUE(runEventLoopUntil(
        [&] { return endless.bodyBytesSent() >= sentBytes || !messages.isEmpty(); }, 60000))
        << endless.bodyBytesSent() << " bytes sent";
    EXPECT_TRUE(messages.isEmpty()) << messages.value(0).toStdString();
    if (residentMemoryShowsWhatIsKept()) {
        EXPECT_LT(testing_support::peakResidentKiB() - before, allowedGrowthKiB);
    }
    EXPECT_EQ(installerFiles(), QStringList{QStringLiteral("install.exe")});
    // All but what is on its way through the connection.
    EXPECT_GE(QFileInfo(temporaryFile(QStringLiteral("install.exe"))).size(), sentBytes / 2);

    // Calling the timer's action enables Cancel without waiting its two seconds.
    window.EnableCancelButtonTimer->onAction();
    button(window, "CancelButton")->click();
    EXPECT_FALSE(UpdateWindow::exists());
    EXPECT_TRUE(installerFiles().isEmpty());
    // The server sees its connection dropped once Cancel has closed the window.
    EXPECT_TRUE(waitFor([&] { return endless.dropped(); }, 5000));
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(launched.isEmpty());
    // Cancelling is no failure: the offered version is kept.
    EXPECT_EQ(UpdaterEngine::LastUpdateVersion(), offeredVersion);
}

// Qt names no temporary folder at all when $TMPDIR names none: the installer fails to be written
// as anywhere else, and is neither written to nor started from the working folder.
TEST_F(InstallerDownloadTest, WithoutATemporaryFolderTheWriteFailsAndTheWorkingFolderStaysEmpty) {
    // The working folder is a fresh, empty temporary folder, so any file written there shows.
    QTemporaryDir workingFolder;
    ASSERT_TRUE(workingFolder.isValid());
    const QString home = qEnvironmentVariable("TMPDIR");
    const QString aFile = temporaryFile(QStringLiteral("a-file"));
    ASSERT_TRUE(writeBytes(aFile, "x"));
    const QString workingBefore = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(workingFolder.path()));
    // Two kinds of unusable $TMPDIR: a folder that does not exist, and a path beneath a plain
    // file.
    for (const QString& temporary :
         {temporaryFile(QStringLiteral("no-such-folder")), aFile + QStringLiteral("/tmp")}) {
        UpdaterEngine::setLastUpdateVersion(offeredVersion);
        messages.clear();
        qputenv("TMPDIR", QFile::encodeName(temporary));
        install(offer(installerAddress(), installerLength, checkSum));
        qputenv("TMPDIR", QFile::encodeName(home));
        EXPECT_EQ(messages, QStringList{noTemporaryFolder}) << temporary.toStdString();
        // A write that cannot happen forgets the offered version.
        EXPECT_EQ(UpdaterEngine::LastUpdateVersion(), QString());
        EXPECT_TRUE(launched.isEmpty());
        EXPECT_TRUE(exitCodes.empty());
        EXPECT_TRUE(QDir(workingFolder.path())
                        .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                        .isEmpty());
        UpdateWindow::release();
    }
    // The working folder is restored for the tests that follow.
    QDir::setCurrent(workingBefore);
}

// The length is the installer's: the redirects on the way may bring longer notes of their own.
TEST_F(InstallerDownloadTest, TheLengthHoldsForTheInstallerNotForTheRedirectsBeforeIt) {
    // A 17-byte installer behind a redirect whose own body is at least 150 bytes: counting the
    // redirect's body against the length would fail this download.
    installer = "a tiny installer.";
    ASSERT_EQ(installer.size(), 17);
    server.setReply(QStringLiteral("/tiny.exe"),
                    HTTPReply::ok(installer, "application/octet-stream"));
    HTTPReply moved = HTTPReply::redirect(302, "/tiny.exe");
    moved.body = "<html><head><title>302 Found</title></head><body><h1>Found</h1><p>The installer "
                 "has moved <a href=\"/tiny.exe\">here</a>, please follow.</p></body></html>\n";
    ASSERT_GE(moved.body.size(), 150);
    server.setReply(QStringLiteral("/download"), moved);

    install(offer(server.address(QStringLiteral("/download")), int(installer.size()),
                  md5Text(installer)));
    EXPECT_TRUE(messages.isEmpty()) << messages.value(0).toStdString();
    // The redirect's body is no installer: it leaves no file and takes no name.
    EXPECT_EQ(launched, QStringList{temporaryFile(QStringLiteral("install.exe"))});
    EXPECT_EQ(installerFiles(), QStringList{QStringLiteral("install.exe")});
    // Only the installer's bytes were launched, none of the redirect's note.
    EXPECT_EQ(launchedBytes, QList<QByteArray>{installer});
    EXPECT_EQ(exitCodes, std::vector<int>{0});
}

// A disc that takes no more ends the download at its first failed write, long before the body
// would have ended: the connection closes, the partial file goes, and the message says why.
TEST_F(InstallerDownloadTest, AWriteThatFailsStopsTheDownloadDeletesTheFileAndSaysWhy) {
    // 4 MiB in 64 KiB pieces with 10 ms pauses, 64 pieces in all.
    HTTPReply large = HTTPReply::ok(installerBytes(largeLength), "application/octet-stream");
    large.pieceBytes = 64 * 1024;
    large.pauseMs = 10;
    server.setReply(QStringLiteral("/installer.exe"), large);
    UpdateWindow& window = offer(installerAddress(), largeLength, md5Text(large.body));
    {
        // The file size limit is 4 × 64 KiB, 262144 bytes, and holds only while install runs, so
        // the fifth piece's write fails long before the end.
        const testing_support::FileSizeLimit limit(4 * large.pieceBytes);
        install(window);
    }
    EXPECT_EQ(messages,
              QStringList{writeFailure + QStringLiteral("\n\nThe installer \"") +
                          temporaryFile(QStringLiteral("install.exe")) +
                          QStringLiteral("\" could not be written: the file would be larger "
                                         "than the system allows.")});
    // The reply was cut off, so the download stopped at the failed write rather than reading on.
    EXPECT_TRUE(waitFor([this] { return server.abandonedReplies() == 1; }));
    // A failed write forgets the offered version.
    EXPECT_EQ(UpdaterEngine::LastUpdateVersion(), QString());
    EXPECT_TRUE(installerFiles().isEmpty());
    EXPECT_TRUE(launched.isEmpty());
    EXPECT_TRUE(exitCodes.empty());
}

// An answer that is no success fails the length test whatever its body brings: it is refused at
// its head, and nothing of it is fetched or written. A temporary folder that cannot hold a file
// shows that none is tried.
TEST_F(InstallerDownloadTest, AnAnswerThatIsNoSuccessIsRefusedAtItsHead) {
    const QString home = qEnvironmentVariable("TMPDIR");
    const QString notAFolder = temporaryFile(QStringLiteral("not-a-folder"));
    ASSERT_TRUE(writeBytes(notAFolder, "a file"));
    for (const int status : {404, 500, 403}) {
        // A 4 MiB body of installer bytes with matching length and checksum, so only the status
        // can make this answer fail.
        HTTPReply errorPage =
            HTTPReply::withStatus(status, installerBytes(largeLength), "application/octet-stream");
        errorPage.pieceBytes = 64 * 1024;
        errorPage.pauseMs = 10;
        server.setReply(QStringLiteral("/installer.exe"), errorPage);
        messages.clear();
        const int abandonedBefore = server.abandonedReplies();
        // With $TMPDIR at a file, any attempt to write would fail with the folder message;
        // lengthFailure shows none was made.
        qputenv("TMPDIR", QFile::encodeName(notAFolder));
        install(offer(installerAddress(), largeLength, md5Text(errorPage.body)));
        qputenv("TMPDIR", QFile::encodeName(home));
        EXPECT_EQ(messages, QStringList{lengthFailure}) << status;
        // Compared with the count before this status, since earlier rounds abandon their replies
        // too.
        EXPECT_TRUE(waitFor([&] { return server.abandonedReplies() == abandonedBefore + 1; }))
            << status;
        EXPECT_EQ(UpdaterEngine::LastUpdateVersion(), offeredVersion) << status;
        EXPECT_TRUE(launched.isEmpty()) << status;
        UpdateWindow::release();
    }
}

TEST_F(InstallerDownloadTest, TheNetworkErrorMessageNamesTheCodeAndWhatItMeans) {
    // Code 105 has no detail of its own, so its message ends with the bare code.
    const struct {
        int code;
        const char* detail;
    } cases[] = {
        {0, ": No error."},
        {100, ": There was an error opening and initializing the drivers."},
        {102, ": This code means that you lost your connection."},
        {103, ": Unable to resolve the address that was specified."},
        {105, ""},
        {107, ": This error means that the port you specified is invalid."},
        {108, ": This error indicates that your application has run out of memory."},
    };
    // One window serves all cases; each error is reported straight to its socket.
    UpdateWindow& window = offer(installerAddress(), installerLength, checkSum);
    for (const auto& test : cases) {
        // Every network error forgets the version, so it is stored afresh before each case.
        UpdaterEngine::setLastUpdateVersion(offeredVersion);
        messages.clear();
        window.sock->onError(static_cast<framework::SocketError>(test.code));
        const QString code = QString::number(test.code);
        EXPECT_EQ(messages,
                  QStringList{QStringLiteral("Download failed with a network error: ") + code +
                              QStringLiteral("\n\n") + code + QString::fromLatin1(test.detail)});
        EXPECT_EQ(UpdaterEngine::LastUpdateVersion(), QString()) << test.code;
    }
}

// Only an installer that came over https all the way, named by a feed that came over https, may
// go without a checksum.
TEST_F(InstallerDownloadTest, TheChecksumMayBeLeftOutOnlyWhenFeedAndDownloadCameOverHTTPS) {
    // These https addresses are answered only by the scripted socket, never over a network.
    const QString secure = QStringLiteral("https://downloads.example/installer.exe");
    const QString moved = QStringLiteral("https://downloads.example/moved.exe");
    const QString downgraded = QStringLiteral("https://downloads.example/downgraded.exe");
    QStringList requests;
    // The relative Location of moved resolves on the same https host to secure; downgraded sends
    // the download to plain http.
    const QMap<QString, ScriptedHTTPSSocket::Response> responses = {
        {secure, {200, {}, installer}},
        {moved, {301, "/installer.exe", {}}},
        {downgraded, {302, "http://downloads.example/installer.exe", {}}},
    };
    // The maker holds responses and requests by reference; both outlive every download in this
    // test.
    update::setDownloadSocketMaker(
        [&] { return std::make_unique<ScriptedHTTPSSocket>(responses, requests); });
    const struct {
        const char* name;
        QString feed;
        QString download;
        QString message;
        QStringList requested;
    } cases[] = {
        {"https throughout", secureFeed, secure, {}, {secure}},
        {"https after a redirect", secureFeed, moved, {}, {moved, secure}},
        {"a feed over plain http",
         QStringLiteral("http://updates.example/appcast.xml"),
         secure,
         checksumFailure,
         {}},
        {"a redirect down to http", secureFeed, downgraded, noNewLocation, {downgraded}},
    };
    for (const auto& test : cases) {
        // The feed's scheme decides whether a missing checksum may be accepted; the offers below
        // give none.
        UpdaterEngine::URL = test.feed;
        messages.clear();
        exitCodes.clear();
        requests.clear();
        // An empty checksum each time; with a feed over plain http the window makes no request at
        // all.
        install(offer(test.download, installerLength, QString()));
        EXPECT_EQ(messages, test.message.isEmpty() ? QStringList{} : QStringList{test.message})
            << test.name;
        EXPECT_EQ(exitCodes, test.message.isEmpty() ? std::vector<int>{0} : std::vector<int>{})
            << test.name;
        EXPECT_EQ(requests, test.requested) << test.name;
        UpdateWindow::release();
    }
}

TEST_F(InstallerDownloadTest, CancelDoesNothingForTwoSecondsThenStopsTheDownloadAndCloses) {
    // The slow reply keeps the download running for several seconds.
    serveSlowly();
    UpdateWindow& window = offer(installerAddress(), installerLength, checkSum);
    button(window, "InstallButton")->click();
    // Waiting for the request makes sure the download is under way before Cancel is tried.
    ASSERT_TRUE(waitFor([this] { return server.requests().size() == 1; }));
    EXPECT_EQ(window.EnableCancelButtonTimer->periodMs(), 2000);
    EXPECT_TRUE(window.EnableCancelButtonTimer->isActive());
    // Both the click and Escape come while Cancel is still disabled, and neither may close the
    // window.
    button(window, "CancelButton")->click();
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_TRUE(UpdateWindow::exists());
    // The socket still works on the download.
    EXPECT_TRUE(window.sock->isBusy());

    // The timer's moment, without waiting for it.
    window.EnableCancelButtonTimer->onAction();
    EXPECT_TRUE(button(window, "CancelButton")->isEnabled());
    // Once Cancel is enabled, Escape closes the window and ends the download.
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(UpdateWindow::exists());
    EXPECT_TRUE(waitFor([this] { return server.abandonedReplies() == 1; }));
    EXPECT_TRUE(messages.isEmpty());
    // A cancel keeps the offered version.
    EXPECT_EQ(UpdaterEngine::LastUpdateVersion(), offeredVersion);
    EXPECT_TRUE(launched.isEmpty());
    EXPECT_TRUE(installerFiles().isEmpty());
}

// Qt's default timer may fire up to 5 % early, rounded towards a half second of the monotonic
// clock. Install is pressed just past one, where such a timer would enable Cancel early; the
// moment Cancel is enabled is taken from the button's own change event.
TEST_F(InstallerDownloadTest, CancelIsNeverEnabledBeforeTwoSecondsAfterInstall) {
    // The download never answers, so nothing but the timer changes the window.
    update::setDownloadSocketMaker([] { return std::make_unique<UnansweredSocket>(); });
    UpdateWindow& window = offer(installerAddress(), installerLength, checkSum);
    QPushButton* cancel = button(window, "CancelButton");
    QElapsedTimer sinceInstall;
    EnabledWatch watch(*cancel, sinceInstall);
    // Restarts the clock and reports whether the monotonic time is 20 to 40 ms into a half second;
    // at 123520 ms it is 20, so the loop stops, while at 123456 ms it is 456 and the loop spins
    // on.
    const auto pastAHalfSecond = [&sinceInstall] {
        sinceInstall.start();
        const qint64 intoHalfSecond = sinceInstall.msecsSinceReference() % 500;
        return intoHalfSecond >= 20 && intoHalfSecond <= 40;
    };
    while (!pastAHalfSecond()) {
    }
    button(window, "InstallButton")->click();
    ASSERT_TRUE(cancel->isVisible());
    ASSERT_FALSE(cancel->isEnabled());
    ASSERT_TRUE(waitFor([&] { return cancel->isEnabled(); }, 5000));
    // The watch's clock started just before Install was clicked, so this is the delay as the user
    // sees it.
    EXPECT_GE(watch.enabledAfterMs(), UpdateWindow::cancelDelayMs);
}

// The close box ends a download as Cancel does; whatever the socket might still report afterwards
// shows nothing and forgets nothing.
TEST_F(InstallerDownloadTest, ClosingTheWindowAbortsTheDownloadAndLaterEventsChangeNothing) {
    serveSlowly();
    UpdateWindow& window = offer(installerAddress(), installerLength, checkSum);
    auto* bar = control<QProgressBar>(window, "bar");
    button(window, "InstallButton")->click();
    // The download must be under way, with some progress shown, before the window closes.
    ASSERT_TRUE(waitFor([&] { return bar->value() > 0; }, 5000));
    const int shown = bar->value();

    window.close();
    EXPECT_FALSE(UpdateWindow::exists());
    EXPECT_TRUE(installerFiles().isEmpty());
    // Events the socket might still deliver after the close; the bar, the messages and the version
    // must all stay as they were.
    window.sock->onReceiveProgress(installerLength / 2, installerLength, "more");
    window.sock->onError(framework::SocketError::LostConnection);
    EXPECT_EQ(bar->value(), shown);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(UpdaterEngine::LastUpdateVersion(), offeredVersion);

    EXPECT_TRUE(waitFor([this] { return server.abandonedReplies() == 1; }));
    // Queued events are run so anything the close left pending has its chance to show a message.
    QCoreApplication::processEvents();
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(launched.isEmpty());
    EXPECT_TRUE(installerFiles().isEmpty());
}

TEST_F(InstallerDownloadTest, TheProgressBarNeverDividesByAnUnknownTotal) {
    const struct {
        int downloadLength;
        qint64 received;
        qint64 total;
        int value;
    } cases[] = {
        {1000, 250, 1000, 25}, {1000, 500, -1, 50}, {1000, 999, 0, 99},
        {1000, 1500, -1, 100}, {0, 500, -1, 7},     {-5, 500, 0, 7},
    };
    for (const auto& test : cases) {
        UpdateWindow& window = offer(installerAddress(), test.downloadLength, checkSum);
        auto* bar = control<QProgressBar>(window, "bar");
        // Preset to 7 so a bar the progress leaves untouched can be told apart from one set to 0.
        bar->setValue(7);
        window.sock->onReceiveProgress(test.received, test.total, {});
        EXPECT_EQ(bar->value(), test.value) << test.downloadLength << ' ' << test.total;
        UpdateWindow::release();
    }
}
