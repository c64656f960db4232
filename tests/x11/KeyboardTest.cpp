// Where the keyboard goes on a real X server, with each window manager that CTest runs the tests
// under and without one: a floating window shown over the full-screen window, as the messages
// window is, leaves the keyboard with the full-screen window, as it maps and whenever the
// full-screen window is clicked or a window asked for closes, until the user clicks it. Many
// window managers give a window that they map, or raise over its owner, the keyboard unless it
// says that it takes none.

#include "WindowsOverFullScreen.h"

#include <QGuiApplication>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

// Xlib's macros (None, Bool, ...) clash with Qt's names, so it comes last.
#include "XConnection.h"
#include <X11/keysym.h>

namespace {

using x11_tests::WindowsOverFullScreen;
using x11_tests::XConnection;

// How long the X server and the window manager may take to show what the program asked, also on a
// busy machine.
constexpr int deadlineMs = 10000;
// Long enough for a window manager to have moved the keyboard, had it meant to, and for a window
// shown to have been checked to be on screen.
constexpr int settleMs = 1500;

bool waitFor(const std::function<bool()>& condition) {
    return QTest::qWaitFor(condition, deadlineMs);
}

// Waits for things to settle, then checks that the keyboard is with window and that a key typed
// reaches it.
void expectKeyboardWith(XConnection& x, x11_tests::KeyWindow& full, const char* when) {
    SCOPED_TRACE(when);
    QTest::qWait(settleMs);
    EXPECT_TRUE(x.hasKeyboard(full)) << "the keyboard is with " << x.keyboardName();
    full.keysPressed.clear();
    x.type(XK_f);
    EXPECT_TRUE(waitFor([&] { return !full.keysPressed.empty(); }))
        << "a key reaches it; Qt has the keyboard with "
        << (QGuiApplication::focusWindow() ? QGuiApplication::focusWindow()->title().toStdString()
                                           : std::string("no window"));
}

// Waits until the full-screen and the floating window are on screen, and for things to settle.
::testing::AssertionResult cameUp(const XConnection& x, const WindowsOverFullScreen& windows) {
    if (!waitFor([&] { return x.isMapped(windows.full) && x.isMapped(windows.floating); }))
        return ::testing::AssertionFailure() << "the windows did not come up";
    QTest::qWait(settleMs);
    return ::testing::AssertionSuccess();
}

// Clicks the floating window as a user does, which gives it the keyboard.
::testing::AssertionResult clickFloating(XConnection& x, const WindowsOverFullScreen& windows) {
    x.click(x.clientRect(windows.floating).center());
    if (!waitFor([&] { return x.hasKeyboard(windows.floating); }))
        return ::testing::AssertionFailure() << "the keyboard is with " << x.keyboardName();
    return ::testing::AssertionSuccess();
}

} // namespace

// Some window managers gave the floating window the keyboard at one start in two, so the test
// starts a few times, with the floating window coming up before or after the full-screen one.
TEST(KeyboardOnX11, TheFullScreenWindowKeepsTheKeyboardBesideAFloatingWindow) {
    constexpr int starts = 4;
    XConnection x;
    ASSERT_TRUE(x.isOpen());
    for (int start = 0; start < starts; ++start) {
        SCOPED_TRACE("start " + std::to_string(start + 1));
        WindowsOverFullScreen windows(start % 2 == 0 ? x11_tests::ShowOrder::FullScreenFirst
                                                     : x11_tests::ShowOrder::FloatingFirst);
        ASSERT_TRUE(cameUp(x, windows));
        expectKeyboardWith(x, windows.full, "as the floating window comes up");

        x.click(x.emptyPlaceOf(windows.full));
        expectKeyboardWith(x, windows.full, "after a click on the full-screen window");
    }
}

// A window asked for takes the keyboard as it shows, and gives it back to the full-screen window,
// not to the floating one, when it closes.
TEST(KeyboardOnX11, TheKeyboardComesBackToTheFullScreenWindowWhenAWindowAskedForCloses) {
    XConnection x;
    ASSERT_TRUE(x.isOpen());
    WindowsOverFullScreen windows;
    ASSERT_TRUE(cameUp(x, windows));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round + 1));
        // Closed once both the server and Qt have the keyboard with it, as a user closes it.
        windows.asked.showWindow();
        ASSERT_TRUE(waitFor([&] {
            return x.hasKeyboard(windows.asked) &&
                   QGuiApplication::focusWindow() == windows.asked.windowHandle();
        })) << x.keyboardName();
        // A key that the server sent to it just before it closed, which the program reads only
        // once it has closed, reaches the window that gets the keyboard.
        windows.full.keysPressed.clear();
        x.type(XK_q);
        windows.asked.hide();
        EXPECT_TRUE(waitFor([&] { return !windows.full.keysPressed.empty(); }))
            << "the key typed as the window asked for closed";
        expectKeyboardWith(x, windows.full, "after the window asked for closed");
    }
}

// The user's click gives the floating window the keyboard, and a click on the full-screen window
// takes it back; a message meanwhile leaves it where it is.
TEST(KeyboardOnX11, AClickGivesTheFloatingWindowTheKeyboardAndAnotherTakesItBack) {
    XConnection x;
    ASSERT_TRUE(x.isOpen());
    WindowsOverFullScreen windows;
    ASSERT_TRUE(cameUp(x, windows));

    EXPECT_TRUE(clickFloating(x, windows));
    windows.floating.showWindow();
    QTest::qWait(settleMs);
    EXPECT_TRUE(x.hasKeyboard(windows.floating)) << "after a new message: " << x.keyboardName();

    x.click(x.emptyPlaceOf(windows.full));
    expectKeyboardWith(x, windows.full, "after a click on the full-screen window");
    // And the floating window does not get it back when it comes forward again.
    windows.floating.showWindow();
    expectKeyboardWith(x, windows.full, "after a new message");
}

