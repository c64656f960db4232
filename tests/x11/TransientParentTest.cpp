#include "Waiting.h"
#include "framework/Window.h"

#include <QGuiApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

// Xlib's macros (None, Bool, ...) clash with Qt's names, so it comes last.
#include "XConnection.h"

namespace {

using x11_tests::waitFor;
using x11_tests::XConnection;

// Waits until the X server has taken in everything that the program has asked of it so far.
void syncProgramsConnection() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    ASSERT_NE(x11, nullptr);
    XSync(x11->display(), False);
}

// A full-screen window with a floating window, the messages window's kind, shown over it.
struct FloatingOverFullScreen {
    FloatingOverFullScreen() {
        floating.setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
        floating.setAttribute(Qt::WA_ShowWithoutActivating);
        floating.setContentSize(300, 200);
        full.enterFullScreen();
        floating.showWindow();
    }
    ::Window fullId() const { return static_cast<::Window>(full.winId()); }

    framework::Window full;
    framework::Window floating;
};

} // namespace

// The window manager reads whom the floating window belongs to from the server: the program
// writes it there again whenever the manager may have forgotten it.
TEST(TransientParentOnX11, TheFloatingWindowIsAnnouncedAgainOnTheServer) {
    XConnection x;
    ASSERT_TRUE(x.isOpen());
    FloatingOverFullScreen windows;
    const auto belongsToFull = [&] {
        return x.transientParentOf(windows.floating) == windows.fullId();
    };
    ASSERT_TRUE(waitFor(belongsToFull));

    const struct {
        const char* what;
        std::function<void()> comeAndGo;
    } cases[] = {
        {"the full-screen window hides and shows again",
         [&] {
             windows.full.hide();
             windows.full.showWindow();
         }},
        {"the floating window shows again", [&] { windows.floating.showWindow(); }},
    };
    for (const auto& testCase : cases) {
        x.forgetTransientParent(windows.floating);
        testCase.comeAndGo();
        EXPECT_TRUE(waitFor(belongsToFull)) << testCase.what;
    }
}

// A floating window shown before the full-screen window comes up (a message found at the program's
// start) belongs to it once it has: i3 hides every window over a full-screen one but its own.
TEST(TransientParentOnX11, AFloatingWindowShownBeforeTheFullScreenWindowBelongsToIt) {
    XConnection x;
    ASSERT_TRUE(x.isOpen());
    framework::Window floating;
    floating.setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
    floating.setAttribute(Qt::WA_ShowWithoutActivating);
    floating.setContentSize(300, 200);
    floating.showWindow();
    framework::Window full;
    full.enterFullScreen();
    full.showWindow();

    EXPECT_TRUE(waitFor([&] {
        return x.transientParentOf(floating) == static_cast<::Window>(full.winId());
    })) << "belongs to "
        << x.transientParentOf(floating);
}

// A window asked for over the full-screen window says whom it belongs to before it maps, each time
// it shows, so that a window manager reads it as it takes the window in: i3 gives the keyboard to
// no window over a full-screen one but its own, and reads the owner only then.
TEST(TransientParentOnX11, AWindowAskedForSaysWhomItBelongsToBeforeItMaps) {
    XConnection x;
    ASSERT_TRUE(x.isOpen());
    FloatingOverFullScreen windows;
    framework::Window asked;
    asked.setContentSize(300, 200);
    asked.winId();
    x.watch(asked);
    for (const char* round : {"first show", "shown again"}) {
        SCOPED_TRACE(round);
        asked.showWindow();
        ASSERT_TRUE(waitFor([&] { return x.isMapped(asked); }));
        std::vector<std::string> changes = x.changesOf(asked);
        const auto mapped = std::find(changes.begin(), changes.end(), "mapped");
        ASSERT_NE(mapped, changes.end());
        changes.erase(mapped, changes.end());
        EXPECT_EQ(changes.empty() ? "nothing" : changes.back(), "owner set")
            << "what became of the owner last before the map";
        asked.hide();
        ASSERT_TRUE(waitFor([&] { return !x.isMapped(asked); }));
        x.changesOf(asked);
    }
}

// A full-screen window that the server holds unmapped shortly after its show (a window manager
// let it go) is shown again, and the floating window is announced as its own once more.
TEST(TransientParentOnX11, AFullScreenWindowLetGoComesBackWithItsFloatingWindow) {
    XConnection x;
    ASSERT_TRUE(x.isOpen());
    FloatingOverFullScreen windows;
    // Nothing has let the event loop run since the show, so the check that the full-screen window
    // is on screen is still to come; the server takes in the program's maps before the changes.
    syncProgramsConnection();
    x.unmap(windows.full);
    x.forgetTransientParent(windows.floating);

    EXPECT_TRUE(waitFor([&] { return x.isMapped(windows.full); }));
    EXPECT_TRUE(waitFor([&] { return x.transientParentOf(windows.floating) == windows.fullId(); }));
    EXPECT_TRUE(windows.floating.isVisible());
}

// A window that a busy window manager has taken into its frame but not shown yet is the manager's
// to show: mapped again by the program meanwhile, it would come and go under the manager.
TEST(TransientParentOnX11, AFullScreenWindowInAFrameNotShownYetIsLeftToTheWindowManager) {
    XConnection x;
    ASSERT_TRUE(x.isOpen());
    FloatingOverFullScreen windows;
    syncProgramsConnection();
    x.takeIntoUnshownFrame(windows.full);

    // Longer than the program goes on checking that the window is on screen.
    QTest::qWait(1500);
    EXPECT_FALSE(x.isMappedInItsParent(windows.full));
    EXPECT_TRUE(windows.full.isVisible());
}

// A window asked for over the full-screen window that the server holds unmapped shortly after its
// show, its owner gone meanwhile, is mapped again and announced as the full-screen window's own
// once more.
TEST(TransientParentOnX11, AWindowAskedForThatIsMappedAgainIsAnnouncedAgain) {
    XConnection x;
    ASSERT_TRUE(x.isOpen());
    FloatingOverFullScreen windows;
    framework::Window asked;
    asked.setContentSize(300, 200);
    asked.showWindow();
    syncProgramsConnection();
    x.unmap(asked);
    x.forgetTransientParent(asked);

    EXPECT_TRUE(waitFor([&] { return x.isMapped(asked); }));
    EXPECT_TRUE(waitFor([&] { return x.transientParentOf(asked) == windows.fullId(); }));
}
