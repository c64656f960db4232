// How the program gets the play window full screen again, and above a panel, under the tests' own
// window manager made to turn down the ways that come before: the _NET_WM_STATE add, then a remove
// before the add, then the window hidden and shown again; and a panel that the window manager lets
// over the full-screen window (xfwm4's way) is put beneath it by a remove and an add, only once the
// full-screen window has the keyboard again. Each reads from the manager's record which way the
// program took, and from the server how the window lies.

#include "Waiting.h"
#include "ScriptedRequests.h"
#include "WindowsOverFullScreen.h"

#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// Xlib's macros (None, Bool, ...) clash with Qt's names, so it comes last.
#include "XConnection.h"

namespace {

using scripted_wm::Quirks;
using scripted_wm::Request;
using scripted_wm::RequestKind;
using x11_tests::countOf;
using x11_tests::described;
using x11_tests::requestsAbout;
using x11_tests::ScriptedWindowManager;
using x11_tests::serverIdOf;
using x11_tests::waitFor;
using x11_tests::WindowsOverFullScreen;
using x11_tests::XConnection;

// Who a request says it comes from: the program's own reading of the server (StackingCheck) says
// that a program asks; Qt's requests say nothing.
constexpr std::uint32_t fromTheProgram = 1;

bool coversMonitor(const XConnection& x, const QWidget& full) {
    return x.isMapped(full) && x.clientRect(full) == x.mainMonitor() &&
           x.frameRect(full) == x.mainMonitor();
}

// The requests about full screen among requests.
std::vector<Request> fullScreenRequests(std::vector<Request> requests) {
    std::erase_if(requests, [](const Request& request) {
        return request.kind != RequestKind::FullScreenAdd &&
               request.kind != RequestKind::FullScreenRemove;
    });
    return requests;
}

// Those that the program's own reading of the server asks, among requests.
std::vector<Request> fromTheProgramsReading(std::vector<Request> requests) {
    std::erase_if(requests,
                  [](const Request& request) { return request.source != fromTheProgram; });
    return requests;
}

} // namespace

// mutter's way: the full-screen window hidden and shown again at once is not full screen any more.
// Each way that the window manager turns down leads to the next, and the window ends full screen.
// The window also asks for full screen through Qt as Qt learns that it went, which the window
// manager here turns down; on a busy machine Qt may learn it only after the program's reading of
// the server has asked, or once the window is full screen again, and not ask at all.
TEST(ScriptedFullScreen, AWindowThatLostFullScreenAsksForItInTurnsUntilItHasIt) {
    using scripted_wm::FullScreenRequests;
    const Request add{RequestKind::FullScreenAdd, 0, fromTheProgram};
    const Request remove{RequestKind::FullScreenRemove, 0, fromTheProgram};
    const struct {
        const char* way;
        FullScreenRequests heeded;
        // What the program's reading of the server asks.
        std::vector<Request> asked;
        bool shownAgain;
    } ways[] = {
        {"the _NET_WM_STATE add", FullScreenRequests::HeededWhenTheySayWhoAsks, {add}, false},
        {"a remove, then an add",
         FullScreenRequests::HeededAfterARemove,
         {add, remove, add},
         false},
        {"the window hidden and shown again",
         FullScreenRequests::TurnedDown,
         {add, remove, add},
         true},
    };
    XConnection x;
    ASSERT_TRUE(x.isOpen());
    for (const auto& [way, heeded, asked, shownAgain] : ways) {
        SCOPED_TRACE(way);
        ScriptedWindowManager manager;
        if (!manager.runs())
            GTEST_SKIP() << "another window manager runs";
        WindowsOverFullScreen windows;
        ASSERT_TRUE(waitFor([&] { return coversMonitor(x, windows.full); }));
        manager.setQuirks(Quirks{.fullScreenDroppedAtMapAgain = 1, .fullScreenRequests = heeded});
        const std::size_t mark = manager.mark();
        windows.full.hide();
        windows.full.showWindow();

        const auto requests = [&] { return requestsAbout(manager, windows.full, mark); };
        EXPECT_TRUE(waitFor([&] { return coversMonitor(x, windows.full); }))
            << "the full-screen window lies at " << x.clientRect(windows.full).x() << ","
            << x.clientRect(windows.full).y() << "; " << described(requests());
        ASSERT_TRUE(x11_tests::waitForQuiet(manager));
        EXPECT_TRUE(coversMonitor(x, windows.full));
        EXPECT_EQ(described(fromTheProgramsReading(fullScreenRequests(requests()))),
                  described(asked));
        EXPECT_EQ(countOf(requests(), {RequestKind::Map}), shownAgain ? 2u : 1u)
            << described(requests());
    }
}

