// How the program puts a window that a window manager stacked beneath the full-screen window back
// above it, under the tests' own window manager made to turn down the ways that come before: a
// raise first, then a restack as a pager asks, then whom the window belongs to taken back and
// announced anew; nothing where the window manager puts its fault right itself; and only a few
// requests after each change where it heeds nothing. Each reads from the manager's record which
// way the program took, and from the server how the windows stand.

#include "Waiting.h"
#include "ScriptedRequests.h"
#include "WindowsOverFullScreen.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

// Xlib's macros (None, Bool, ...) clash with Qt's names, so it comes last.
#include "XConnection.h"

namespace {

using scripted_wm::BeneathOwner;
using scripted_wm::Quirks;
using scripted_wm::Request;
using scripted_wm::RequestKind;
using x11_tests::countOf;
using x11_tests::described;
using x11_tests::requestsAbout;
using x11_tests::ScriptedWindowManager;
using x11_tests::waitFor;
using x11_tests::WindowsOverFullScreen;
using x11_tests::XConnection;

// How many times the program asks after one change, at most.
constexpr std::size_t requestsPerChange = 6;

bool floatingStandsRight(const XConnection& x, const WindowsOverFullScreen& windows) {
    return x.isMapped(windows.full) && x.standsAbove(windows.floating, windows.full);
}

// The windows came up and stand right, and the program is done with them.
::testing::AssertionResult settled(const XConnection& x, const ScriptedWindowManager& manager,
                                   const WindowsOverFullScreen& windows) {
    if (!waitFor([&] { return floatingStandsRight(x, windows); }))
        return ::testing::AssertionFailure()
               << "the windows came up as " << x.screenStackingNames();
    if (!x11_tests::waitForQuiet(manager))
        return ::testing::AssertionFailure() << "the program never stopped asking";
    return ::testing::AssertionSuccess();
}

// The play window hidden and shown again at once, as Ctrl+B twice does to lose its black
// background: kwin and icewm put the messages window beneath it then.
void showFullScreenWindowAgain(WindowsOverFullScreen& windows) {
    windows.full.hide();
    windows.full.showWindow();
}

// Holds the program's event loop up for a while, as a busy machine does, once what it asked of the
// X server so far has reached it: the timers that come due meanwhile run back to back after.
void holdUpTheProgram(std::chrono::milliseconds how) {
    XSync(qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->display(), False);
    std::this_thread::sleep_for(how);
}

std::vector<Request>::const_iterator findKind(std::vector<Request>::const_iterator from,
                                              const std::vector<Request>& requests,
                                              RequestKind kind) {
    return std::find_if(from, requests.end(),
                        [kind](const Request& request) { return request.kind == kind; });
}

} // namespace

// kwin's way: the full-screen window mapped again, and activated, goes above the floating window
// that belongs to it, and the program's raise of the floating window changes nothing; the restack
// that a pager would send puts it back.
TEST(ScriptedStacking, AWindowWhoseRaiseIsTurnedDownIsRestackedAboveTheFullScreenWindow) {
    XConnection x;
    ASSERT_TRUE(x.isOpen());
    ScriptedWindowManager manager(
        Quirks{.mappedOrActivatedAboveTransients = true, .programRaisesIgnored = true});
    if (!manager.runs())
        GTEST_SKIP() << "another window manager runs";
    WindowsOverFullScreen windows;
    ASSERT_TRUE(settled(x, manager, windows));

    const std::size_t mark = manager.mark();
    showFullScreenWindowAgain(windows);
    const auto restacked = [&] {
        return countOf(requestsAbout(manager, windows.floating, mark), {RequestKind::Restack}) > 0;
    };
    EXPECT_TRUE(waitFor([&] { return restacked() && floatingStandsRight(x, windows); }))
        << x.screenStackingNames() << "; "
        << described(requestsAbout(manager, windows.floating, mark));
    ASSERT_TRUE(x11_tests::waitForQuiet(manager));
    EXPECT_TRUE(floatingStandsRight(x, windows)) << x.screenStackingNames();
    const std::vector<Request> asked = requestsAbout(manager, windows.floating, mark);
    const auto raise = findKind(asked.begin(), asked, RequestKind::Raise);
    EXPECT_TRUE(raise != asked.end() && findKind(raise, asked, RequestKind::Restack) != asked.end())
        << "a raise, then a restack: " << described(asked);
    EXPECT_EQ(countOf(asked, {RequestKind::TransientDeleted}), 0u)
        << "the restack was enough: " << described(asked);
}

// fluxbox's way: a window that it took in before it read whom the window belongs to stays beneath
// the owner, whatever is asked, until WM_TRANSIENT_FOR is taken back and announced anew.
TEST(ScriptedStacking, AWindowKeptBeneathItsOwnerIsAnnouncedAnewAfterARaiseAndARestack) {
    XConnection x;
    ASSERT_TRUE(x.isOpen());
    ScriptedWindowManager manager(Quirks{.beneathOwner = BeneathOwner::UntilAnnouncedAnew});
    if (!manager.runs())
        GTEST_SKIP() << "another window manager runs";
    const std::size_t mark = manager.mark();
    WindowsOverFullScreen windows;

    EXPECT_TRUE(waitFor([&] { return floatingStandsRight(x, windows); }))
        << x.screenStackingNames() << "; "
        << described(requestsAbout(manager, windows.floating, mark));
    ASSERT_TRUE(x11_tests::waitForQuiet(manager));
    EXPECT_TRUE(floatingStandsRight(x, windows)) << x.screenStackingNames();
    const std::vector<Request> asked = requestsAbout(manager, windows.floating, mark);
    const auto restack = findKind(asked.begin(), asked, RequestKind::Restack);
    const auto withdrawn = findKind(restack, asked, RequestKind::TransientDeleted);
    EXPECT_TRUE(withdrawn != asked.end() &&
                findKind(withdrawn, asked, RequestKind::TransientSet) != asked.end())
        << "a restack, then WM_TRANSIENT_FOR deleted and set again: " << described(asked);
}

