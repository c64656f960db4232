/*
 * Drives the update window through its layout, the filling of its texts, the loading of release
 * notes through a proxy, the Edit menu commands and the choices that end an offer. The tests use
 * the shared fixture's loopback server and recording hooks. start() stands for a whole program
 * start: it releases both singletons and lets the engine read a feed from the server, so that an
 * offer may open the window. Controls are found by object name, so renaming one in the window
 * breaks these tests.
 */
#include "update/UpdateWindow.h"

#include "UpdateWindowFixture.h"

#include "framework/HTMLViewer.h"
#include "framework/MenuBar.h"
#include "framework/Timer.h"
#include "support/QtPrinting.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <QTextDocumentFragment>

#include <functional>
#include <memory>
#include <optional>

using namespace update_test_feeds;
using testing_support::HTTPReply;
using testing_support::waitFor;

namespace {

// The same path the fixture's secure feed address ends in, served here by the loopback server.
const QString feedPath = QStringLiteral("/Updates/Bopplet/appcast.xml");

class UpdateWindowTest : public update_window_test::UpdateWindowFixture {
protected:
    QLabel* label(UpdateWindow& window, const char* name) { return control<QLabel>(window, name); }

    // A start of the program from the second launch on: the engine checks the feed, and an
    // offer shows the window. Answers whether it did.
    bool start() {
        // Both singletons are dropped first, so Init runs as on a fresh program start.
        UpdateWindow::release();
        UpdaterEngine::release();
        // The number of requests so far, to tell the new feed request from earlier ones.
        const qsizetype before = server.requests().size();
        UpdaterEngine::Init(server.address(feedPath), QStringLiteral("Bopplet"));
        // The feed has been read once its request is over and its outcome has come.
        EXPECT_TRUE(waitFor([&] {
            // The wait ends once the server has a new request, the engine's socket exists and is
            // idle, and the feed is no longer being read; by then the outcome of the feed is
            // known.
            return server.requests().size() > before && UpdaterEngine::updatesocket &&
                   !UpdaterEngine::updatesocket->isBusy() && !UpdaterEngine::isReadingFeed();
        }));
        // A window that exists but is hidden counts as no offer.
        return UpdateWindow::exists() && UpdateWindow::existing()->isVisible();
    }
};

} // namespace

