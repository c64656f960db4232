// What the windows do when the window manager is held up, as a busy machine holds it up: it then
// takes in what the program asked meanwhile only afterwards, all at once. A window manager takes in
// the hiding of a window by withdrawing it, which also removes the window's state, full screen
// among it; a window mapped again before that is taken for the one the manager still holds, and
// comes back without its state (mutter, marco). The full-screen window hidden and at once shown
// again, as the play window is to lose its black background, is mapped anew only once the manager
// has withdrawn it, and so comes back full screen, with the keyboard.

#include "Waiting.h"
#include "WindowsOverFullScreen.h"

#include <QTest>

#include <gtest/gtest.h>

#include <functional>

// Xlib's macros (None, Bool, ...) clash with Qt's names, so it comes last.
#include "WindowManagerPause.h"
#include "XConnection.h"
#include <X11/keysym.h>

namespace {

using x11_tests::waitFor;
using x11_tests::WindowManagerPause;
using x11_tests::WindowsOverFullScreen;
using x11_tests::XConnection;

// How long the window manager is held up: long enough for the program to have done all it does at
// once, shorter than the program waits for a window manager to take in a hiding.
constexpr int pauseMs = 1000;

bool fullScreenOnItsMonitor(const XConnection& x, const QWidget& full) {
    return x.isFullScreen(full) && x.clientRect(full) == x.mainMonitor();
}

struct Change {
    const char* what;
    // Whether a window asked for is up before the change, with the keyboard.
    bool askedUp;
    std::function<void(WindowsOverFullScreen& windows)> make;
};

} // namespace

TEST(HeldUpWindowManagerOnX11, TheFullScreenWindowHiddenAndShownAgainComesBackFullScreen) {
    XConnection x;
    ASSERT_TRUE(x.isOpen());
    if (!WindowManagerPause::isPossible())
        GTEST_SKIP() << "only under a window manager that the test can hold up";
    const Change changes[] = {
        {"the full-screen window hidden and shown again", false,
         [](WindowsOverFullScreen& windows) {
             windows.full.hide();
             windows.full.showWindow();
         }},
        // The preferences window's OK and Escape: the background goes back to white, and the
        // window closes. A window manager may take full screen away while it is up (i3 does).
        {"the full-screen window hidden and shown again as a window asked for closes", true,
         [](WindowsOverFullScreen& windows) {
             windows.full.hide();
             windows.full.showWindow();
             windows.asked.hide();
         }},
    };
    WindowsOverFullScreen windows;
    for (const auto& [what, askedUp, make] : changes) {
        SCOPED_TRACE(what);
        ASSERT_TRUE(waitFor([&] {
            return fullScreenOnItsMonitor(x, windows.full) && x.hasKeyboard(windows.full);
        })) << "the keyboard is with "
            << x.keyboardName();
        if (askedUp) {
            windows.asked.showWindow();
            ASSERT_TRUE(waitFor([&] { return x.hasKeyboard(windows.asked); }))
                << "the keyboard is with " << x.keyboardName();
        }
        {
            WindowManagerPause pause;
            ASSERT_TRUE(pause.holds());
            make(windows);
            QTest::qWait(pauseMs);
        }
        // It comes on screen full screen: the window manager took it in with its state. (Where it
        // lies may still be put right: fluxbox lays a window that comes full screen below its title
        // bar's height at first, and lets it go full screen again only as it is asked anew.)
        EXPECT_TRUE(waitFor([&] { return x.isMapped(windows.full); }));
        EXPECT_TRUE(x.isFullScreen(windows.full)) << "on screen, but not full screen";
        EXPECT_TRUE(waitFor([&] {
            return x.isMapped(windows.full) && fullScreenOnItsMonitor(x, windows.full) &&
                   x.hasKeyboard(windows.full);
        })) << "the keyboard is with "
            << x.keyboardName();
        windows.full.keysPressed.clear();
        x.type(XK_g);
        EXPECT_TRUE(waitFor([&] { return !windows.full.keysPressed.empty(); }))
            << "a key reaches the full-screen window";
    }
}
