// Where the keyboard goes on a real X server, with each window manager that CTest runs the tests
// under and without one: a floating window shown over the full-screen window, as the messages
// window is, leaves the keyboard with the full-screen window, as it maps and whenever the
// full-screen window is clicked or a window asked for closes, until the user clicks it. Many
// window managers give a window that they map, or raise over its owner, the keyboard unless it
// says that it takes none.

#include "Waiting.h"
#include "KeyLog.h"
#include "WindowsOverFullScreen.h"

#include "framework/Window.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// Xlib's macros (None, Bool, ...) clash with Qt's names, so it comes last.
#include "XConnection.h"
#include <X11/keysym.h>

namespace {

using x11_tests::deadlineMs;
using x11_tests::KeyLog;
using x11_tests::waitFor;
using x11_tests::WindowsOverFullScreen;
using x11_tests::XConnection;

// Long enough for a window manager to have moved the keyboard, had it meant to, and for a window
// shown to have been checked to be on screen.
constexpr int settleMs = 1500;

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

// Holds the X server for a connection of its own, as a busy machine's server can be slow to get to
// a program's requests: what the test does through it (a key typed, the keyboard handed on) happens
// at once, while what the program and the window manager ask meanwhile waits until the hold ends.
// It ends by itself after a while, so that a program that waits for an answer of the server
// meanwhile is held up, never stuck; for that the connection lives on a thread of its own.
class ServerHold {
public:
    using Step = std::function<void(XConnection& held)>;

    ServerHold() : m_thread([this] { hold(); }) {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_started; });
    }
    ~ServerHold() {
        {
            const std::lock_guard lock(m_mutex);
            m_ending = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }
    ServerHold(const ServerHold&) = delete;
    ServerHold& operator=(const ServerHold&) = delete;

    // Takes step through the held server, or once the hold has ended through the server as it is,
    // and waits until the server has done it.
    void take(Step step) {
        std::unique_lock lock(m_mutex);
        m_step = std::move(step);
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return !m_step; });
    }