TEST_F(UpdateWindowTest, ANewWindowIsHiddenWithItsLayoutAndItsTextsStillUnfilled) {
    // instance() makes the window without Init, so the texts still hold their placeholders and
    // nothing is shown.
    UpdateWindow& window = UpdateWindow::instance();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Software Update"));
    // content() is the inner area, 600 by 400 before any resize.
    EXPECT_EQ(window.content()->size(), QSize(600, 400));
    EXPECT_EQ(label(window, "Info1")->text(), QStringLiteral("A new version of % is available!"));
    EXPECT_EQ(label(window, "Info2")->text(),
              QStringLiteral("%1 %2 is now available\u2014you have %3. Would you like to download "
                             "it now?"));
    EXPECT_EQ(window.ReleaseNotesLabel->text(), QStringLiteral("Release notes:"));
    EXPECT_TRUE(label(window, "Info1")->font().bold());
    EXPECT_EQ(control<framework::HTMLViewer>(window, "web")->toPlainText(), QString());
    // Cancel shares the bottom row with Install but starts hidden. The bar, also hidden, spans
    // from x 20 to 418, under where Skip and Later sit.
    const struct {
        const char* name;
        const char* caption;
        QRect place;
        bool shown;
    } buttons[] = {
        {"SkipButton", "Skip This Version", {26, 360, 202, 20}, true},
        {"LaterButton", "Remind Me Later", {240, 360, 150, 20}, true},
        {"InstallButton", "Install Update", {402, 360, 178, 20}, true},
        {"CancelButton", "Cancel", {430, 360, 150, 20}, false},
    };
    for (const auto& expected : buttons) {
        QPushButton* found = button(window, expected.name);
        EXPECT_EQ(found->text(), QString::fromUtf8(expected.caption)) << expected.name;
        EXPECT_EQ(found->geometry(), expected.place) << expected.name;
        EXPECT_EQ(found->isVisibleTo(&window), expected.shown) << expected.name;
    }
    QProgressBar* bar = control<QProgressBar>(window, "bar");
    EXPECT_EQ(bar->geometry(), QRect(20, 360, 398, 20));
    EXPECT_FALSE(bar->isVisibleTo(&window));
    EXPECT_EQ(bar->maximum(), 100);
    EXPECT_FALSE(window.Warning->isVisibleTo(&window));
    // The cancel-enable timer is set to 2000 ms but is not yet running.
    EXPECT_EQ(window.EnableCancelButtonTimer->periodMs(), 2000);
    EXPECT_FALSE(window.EnableCancelButtonTimer->isActive());

    // Wider and taller by 100 pixels: the labels, the viewer and the bar stretch, the buttons
    // move with the bottom-right corner.
    window.show();
    // The layout may follow the resize later, hence the wait on the content width.
    window.resize(window.size() + QSize(100, 100));
    ASSERT_TRUE(waitFor([&] { return window.content()->width() == 700; }));
    // Each stretching control grows by the 100 pixels added; the viewer becomes 338 high. Install
    // moves from (402, 360) to (502, 460) with its size kept, and the bar widens from 398 to 498.
    EXPECT_EQ(label(window, "Info1")->geometry(), QRect(20, 14, 660, 20));
    EXPECT_EQ(label(window, "Info2")->geometry(), QRect(20, 46, 660, 30));
    EXPECT_EQ(control<QWidget>(window, "web")->geometry(), QRect(20, 110, 660, 338));
    EXPECT_EQ(button(window, "InstallButton")->geometry(), QRect(502, 460, 178, 20));
    EXPECT_EQ(button(window, "CancelButton")->geometry(), QRect(530, 460, 150, 20));
    EXPECT_EQ(bar->geometry(), QRect(20, 460, 498, 20));
}

TEST_F(UpdateWindowTest, TheOfferFillsTheFirstPlaceholdersWithPlainTextAndShowsTheReleaseNotes) {
    server.setReply(QStringLiteral("/notes.html"),
                    HTTPReply::ok("<h2>What is new</h2><p>Bigger pictures</p>", "text/html"));
    // The common end of Info2, where %3 becomes the running version 1.2.0.
    const QString tail = QStringLiteral(" is now available\u2014you have 1.2.0. Would you like to "
                                        "download it now?");
    // Cases: a plain name; a name with markup and placeholder signs, which must show literally and
    // not be filled again; and a version holding %1, which must stay as written.
    const struct {
        const char* name;
        QString version;
        QString info1;
        QString info2;
    } cases[] = {
        {"Bopplet", QStringLiteral("1.3.0"),
         QStringLiteral("A new version of Bopplet is available!"),
         QStringLiteral("Bopplet 1.3.0") + tail},
        {"<b>Bop%3 %</b>", QStringLiteral("1.3.0"),
         QStringLiteral("A new version of <b>Bop%3 %</b> is available!"),
         QStringLiteral("<b>Bop%3 %</b> 1.3.0") + tail},
        {"Bopplet", QStringLiteral("1.3%1"),
         QStringLiteral("A new version of Bopplet is available!"),
         QStringLiteral("Bopplet 1.3%1") + tail},
    };
    for (const auto& test : cases) {
        UpdateWindow& window = UpdateWindow::instance();
        // The release notes come from the loopback server, and the checksum is empty here.
        window.Init(test.version, server.address(QStringLiteral("/notes.html")),
                    QStringLiteral("https://downloads.example/b.exe"), 1000, QString(),
                    QString::fromUtf8(test.name));
        EXPECT_TRUE(window.isVisible()) << test.name;
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Software Update"));
        // Plain text format keeps markup in the name from being rendered.
        for (const char* name : {"Info1", "Info2"})
            EXPECT_EQ(label(window, name)->textFormat(), Qt::PlainText);
        EXPECT_EQ(label(window, "Info1")->text(), test.info1) << test.name;
        EXPECT_EQ(label(window, "Info2")->text(), test.info2) << test.name;
        auto* web = control<framework::HTMLViewer>(window, "web");
        // The notes load asynchronously, so the test waits for their text.
        EXPECT_TRUE(waitFor([&] { return web->toPlainText().contains("Bigger pictures"); }))
            << test.name;
    }

    // Without release notes the window shows all the same, the viewer empty.
    UpdateWindow::release();
    // offer passes no release notes, its default being the empty text.
    UpdateWindow& window = offer(QStringLiteral("https://downloads.example/b.exe"), 1000, {});
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(control<framework::HTMLViewer>(window, "web")->toPlainText(), QString());
    EXPECT_EQ(label(window, "Info1")->text(),
              QStringLiteral("A new version of Bopplet is available!"));
}