// A window manager that stacks a window beneath the full-screen window and puts that right itself
// a moment later is left to it: the program puts right only what two reads some time apart found
// wrong, also where its event loop was held up after the change and runs the reads that came due
// meanwhile back to back, as on a busy machine.
TEST(ScriptedStacking, AWindowManagerThatPutsItsFaultRightItselfIsAskedNothing) {
    const struct {
        const char* change;
        Quirks quirks;
        std::function<void(XConnection&, WindowsOverFullScreen&, ScriptedWindowManager&)> make;
    } cases[] = {
        // The manager raises it above the floating window as the click comes, before the program
        // reads, and again as the program raises it; it puts that right before the next read.
        {"a click on the full-screen window",
         {.fullScreenRaisedAboveTransients = true, .putsRightAfterMs = 150},
         [](XConnection& x, WindowsOverFullScreen& windows, ScriptedWindowManager&) {
             x.click(x.emptyPlaceOf(windows.full));
         }},
        // Its raise and its activation take it above the floating window. The reads that came due
        // while the program was held up run back to back once it goes on, and see that; the
        // manager puts it right before the next read is due.
        {"the full-screen window brought forward, the program held up",
         {.mappedOrActivatedAboveTransients = true, .fullScreenRaisedAboveTransients = true},
         [](XConnection&, WindowsOverFullScreen& windows, ScriptedWindowManager& manager) {
             windows.full.showWindow();
             holdUpTheProgram(std::chrono::milliseconds(700));
             QCoreApplication::processEvents();
             manager.putItsFaultsRightNow();
         }},
    };
    XConnection x;
    ASSERT_TRUE(x.isOpen());
    for (const auto& [change, quirks, make] : cases) {
        SCOPED_TRACE(change);
        ScriptedWindowManager manager(quirks);
        if (!manager.runs())
            GTEST_SKIP() << "another window manager runs";
        WindowsOverFullScreen windows;
        ASSERT_TRUE(settled(x, manager, windows));

        const std::size_t mark = manager.mark();
        make(x, windows, manager);
        ASSERT_TRUE(x11_tests::waitForQuiet(manager));
        EXPECT_TRUE(floatingStandsRight(x, windows)) << x.screenStackingNames();
        const std::vector<Request> asked = requestsAbout(manager, windows.floating, mark);
        EXPECT_EQ(countOf(asked, {RequestKind::Raise, RequestKind::Restack}), 0u)
            << described(asked);
    }
}

// A window manager that heeds nothing (it keeps the floating window beneath its owner whatever is
// asked, and never holds the full-screen window full screen again once it was mapped anew) is
// asked a few times after each change, the window system's own changes that follow the requests
// included, and asked again after the next change that the program or the user makes.
TEST(ScriptedStacking, AWindowManagerThatHeedsNothingIsAskedOnlyAFewTimesPerChange) {
    XConnection x;
    ASSERT_TRUE(x.isOpen());
    ScriptedWindowManager manager(
        Quirks{.programRaisesIgnored = true,
               .restacksIgnored = true,
               .beneathOwner = BeneathOwner::ForGood,
               .fullScreenDroppedAtMapAgain = scripted_wm::always,
               .fullScreenRequests = scripted_wm::FullScreenRequests::TurnedDown});
    if (!manager.runs())
        GTEST_SKIP() << "another window manager runs";
    WindowsOverFullScreen windows;
    ASSERT_TRUE(waitFor([&] { return x.isMapped(windows.full) && x.isMapped(windows.floating); }));
    ASSERT_TRUE(x11_tests::waitForQuiet(manager));

    const struct {
        const char* what;
        // How often the change itself maps the full-screen window.
        std::size_t maps;
        std::function<void()> make;
    } changes[] = {
        {"the full-screen window shown again", 1, [&] { showFullScreenWindowAgain(windows); }},
        {"a click on the full-screen window", 0,
         [&] {
             const QRect full = x.clientRect(windows.full);
             x.click({full.left() + full.width() / 8, full.top() + full.height() / 4});
         }},
    };
    for (const auto& [what, maps, make] : changes) {
        SCOPED_TRACE(what);
        const std::size_t mark = manager.mark();
        make();
        const auto floatingAsked = [&] { return requestsAbout(manager, windows.floating, mark); };
        EXPECT_TRUE(waitFor([&] { return countOf(floatingAsked(), {RequestKind::Restack}) > 0; }))
            << "asked again: " << described(floatingAsked());
        ASSERT_TRUE(x11_tests::waitForQuiet(manager))
            << "the floating window: " << described(floatingAsked());
        EXPECT_LE(countOf(floatingAsked(), {RequestKind::Raise, RequestKind::Restack}),
                  requestsPerChange)
            << described(floatingAsked());
        // Each request for full screen adds it, once or after a remove; each showing again maps.
        std::vector<Request> fullAsked = requestsAbout(manager, windows.full, mark);
        const std::size_t shownAgain = countOf(fullAsked, {RequestKind::Map}) - maps;
        std::erase_if(fullAsked, [](const Request& request) { return request.source != 1; });
        const std::size_t fullScreenRequests = countOf(fullAsked, {RequestKind::FullScreenAdd});
        EXPECT_GE(shownAgain, 1u) << "the full-screen window shown again: "
                                  << described(requestsAbout(manager, windows.full, mark));
        EXPECT_LE(fullScreenRequests + shownAgain, requestsPerChange)
            << described(requestsAbout(manager, windows.full, mark));
    }
}
