// How the windows stand after the changes that can move them, read from the X server as the user
// sees them: the floating window and a window asked for stand above the full-screen window, and
// the full-screen window covers its monitor without a frame, above any panel. A window manager
// decides where it stacks a window; the program reads how they stand after each such change and
// puts right what differs.

#include "Waiting.h"
#include "WindowsOverFullScreen.h"

#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <span>
#include <string>

// Xlib's macros (None, Bool, ...) clash with Qt's names, so it comes last.
#include "XConnection.h"

namespace {

using x11_tests::waitFor;
using x11_tests::WindowsOverFullScreen;
using x11_tests::XConnection;

// Long enough for a window manager to have restacked or framed a window, had it meant to, and for
// the program's own checks after a change to have run.
constexpr int settleMs = 2000;
// Between two clicks, as a user's next comes.
constexpr int clickGapMs = 300;
// Longer than the program goes on reading how the windows stand after a change.
constexpr int quietMs = 4500;

std::string describe(const QRect& rect) {
    return "(" + std::to_string(rect.x()) + "," + std::to_string(rect.y()) + ") " +
           std::to_string(rect.width()) + " x " + std::to_string(rect.height());
}

// The full-screen window covers its monitor, inside and frame alike, as far as they show: marco
// at times announces the extents of the frame that the window had before it went full screen, which
// then lies off the screen around it.
bool coversMonitor(const XConnection& x, const QWidget& full) {
    return x.clientRect(full) == x.mainMonitor() &&
           x.frameRect(full).intersected(x.screenRect()) == x.mainMonitor();
}

// Waits for the windows to stand as they should and checks that they stand so again once the
// window manager and the program are done: the floating window, and the window asked for when it is
// shown, above the full-screen window, which covers its monitor.
void expectWindowsRight(const XConnection& x, const WindowsOverFullScreen& windows) {
    const auto right = [&] {
        return x.isMapped(windows.full) && x.standsAbove(windows.floating, windows.full) &&
               (!windows.asked.isVisible() || x.standsAbove(windows.asked, windows.full)) &&
               coversMonitor(x, windows.full);
    };
    EXPECT_TRUE(waitFor(right)) << x.screenStackingNames();
    QTest::qWait(settleMs);
    // A window manager may still restack them late on a busy machine (fluxbox, after a click on
    // the full-screen window): the program's later reads put that right.
    waitFor(right);
    EXPECT_TRUE(x.standsAbove(windows.floating, windows.full)) << x.screenStackingNames();
    if (windows.asked.isVisible()) {
        EXPECT_TRUE(x.standsAbove(windows.asked, windows.full)) << x.screenStackingNames();
    }
    EXPECT_TRUE(coversMonitor(x, windows.full))
        << "the full-screen window lies at " << describe(x.clientRect(windows.full))
        << ", with its frame at " << describe(x.frameRect(windows.full));
}

// The changes after which the windows stood wrongly under some window manager, each followed by
// the checks. A window asked for closes (kwin put the floating window beneath the full-screen
// window, mutter framed the full-screen window); the full-screen window hidden and shown again at
// once, as the play window is to lose its black background (kwin and icewm put the floating window
// beneath it, fluxbox left it off the screen's top); a click on the floating window and one on the
// full-screen window, with the window asked for up.
struct Change {
    const char* what;
    std::function<void(XConnection& x, WindowsOverFullScreen& windows)> make;
};

const Change changes[] = {
    {"a window asked for shown and closed",
     [](XConnection& x, WindowsOverFullScreen& windows) {
         windows.asked.showWindow();
         ASSERT_TRUE(waitFor([&] { return x.isMapped(windows.asked); }));
         QTest::qWait(settleMs);
         windows.asked.hide();
     }},
    {"the full-screen window hidden and shown again at once",
     [](XConnection&, WindowsOverFullScreen& windows) {
         windows.full.hide();
         windows.full.showWindow();
     }},
};

const Change clicks[] = {
    {"a window asked for shown, then the floating window and the full-screen window clicked",
     [](XConnection& x, WindowsOverFullScreen& windows) {
         windows.asked.showWindow();
         ASSERT_TRUE(waitFor([&] { return x.isMapped(windows.asked); }));
         QTest::qWait(settleMs);
         x.click(x.clientRect(windows.floating).center());
         QTest::qWait(clickGapMs);
         x.click(x.emptyPlaceOf(windows.full));
     }},
};

// Each change from a fresh start and once more after the others, as the toddler's parent makes
// them one after another.
void makeEachChange(XConnection& x, std::span<const Change> made) {
    ASSERT_TRUE(x.isOpen());
    WindowsOverFullScreen windows;
    expectWindowsRight(x, windows);
    for (int round = 0; round < 2; ++round) {
        for (const auto& [what, make] : made) {
            SCOPED_TRACE(std::string(what) + ", round " + std::to_string(round + 1));
            make(x, windows);
            expectWindowsRight(x, windows);
            windows.asked.hide();
        }
    }
}

} // namespace

TEST(StackingOnX11, TheWindowsStandRightAfterEveryChange) {
    XConnection x;
    makeEachChange(x, changes);
}

TEST(StackingOnX11, TheWindowsStandRightAfterClicks) {
    XConnection x;
    makeEachChange(x, clicks);
}