// The release notes and each of their redirects go through the system's proxy for their own
// address, and directly when there is none.
TEST_F(UpdateWindowTest, TheReleaseNotesTakeTheSystemsProxyForEachAddress) {
    // A second loopback server plays the proxy; it answers the first address with a redirect to
    // the notes on the main server.
    testing_support::LoopbackHTTPServer proxy;
    const QString notes = server.address(QStringLiteral("/notes.html"));
    proxy.setReply(QStringLiteral("/moved.html"), HTTPReply::redirect(302, notes.toLatin1()));
    server.setReply(QStringLiteral("/notes.html"),
                    HTTPReply::ok("<p>Bigger pictures</p>", "text/html"));
    const QString first = QStringLiteral("http://notes.example/moved.html");
    // Only the first address has a proxy. The redirect target gets none, so it must be fetched
    // directly.
    update::setSystemProxyLookup([&](const QString& address) -> std::optional<update::HTTPProxy> {
        if (address == first)
            return update::HTTPProxy{QStringLiteral("127.0.0.1"), proxy.port()};
        return std::nullopt;
    });
    UpdateWindow& window = UpdateWindow::instance();
    window.Init(offeredVersion, first, QStringLiteral("https://downloads.example/b.exe"), 1000,
                QString(), QStringLiteral("Bopplet"));
    auto* web = control<framework::HTMLViewer>(window, "web");
    // Waits up to 5000 ms for loading, the redirect included, to end.
    EXPECT_TRUE(waitFor([&] { return !web->isLoading(); }, 5000));
    EXPECT_EQ(web->toPlainText(), QStringLiteral("Bigger pictures"));
    ASSERT_EQ(proxy.requests().size(), 1);
    // A request sent to a proxy carries the whole address as its target, not only the path.
    EXPECT_EQ(proxy.requests().first().target, first.toLatin1());
    ASSERT_EQ(server.requests().size(), 1);
    // The main server sees only the path, so the request after the redirect went there directly.
    EXPECT_EQ(server.requests().first().target, QByteArray("/notes.html"));
}