private:
    static constexpr std::chrono::seconds holdLimit{2};

    void hold() {
        XConnection held;
        if (held.isOpen())
            held.holdServer();
        std::unique_lock lock(m_mutex);
        m_started = true;
        m_changed.notify_all();
        const auto end = std::chrono::steady_clock::now() + holdLimit;
        bool holding = held.isOpen();
        const auto woken = [&] { return m_ending || m_step; };
        for (;;) {
            if (holding)
                m_changed.wait_until(lock, end, woken);
            else
                m_changed.wait(lock, woken);
            if (holding && (m_ending || std::chrono::steady_clock::now() >= end)) {
                held.releaseServer();
                holding = false;
            }
            if (m_step && held.isOpen())
                (*m_step)(held);
            m_step.reset();
            m_changed.notify_all();
            if (m_ending)
                return;
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_started = false;
    bool m_ending = false;
    std::optional<Step> m_step;
    // Last, so that it starts once the rest is made.
    std::thread m_thread;
};

// Waits for the keyboard to come to window, for things to settle, and checks that it is still
// there and that a key typed reaches it.
void expectKeyboardStaysWith(XConnection& x, const QWidget& window, const char* when) {
    SCOPED_TRACE(when);
    ASSERT_TRUE(waitFor([&] { return x.hasKeyboard(window); }))
        << "the keyboard is with " << x.keyboardName();
    QTest::qWait(settleMs);
    EXPECT_TRUE(x.hasKeyboard(window)) << "the keyboard is with " << x.keyboardName();
    const KeyLog log;
    x.type(XK_k);
    EXPECT_TRUE(waitFor([&] { return log.count() > 0; })) << "a key reaches the program";
    EXPECT_EQ(log.keysOf(window), std::vector<int>{Qt::Key_K}) << "a key reaches it";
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
        // Closed once both the server and Qt have the keyboard with it, as a user closes it, a
        // moment later: it keeps the keyboard meanwhile (i3 took full screen away from the
        // full-screen window when the window asked for was activated, and gave it back the
        // keyboard when that window asked for full screen again).
        windows.asked.showWindow();
        ASSERT_TRUE(waitFor([&] {
            return x.hasKeyboard(windows.asked) &&
                   QGuiApplication::focusWindow() == windows.asked.windowHandle();
        })) << x.keyboardName();
        QTest::qWait(settleMs);
        ASSERT_TRUE(x.hasKeyboard(windows.asked)) << "the keyboard is with " << x.keyboardName();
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
          std::pair{"the window under the pointer", ::Window(PointerRoot)},
          std::pair{"the root window", x.rootWindow()}}) {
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

// A window that the window manager activates at the user's asking (Alt+Tab, a click on its title
// bar) keeps the keyboard, not only until the program next looks where it went: the floating
// window, which takes the keyboard while it is in another program once the user has clicked it,
// and the full-screen window after the user clicked the floating window.
TEST(KeyboardOnX11, AWindowThatTheWindowManagerActivatesKeepsTheKeyboard) {
    enum class Activated { Floating, FullScreen };
    enum class By { AltTab, TitleBar };
    struct Activation {
        const char* what;
        Activated activated;
        By by;
        std::function<void(XConnection&, WindowsOverFullScreen&)> meanwhile;
    };
    const auto toAnotherProgram = [](XConnection& x, WindowsOverFullScreen&) {
        x.giveKeyboardTo(x.makeWindow());
        QTest::qWait(settleMs);
    };
    const Activation activations[] = {
        {"the floating window at Alt+Tab from another program", Activated::Floating, By::AltTab,
         toAnotherProgram},
        {"the floating window at a click on its title bar from another program",
         Activated::Floating, By::TitleBar, toAnotherProgram},
        {"the full-screen window at Alt+Tab from the floating window", Activated::FullScreen,
         By::AltTab, [](XConnection&, WindowsOverFullScreen&) {}},
    };
    XConnection x;
    ASSERT_TRUE(x.isOpen());
    for (const auto& [what, activated, by, meanwhile] : activations) {
        SCOPED_TRACE(what);
        WindowsOverFullScreen windows;
        ASSERT_TRUE(cameUp(x, windows));
        const QWidget& window = activated == Activated::Floating
                                    ? static_cast<QWidget&>(windows.floating)
                                    : windows.full;
        const std::optional<QPoint> titleBar = x.titleBarOf(window);
        // Without a window manager there is no title bar, and some draw none.
        if (by == By::TitleBar && !titleBar)
            continue;
        ASSERT_TRUE(clickFloating(x, windows));
        meanwhile(x, windows);
        if (by == By::TitleBar)
            x.click(*titleBar);
        else
            x.activate(window);
        expectKeyboardStaysWith(x, window, "once activated");
    }
}

// The full-screen window hidden and shown again at once, as the play window is to lose its black
// background, keeps the keyboard beside the floating window: twice in a row, and when the window
// manager let it go as it took the new map for the window it still held, so that the program shows
// it again itself. Handing the keyboard on to the floating window while the full-screen window was
// off the screen lent it to a window from which some window managers (xfwm4, fluxbox) never gave
// it back. The keyboard may pass through no window, or the window manager's, meanwhile, but never
// through the floating window, where a child's keys would draw nothing.
TEST(KeyboardOnX11, TheFullScreenWindowShownAgainAtOnceKeepsTheKeyboard) {
    // Between the two times, as quick as a parent's keys come.
    constexpr int secondTimeMs = 100;
    enum class Then { ShownAgainOnceMore, LetGo };
    XConnection x;
    ASSERT_TRUE(x.isOpen());
    WindowsOverFullScreen windows;
    ASSERT_TRUE(cameUp(x, windows));
    const auto showAgain = [&] {
        windows.full.hide();
        windows.full.showWindow();
    };
    for (const Then then : {Then::ShownAgainOnceMore, Then::LetGo, Then::ShownAgainOnceMore}) {
        SCOPED_TRACE(then == Then::LetGo ? "let go" : "twice");
        showAgain();
        QElapsedTimer since;
        since.start();
        if (then == Then::LetGo) {
            ASSERT_TRUE(waitFor([&] { return x.isMapped(windows.full); }));
            x.unmap(windows.full);
        }
        bool shownAgainTwice = false;
        std::string floatingHadIt;
        // Looks at the keyboard as often as the machine lets the test, for as long as things take
        // to settle.
        while (since.elapsed() < settleMs) {
            QTest::qWait(1);
            if (then == Then::ShownAgainOnceMore && !shownAgainTwice &&
                since.elapsed() >= secondTimeMs) {
                shownAgainTwice = true;
                showAgain();
            }
            if (floatingHadIt.empty() && x.hasKeyboard(windows.floating))
                floatingHadIt = std::to_string(since.elapsed()) + " ms";
        }
        EXPECT_TRUE(floatingHadIt.empty())
            << "the floating window had the keyboard " << floatingHadIt << " after";
        expectKeyboardWith(x, windows.full, "after it was shown again");
    }
}

// With two windows asked for up, the second over the first (the about window asked for from the
// preferences window), closing the second brings the first forward with the keyboard, rather than
// handing the keyboard to the full-screen window or the floating window, also when the user
// clicked the floating window, which then stood in front of the first, before the second came up.
TEST(KeyboardOnX11, ClosingTheFrontOfTwoWindowsAskedForHandsTheKeyboardToTheOther) {
    XConnection x;
    ASSERT_TRUE(x.isOpen());
    for (const bool floatingClicked : {false, true}) {
        SCOPED_TRACE(floatingClicked ? "the floating window clicked first" : "plain");
        WindowsOverFullScreen windows;
        framework::Window second;
        second.setWindowTitle(QStringLiteral("asked for second"));
        second.setTakesKeyboardWhenShown(true);
        second.setContentSize(300, 200);
        second.setResizable(false);
        second.centreOnScreen();
        ASSERT_TRUE(cameUp(x, windows));
        windows.asked.showWindow();
        ASSERT_TRUE(waitFor([&] { return x.hasKeyboard(windows.asked); })) << x.keyboardName();
        if (floatingClicked) {
            ASSERT_TRUE(clickFloating(x, windows));
        }
        second.showWindow();
        ASSERT_TRUE(waitFor([&] { return x.hasKeyboard(second); })) << x.keyboardName();
        QTest::qWait(settleMs);

        second.hide();
        const auto inFront = [&] {
            return x.standsAbove(windows.asked, windows.floating) &&
                   x.standsAbove(windows.asked, windows.full);
        };
        EXPECT_TRUE(waitFor(inFront)) << "from the bottom " << x.screenStackingNames();
        expectKeyboardStaysWith(x, windows.asked, "after the second closed");
        EXPECT_TRUE(inFront()) << "from the bottom " << x.screenStackingNames();
    }
}

// Two quick keys typed just after the keyboard moved to another window reach that window in the
// order they were typed. Qt may still have the keyboard elsewhere as the first comes, which the
// program then sends again through the server behind a focus event; on a busy machine the server
// gets to that only after the second key has come, which must not pass ahead of the first. The
// test holds the server to be that slow.
TEST(KeyboardOnX11, TwoQuickKeysReachTheWindowThatGetsTheKeyboardInTheirOrder) {
    XConnection x;
    ASSERT_TRUE(x.isOpen());
    WindowsOverFullScreen windows;
    ASSERT_TRUE(cameUp(x, windows));
    // Qt reads the keyboard's map anew, asking the server, when the keys come from another device
    // than the last: a key first, so that Qt is not left waiting on the held server for that.
    x.type(XK_space);
    QTest::qWait(settleMs);
    const KeyLog log;
    const QWindow* floating = windows.floating.windowHandle();
    const auto floatingId = static_cast<::Window>(floating->winId());
    {
        ServerHold hold;
        // As a window manager hands the keyboard on without the program's asking (some give a
        // window that they map the keyboard whatever it says); the window manager itself is held
        // too, and answers the move only once the keys have come.
        hold.take([&](XConnection& held) {
            held.giveKeyboardTo(floatingId);
            held.type(XK_a);
        });
        // The program reads the keyboard's move and the first key together, as it does when they
        // come close; only then does the second key come. Its timers wait meanwhile: the checks
        // that they run ask the held server and would wait for it.
        const QDeadlineTimer deadline(deadlineMs);
        while (QGuiApplication::focusWindow() != floating && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::X11ExcludeTimers);
            QTest::qSleep(1);
        }
        hold.take([](XConnection& held) { held.type(XK_b); });
    }
    EXPECT_TRUE(waitFor([&] { return log.count() >= 2; })) << "both keys reach the program";
    EXPECT_EQ(log.keysOf(windows.floating), (std::vector<int>{Qt::Key_A, Qt::Key_B}));
}