// A click after some seconds of quiet, when no read of how the windows stand is pending from an
// earlier change: the windows that belong to the full-screen window stay above it when it is
// clicked while it has the keyboard (kwin raises it above them), and the window asked for, clicked
// on its title bar, comes in front of the floating window (mutter activates it without raising
// it).
TEST(StackingOnX11, TheWindowsStandRightAfterAClickThatComesAfterQuiet) {
    XConnection x;
    ASSERT_TRUE(x.isOpen());
    if (!x.hasWindowManager())
        GTEST_SKIP() << "only a window manager draws title bars";
    WindowsOverFullScreen windows;
    ASSERT_TRUE(waitFor([&] { return x.isMapped(windows.full) && x.isMapped(windows.floating); }));
    QTest::qWait(settleMs);
    windows.asked.showWindow();
    const auto standRight = [&] {
        return x.standsAbove(windows.asked, windows.full) &&
               x.standsAbove(windows.floating, windows.full);
    };
    ASSERT_TRUE(waitFor([&] { return x.hasKeyboard(windows.asked) && standRight(); }))
        << x.screenStackingNames() << "; the keyboard is with " << x.keyboardName();
    // Qt asks for the keyboard for a window only once it has heard that it is mapped, which can be
    // after the window manager gave it the keyboard as it mapped it.
    QTest::qWait(settleMs);

    x.click(x.emptyPlaceOf(windows.full));
    ASSERT_TRUE(waitFor([&] { return x.hasKeyboard(windows.full) && standRight(); }))
        << x.screenStackingNames() << "; the keyboard is with " << x.keyboardName();
    QTest::qWait(quietMs);
    x.click(x.emptyPlaceOf(windows.full));
    QTest::qWait(quietMs);
    EXPECT_TRUE(standRight()) << "after a click on the full-screen window that has the keyboard: "
                              << x.screenStackingNames();

    // A new message brings the floating window in front of the window asked for.
    windows.floating.showWindow();
    ASSERT_TRUE(waitFor([&] { return x.standsAbove(windows.floating, windows.asked); }))
        << x.screenStackingNames();
    QTest::qWait(quietMs);
    // On its title bar; inside it where the window manager draws none (kwin without a decoration).
    x.click(x.titleBarOf(windows.asked)
                .value_or(x.clientRect(windows.asked).topLeft() + QPoint(20, 5)));
    EXPECT_TRUE(waitFor([&] { return x.standsAbove(windows.asked, windows.floating); }))
        << "the window clicked on its title bar in front: " << x.screenStackingNames();
    QTest::qWait(quietMs);
    EXPECT_TRUE(x.standsAbove(windows.asked, windows.floating)) << x.screenStackingNames();
}

// A panel stands above ordinary windows; the full-screen window covers it all the same, also with
// the floating window up, whichever came up first (xfwm4 left a panel over the full-screen window
// when the floating window had come up before it).
TEST(StackingOnX11, TheFullScreenWindowStandsAboveAPanel) {
    XConnection x;
    ASSERT_TRUE(x.isOpen());
    const XConnection::OwnWindow panel = x.createPanel();
    ASSERT_TRUE(waitFor([&] { return x.isMapped(panel); }));
    for (const auto order :
         {x11_tests::ShowOrder::FullScreenFirst, x11_tests::ShowOrder::FloatingFirst}) {
        const bool floatingFirst = order == x11_tests::ShowOrder::FloatingFirst;
        SCOPED_TRACE(floatingFirst ? "the floating window first" : "the full-screen window first");
        WindowsOverFullScreen windows(order);
        // The messages window comes up before the play window when the program has a message at
        // its start, and again with the next message, once the play window is on screen.
        if (floatingFirst) {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&windows.full));
            windows.floating.showWindow();
        }
        const auto aboveThePanel = [&] { return x.standsAbove(windows.full, panel); };
        EXPECT_TRUE(waitFor(aboveThePanel)) << x.screenStackingNames();
        for (const std::span<const Change> made :
             {std::span<const Change>(changes), std::span<const Change>(clicks)}) {
            for (const auto& [what, make] : made) {
                SCOPED_TRACE(what);
                make(x, windows);
                QTest::qWait(settleMs);
                EXPECT_TRUE(aboveThePanel()) << x.screenStackingNames();
                windows.asked.hide();
            }
        }
    }
}

// A window asked for keeps the keyboard while it is up, whatever the window manager does with a
// panel meanwhile (xfwm4 lets it over the full-screen window then, and the program must not take
// the keyboard back to put the full-screen window above it).
TEST(StackingOnX11, AWindowAskedForKeepsTheKeyboardBesideAPanel) {
    XConnection x;
    ASSERT_TRUE(x.isOpen());
    const XConnection::OwnWindow panel = x.createPanel();
    ASSERT_TRUE(waitFor([&] { return x.isMapped(panel); }));
    for (const auto order :
         {x11_tests::ShowOrder::FullScreenFirst, x11_tests::ShowOrder::FloatingFirst}) {
        SCOPED_TRACE(order == x11_tests::ShowOrder::FloatingFirst ? "the floating window first"
                                                                  : "the full-screen window first");
        WindowsOverFullScreen windows(order);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&windows.full));
        QTest::qWait(settleMs);
        windows.asked.showWindow();
        EXPECT_TRUE(waitFor([&] { return x.hasKeyboard(windows.asked); })) << x.keyboardName();
        QTest::qWait(settleMs);
        EXPECT_TRUE(x.hasKeyboard(windows.asked)) << "the keyboard is with " << x.keyboardName();
        windows.asked.hide();
    }
}

// A window manager that has gone can leave its announcement on the root window, naming a live
// window that does not name itself: the program then stacks the windows itself, as without a
// window manager.
TEST(StackingOnX11, AStaleWindowManagerAnnouncementLeavesTheStackingToTheProgram) {
    XConnection x;
    ASSERT_TRUE(x.isOpen());
    if (x.hasWindowManager())
        GTEST_SKIP() << "only without a window manager";
    const XConnection::OwnWindow stale = x.announceStaleWindowManager();
    makeEachChange(x, changes);
    makeEachChange(x, clicks);
}