// Qt's idea of where the keyboard is can drift from the server's: Qt took its own request to a
// window manager to activate a window for the activation, and takes any focus event for the truth.
// A key still goes to the window that the server sends it to.
TEST(KeyboardOnX11, AKeyReachesTheWindowThatTheServerSendsItTo) {
    struct Drift {
        const char* name;
        std::function<void(XConnection&, WindowsOverFullScreen&)> make;
    };
    const Drift drifts[] = {
        {"the floating window's activation asked for",
         [](XConnection& x, WindowsOverFullScreen& windows) {
             x.sendActivationRequest(windows.floating, XConnection::Asker::Program);
         }},
        {"a focus event that the server did not make",
         [](XConnection& x, WindowsOverFullScreen& windows) { x.sendFocusIn(windows.floating); }},
    };
    XConnection x;
    ASSERT_TRUE(x.isOpen());
    WindowsOverFullScreen windows;
    ASSERT_TRUE(cameUp(x, windows));
    for (const Drift& drift : drifts) {
        drift.make(x, windows);
        expectKeyboardWith(x, windows.full, drift.name);
    }
}

// A keyboard that a window manager left with no window, or parked on a window of its own, goes
// back to the window that owns it; another program's window keeps it until the user clicks a
// window of this one, also where a window manager that has gone left its announcement behind.
TEST(KeyboardOnX11, TheKeyboardGoesBackToItsOwnerUnlessAnotherProgramHasIt) {
    XConnection x;
    ASSERT_TRUE(x.isOpen());
    WindowsOverFullScreen windows;
    ASSERT_TRUE(cameUp(x, windows));

    for (const auto& [name, holder] :
         {std::pair{"no window", ::Window(None)},
          std::pair{"the window under the pointer", ::Window(PointerRoot)}}) {
        x.giveKeyboardTo(holder);
        expectKeyboardWith(x, windows.full, name);
    }
    // The test plays the window manager, which only works where none runs.
    if (!x.hasWindowManager()) {
        const ::Window own = x.makeWindow();
        x.announceWindowManager(own);
        x.giveKeyboardTo(own);
        expectKeyboardWith(x, windows.full, "the window manager's own window");
        x.withdrawWindowManager();
        // One that has gone can leave its announcement behind, naming a window that is now
        // another program's (here one of the test's own): that program keeps the keyboard.
        const XConnection::OwnWindow stale = x.announceStaleWindowManager();
        const ::Window beside = x.makeWindow();
        x.giveKeyboardTo(beside);
        QTest::qWait(settleMs);
        EXPECT_TRUE(x.keyboardIsWith(beside))
            << "beside a stale announcement, another program keeps it: " << x.keyboardName();
    }

    const ::Window other = x.makeWindow();
    x.giveKeyboardTo(other);
    QTest::qWait(settleMs);
    EXPECT_TRUE(x.keyboardIsWith(other)) << "another program keeps it: " << x.keyboardName();
    x.click(x.emptyPlaceOf(windows.full));
    expectKeyboardWith(x, windows.full, "after a click on the full-screen window");
}

// A floating window that the user clicked, and that then hides as the messages window does at a
// click on its OK, leaves the keyboard with the full-screen window, also after the full-screen
// window was hidden and shown again at once.
TEST(KeyboardOnX11, TheKeyboardComesBackWhenAClickedFloatingWindowHides) {
    XConnection x;
    ASSERT_TRUE(x.isOpen());
    WindowsOverFullScreen windows;
    for (const bool fullShownAgain : {false, true, false}) {
        SCOPED_TRACE(fullShownAgain ? "the full-screen window shown again first" : "plain");
        if (fullShownAgain) {
            windows.full.hide();
            windows.full.showWindow();
        }
        windows.floating.showWindow();
        ASSERT_TRUE(cameUp(x, windows));
        EXPECT_TRUE(clickFloating(x, windows));
        windows.floating.hide();
        expectKeyboardWith(x, windows.full, "after the floating window hid");
    }
}

// The floating window refuses the keyboard again when another window of the program gets it
// without a click (the window manager activates it), and keeps taking it while the keyboard is in
// another program, so that a window manager that activates it then (as Alt+Tab does) gives it the
// keyboard.
TEST(KeyboardOnX11, TheFloatingWindowRefusesTheKeyboardOnlyWhenAnotherOfTheProgramsWindowsHasIt) {
    XConnection x;
    ASSERT_TRUE(x.isOpen());
    WindowsOverFullScreen windows;
    ASSERT_TRUE(cameUp(x, windows));
    ASSERT_TRUE(clickFloating(x, windows));

    const ::Window other = x.makeWindow();
    x.giveKeyboardTo(other);
    QTest::qWait(settleMs);
    EXPECT_TRUE(x.acceptsKeyboard(windows.floating)) << "with the keyboard in another program";
    x.activate(windows.floating);
    EXPECT_TRUE(waitFor([&] { return x.hasKeyboard(windows.floating); })) << x.keyboardName();

    x.activate(windows.full);
    ASSERT_TRUE(waitFor([&] { return x.hasKeyboard(windows.full); })) << x.keyboardName();
    EXPECT_TRUE(waitFor([&] { return !x.acceptsKeyboard(windows.floating); }))
        << "after the full-screen window was activated without a click";
}