// The Edit menu, as the program's bar has it, acts on the release notes once they are clicked:
// Select All selects the page, Copy puts it on the clipboard, and Cut and Paste leave the page as
// it is. While another control has the keyboard the commands leave the notes alone.
TEST_F(UpdateWindowTest, EditMenuCommandsActOnTheReleaseNotesWhileTheyHaveTheKeyboard) {
    // A local bar with the Edit menu and its four commands, named as the window's handling is
    // looked up by.
    framework::MenuBar bar;
    bar.append(
        std::make_unique<framework::MenuItem>(QStringLiteral("EditMenu"), QStringLiteral("&Edit")));
    for (const char* name : {"EditCut", "EditCopy", "EditPaste", "EditSelectAll"})
        bar.appendTo(QStringLiteral("EditMenu"),
                     std::make_unique<framework::MenuItem>(QString::fromLatin1(name),
                                                           QString::fromLatin1(name)));
    application->setMenuBar(&bar);
    // Triggers a command by its item name, as a menu choice would.
    const auto command = [&bar](const char* name) {
        bar.find(QString::fromLatin1(name))->action()->trigger();
    };
    server.setReply(QStringLiteral("/notes.html"),
                    HTTPReply::ok("<h2>What is new</h2><p>Bigger pictures</p>", "text/html"));
    UpdateWindow& window = offer(QStringLiteral("https://downloads.example/b.exe"), 1000, {},
                                 server.address(QStringLiteral("/notes.html")));
    // Commands act on the control with the keyboard, so the window must be active first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto* web = control<framework::HTMLViewer>(window, "web");
    ASSERT_TRUE(waitFor([&] { return web->toPlainText().contains("Bigger pictures"); }));
    const QString notes = web->toPlainText();
    // A known clipboard text, so a Copy that does nothing can be told apart from one that copied.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));

    // With the focus on a button, Select All and Copy must leave the notes unselected and the
    // clipboard as it was.
    button(window, "InstallButton")->setFocus();
    command("EditSelectAll");
    command("EditCopy");
    EXPECT_FALSE(web->textCursor().hasSelection());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));

    // A click near the top-left corner of the viewer's viewport gives it the keyboard.
    QTest::mouseClick(web->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_TRUE(web->hasFocus());
    command("EditSelectAll");
    // The selection covers the page's whole plain text.
    EXPECT_EQ(web->textCursor().selection().toPlainText(), notes);
    command("EditCopy");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), notes);
    // Cut and Paste must leave the page's text unchanged.
    command("EditCut");
    command("EditPaste");
    EXPECT_EQ(web->toPlainText(), notes);
    // The bar is local to this test, so the application must stop pointing at it before it is
    // destroyed.
    application->setMenuBar(nullptr);
}

// Remind Me Later forgets the offered version, so the next start offers it again; every other way
// out of the offer keeps it, and the next start passes over it.
TEST_F(UpdateWindowTest, LaterMakesTheNextStartOfferTheVersionAgainSkipAndTheCloseBoxDoNot) {
    // The feed lists 1.2.0 and 1.3.0; with 1.2.0 running, 1.3.0 is the offer.
    server.setReply(feedPath, HTTPReply::ok(feedOf(item("1.2.0") + item("1.3.0"))));
    // offeredAgain says whether the answer clears the last offered version, and so whether the
    // next start shows the window again. Escape acts as Remind Me Later.
    const struct {
        const char* name;
        std::function<void(UpdateWindow&)> answer;
        bool offeredAgain;
    } cases[] = {
        {"Remind Me Later", [](UpdateWindow& w) { button(w, "LaterButton")->click(); }, true},
        {"Escape", [](UpdateWindow& w) { QTest::keyClick(&w, Qt::Key_Escape); }, true},
        {"Skip This Version", [](UpdateWindow& w) { button(w, "SkipButton")->click(); }, false},
        {"the close box", [](UpdateWindow& w) { w.close(); }, false},
    };
    for (const auto& test : cases) {
        // Each case starts from an empty store with the second launch flag set, since the check
        // runs from the second launch on.
        clearUpdateStore();
        UpdaterEngine::setSecondLaunchFlag(true);
        ASSERT_TRUE(start()) << test.name;
        // Showing the offer records 1.3.0 as the last offered version.
        EXPECT_EQ(UpdaterEngine::LastUpdateVersion(), offeredVersion);
        test.answer(*UpdateWindow::existing());
        // Every answer closes and destroys the window.
        EXPECT_FALSE(UpdateWindow::exists()) << test.name;
        EXPECT_EQ(UpdaterEngine::LastUpdateVersion(),
                  test.offeredAgain ? QString() : offeredVersion)
            << test.name;

        // The second start reads the same feed; the window appears again only if the version was
        // forgotten.
        EXPECT_EQ(start(), test.offeredAgain) << test.name;
        // No answer may show a message box or launch a file.
        EXPECT_TRUE(messages.isEmpty()) << test.name;
        EXPECT_TRUE(launched.isEmpty()) << test.name;
    }
}
