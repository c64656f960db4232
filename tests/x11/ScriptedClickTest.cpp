// How the windows stand after a user's click that comes after some seconds of quiet, so that no
// read of an earlier change is pending and only the click can lead the program to read how the
// windows stand, under the tests' own window manager stacking as mutter and kwin did: the window
// clicked on its title bar comes in front, and the windows that belong to the full-screen window
// stay above it when it is clicked.

#include "Waiting.h"
#include "ScriptedRequests.h"
#include "WindowsOverFullScreen.h"

#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

// Xlib's macros (None, Bool, ...) clash with Qt's names, so it comes last.
#include "XConnection.h"

namespace {

using scripted_wm::Quirks;
using scripted_wm::RequestKind;
using x11_tests::countOf;
using x11_tests::described;
using x11_tests::requestsAbout;
using x11_tests::ScriptedWindowManager;
using x11_tests::waitFor;
using x11_tests::WindowsOverFullScreen;
using x11_tests::XConnection;

// The full-screen window with the floating window and a window asked for over it, which has the
// keyboard, once the program is done with them.
::testing::AssertionResult cameUp(const XConnection& x, const ScriptedWindowManager& manager,
                                  WindowsOverFullScreen& windows) {
    windows.asked.showWindow();
    if (!waitFor([&] {
            return x.hasKeyboard(windows.asked) && x.standsAbove(windows.asked, windows.full) &&
                   x.standsAbove(windows.floating, windows.full);
        }))
        return ::testing::AssertionFailure() << "the windows came up as " << x.screenStackingNames()
                                             << ", the keyboard with " << x.keyboardName();
    if (!x11_tests::waitForQuiet(manager))
        return ::testing::AssertionFailure() << "the program never stopped asking";
    return ::testing::AssertionSuccess();
}

} // namespace

// mutter's way: a click on a window's title bar activates it without raising it, and leaves it
// behind the floating window that the user clicked before.
TEST(ScriptedClicks, AWindowActivatedByAClickOnItsTitleBarComesInFront) {
    XConnection x;
    ASSERT_TRUE(x.isOpen());
    ScriptedWindowManager manager(Quirks{.titleBarClickActivatesOnly = true});
    if (!manager.runs())
        GTEST_SKIP() << "another window manager runs";
    WindowsOverFullScreen windows;
    ASSERT_TRUE(cameUp(x, manager, windows));
    x.click(x.clientRect(windows.floating).center());
    ASSERT_TRUE(waitFor([&] {
        return x.hasKeyboard(windows.floating) && x.standsAbove(windows.floating, windows.asked);
    })) << x.screenStackingNames();
    ASSERT_TRUE(x11_tests::waitForQuiet(manager));

    const std::size_t mark = manager.mark();
    const std::optional<QPoint> titleBar = x.titleBarOf(windows.asked);
    ASSERT_TRUE(titleBar) << "the window asked for has no title bar";
    x.click(*titleBar);
    EXPECT_TRUE(waitFor([&] { return x.standsAbove(windows.asked, windows.floating); }))
        << x.screenStackingNames();
    ASSERT_TRUE(x11_tests::waitForQuiet(manager));
    EXPECT_TRUE(x.standsAbove(windows.asked, windows.floating)) << x.screenStackingNames();
    EXPECT_TRUE(x.hasKeyboard(windows.asked)) << "the keyboard is with " << x.keyboardName();
    // The manager raised nothing itself: the program asked.
    EXPECT_GE(countOf(requestsAbout(manager, windows.asked, mark),
                      {RequestKind::Raise, RequestKind::Restack}),
              1u)
        << described(requestsAbout(manager, windows.asked, mark));
}

// kwin's way: a click on the full-screen window raises it above the windows that belong to it.
// The window already has the keyboard, so that no activation follows the click either.
TEST(ScriptedClicks, TheWindowsOfAFullScreenWindowClickedStayAboveIt) {
    XConnection x;
    ASSERT_TRUE(x.isOpen());
    ScriptedWindowManager manager(Quirks{.fullScreenRaisedAboveTransients = true});
    if (!manager.runs())
        GTEST_SKIP() << "another window manager runs";
    WindowsOverFullScreen windows;
    ASSERT_TRUE(cameUp(x, manager, windows));
    const auto standRight = [&] {
        return x.standsAbove(windows.asked, windows.full) &&
               x.standsAbove(windows.floating, windows.full);
    };
    x.click(x.emptyPlaceOf(windows.full));
    ASSERT_TRUE(waitFor([&] { return x.hasKeyboard(windows.full) && standRight(); }))
        << x.screenStackingNames() << "; the keyboard is with " << x.keyboardName();
    ASSERT_TRUE(x11_tests::waitForQuiet(manager));
    ASSERT_TRUE(x.hasKeyboard(windows.full)) << "the keyboard is with " << x.keyboardName();

    x.click(x.emptyPlaceOf(windows.full));
    EXPECT_TRUE(waitFor(standRight)) << x.screenStackingNames();
    ASSERT_TRUE(x11_tests::waitForQuiet(manager));
    EXPECT_TRUE(standRight()) << x.screenStackingNames();
    EXPECT_TRUE(x.hasKeyboard(windows.full)) << "the keyboard is with " << x.keyboardName();
}