// xfwm4's way: while a window asked for has the keyboard, a panel stands above the full-screen
// window, and stays there until full screen is removed and added again. Asking then would take
// the keyboard from the window asked for; once it has closed, the remove and the add come, and the
// full-screen window covers the panel again.
TEST(ScriptedFullScreen, APanelOverTheFullScreenWindowGoesBeneathItOnceItHasTheKeyboard) {
    XConnection x;
    ASSERT_TRUE(x.isOpen());
    ScriptedWindowManager manager(Quirks{.panelOverFullScreenUntilEnteredAgain = true});
    if (!manager.runs())
        GTEST_SKIP() << "another window manager runs";
    const XConnection::OwnWindow panel = x.createPanel();
    WindowsOverFullScreen windows;
    const auto fullAbovePanel = [&] { return x.standsAbove(windows.full, panel); };
    ASSERT_TRUE(waitFor([&] {
        return fullAbovePanel() && coversMonitor(x, windows.full) && x.hasKeyboard(windows.full);
    })) << x.screenStackingNames()
        << "; the keyboard is with " << x.keyboardName();
    ASSERT_TRUE(x11_tests::waitForQuiet(manager));

    const std::size_t askedForShown = manager.mark();
    windows.asked.showWindow();
    ASSERT_TRUE(waitFor([&] { return x.standsAbove(panel, serverIdOf(windows.full)); }))
        << "the manager lets the panel over the full-screen window: " << x.screenStackingNames();
    ASSERT_TRUE(x11_tests::waitForQuiet(manager));
    EXPECT_TRUE(x.hasKeyboard(windows.asked)) << "the keyboard is with " << x.keyboardName();
    EXPECT_TRUE(fullScreenRequests(requestsAbout(manager, windows.full, askedForShown)).empty())
        << described(requestsAbout(manager, windows.full, askedForShown));

    const std::size_t askedForClosed = manager.mark();
    windows.asked.hide();
    EXPECT_TRUE(waitFor([&] { return fullAbovePanel() && coversMonitor(x, windows.full); }))
        << x.screenStackingNames();
    ASSERT_TRUE(x11_tests::waitForQuiet(manager));
    EXPECT_TRUE(fullAbovePanel()) << x.screenStackingNames();
    EXPECT_EQ(described(fullScreenRequests(requestsAbout(manager, windows.full, askedForClosed))),
              described({{RequestKind::FullScreenRemove, 0, fromTheProgram},
                         {RequestKind::FullScreenAdd, 0, fromTheProgram}}));
}

// i3's way on a busy machine: the window manager writes the window's state as it takes it in, and
// maps it only a while later. The play window is shown twice as it comes up (full screen, then
// brought forward); the second show finds it held by the manager and not mapped yet, which is how
// a window hidden and shown again looks before the manager has taken in the hiding. It is mapped
// once all the same, and is not unmapped and taken in anew once the manager has shown it.
TEST(ScriptedFullScreen, AWindowShownAgainWhileTheManagerTakesItInIsMappedOnce) {
    XConnection x;
    ASSERT_TRUE(x.isOpen());
    ScriptedWindowManager manager(Quirks{.mapsAfterTakingInMs = 1000});
    if (!manager.runs())
        GTEST_SKIP() << "another window manager runs";
    const std::size_t mark = manager.mark();
    framework::Window full;
    full.enterFullScreen();
    ASSERT_TRUE(waitFor([&] { return x.isTakenInUnmapped(full); }));
    full.showWindow();

    EXPECT_TRUE(waitFor([&] { return coversMonitor(x, full); }));
    ASSERT_TRUE(x11_tests::waitForQuiet(manager));
    EXPECT_TRUE(coversMonitor(x, full));
    EXPECT_TRUE(x.isInAFrame(full)) << "the manager holds it";
    const std::vector<Request> requests = requestsAbout(manager, full, mark);
    EXPECT_EQ(countOf(requests, {RequestKind::Map}), 1u) << described(requests);
}
