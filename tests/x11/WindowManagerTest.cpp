// How the program's windows stand and lie on a real X server, with each window manager that CTest
// runs the tests under or without one, on one screen or on the main one of two monitors, and with
// Qt scaling its points to pixels: clicks come as a user's do, and the stacking and frames are
// read from the server, in its pixels. A window manager keeps a full-screen window that has the
// keyboard above every window that does not belong to it, and frames a window only once it is on
// screen.

#include "Waiting.h"
#include "WindowsOverFullScreen.h"

#include "framework/PushButton.h"
#include "framework/Window.h"

#include <QGuiApplication>
#include <QMenuBar>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <string>

// Xlib's macros (None, Bool, ...) clash with Qt's names, so it comes last.
#include "XConnection.h"

namespace {

using x11_tests::waitFor;
using x11_tests::WindowsOverFullScreen;
using x11_tests::XConnection;

// Long enough for a window manager to have restacked after a click, had it meant to.
constexpr int restackMs = 300;
// Long enough for a window shown to have been checked to be on screen, and mapped again if not.
constexpr int settleMs = 1500;
// Long enough for a window placed to have been seen to stand there, by the program, once the test
// has seen it there.
constexpr int placedMs = 3000;

qreal pixelsPerPoint() {
    return QGuiApplication::primaryScreen()->devicePixelRatio();
}

// "x,y width x height", for messages.
std::string described(const QRect& rect) {
    return std::to_string(rect.x()) + "," + std::to_string(rect.y()) + " " +
           std::to_string(rect.width()) + " x " + std::to_string(rect.height());
}

// Where each window lies with its frame, and the available area, for messages.
std::string whereTheyLie(const XConnection& x, std::initializer_list<const QWidget*> windows) {
    std::string lying = "the available area " + described(x.availableArea());
    for (const QWidget* window : windows)
        lying += "; " + window->windowTitle().toStdString() + " " + described(x.frameRect(*window));
    return lying;
}

} // namespace

// A click on the floating window, which belongs to the full-screen window, lets a window manager
// raise the full-screen window above every window that does not belong to it: the window asked
// for belongs to it too, and stays above it, until a click on it brings it forward again. A click
// on the full-screen window, or the full-screen window brought forward, leaves both above it, also
// without a window manager.
TEST(WindowsOnX11, TheWindowsThatBelongToTheFullScreenWindowStayAboveItWhateverIsClicked) {
    XConnection x;
    ASSERT_TRUE(x.isOpen());
    WindowsOverFullScreen windows;
    windows.asked.showWindow();
    const framework::Window& full = windows.full;
    const framework::Window& floating = windows.floating;
    const framework::Window& asked = windows.asked;
    // Once every window is on screen and the program's own check of that is done, the window
    // asked for comes forward again, as a parent asks for it.
    ASSERT_TRUE(waitFor([&] {
        return x.isMapped(full) && x.isMapped(floating) && x.isMapped(asked);
    })) << x.stackingNames();
    QTest::qWait(settleMs);
    windows.asked.showWindow();
    ASSERT_TRUE(waitFor([&] { return x.isAbove(asked, floating) && x.isAbove(floating, full); }))
        << x.stackingNames();

    const struct {
        const char* what;
        bool onTheFrame;
        std::function<QPoint()> place;
    } clicksOnTheWindowAskedFor[] = {
        {"a click on its title bar", true, [&] { return *x.titleBarOf(asked); }},
        {"a click inside it", false,
         [&] { return x.clientRect(asked).topLeft() + QPoint(150, 100); }},
    };
    for (const auto& [what, onTheFrame, place] : clicksOnTheWindowAskedFor) {
        SCOPED_TRACE(what);
        // Without a window manager there is no frame, and some draw no title bar.
        if (onTheFrame && !x.titleBarOf(asked))
            continue;
        // A moment after the last click, as a user's next comes: a window manager may still be
        // handling that one.
        QTest::qWait(restackMs);
        x.click(x.clientRect(floating).center());
        EXPECT_TRUE(waitFor([&] { return x.isAbove(floating, asked); }))
            << "the floating window clicked comes forward: " << x.stackingNames();
        QTest::qWait(restackMs);
        EXPECT_TRUE(x.isAbove(asked, full)) << x.stackingNames();
        EXPECT_TRUE(x.isMapped(asked));

        QTest::qWait(restackMs);
        x.click(place());
        EXPECT_TRUE(waitFor([&] { return x.isAbove(asked, floating); })) << x.stackingNames();
        EXPECT_TRUE(x.isAbove(floating, full)) << x.stackingNames();
    }

    // A click gives the full-screen window the keyboard under every window manager. The program
    // brings it forward with a request for the keyboard that a busy window manager may turn down
    // when the window was hidden a moment before (metacity): there the keyboard is required only
    // without one, where the program gives it itself.
    const struct {
        const char* what;
        bool keyboardUnderEveryManager;
        std::function<void()> bringForward;
    } fullScreenWindowForward[] = {
        {"a click on the full-screen window", true,
         [&] {
             x.click(x.clientRect(full).topLeft() + QPoint(20, x.clientRect(full).height() - 20));
         }},
        {"the full-screen window brought forward", false, [&] { windows.full.showWindow(); }},
        {"the full-screen window hidden and shown again", false,
         [&] {
             windows.full.hide();
             windows.full.showWindow();
         }},
    };
    for (const auto& [what, keyboardUnderEveryManager, bringForward] : fullScreenWindowForward) {
        SCOPED_TRACE(what);
        QTest::qWait(restackMs);
        bringForward();
        QTest::qWait(settleMs);
        EXPECT_TRUE(x.isAbove(asked, full)) << x.stackingNames();
        EXPECT_TRUE(x.isAbove(floating, full)) << x.stackingNames();
        if (keyboardUnderEveryManager || !x.hasWindowManager()) {
            EXPECT_TRUE(x.hasKeyboard(full)) << "the keyboard is with " << x.keyboardName();
        }
    }
}

// The full-screen window fills the main monitor exactly, which need not lie at the screen's
// corner, nor measure whole points where Qt scales; also once hidden and shown again.
TEST(WindowsOnX11, TheFullScreenWindowFillsTheMainMonitor) {
    XConnection x;
    ASSERT_TRUE(x.isOpen());
    WindowsOverFullScreen windows;
    const QRect monitor = x.mainMonitor();
    for (const char* when : {"shown", "shown again"}) {
        SCOPED_TRACE(when);
        if (std::string(when) == "shown again") {
            windows.full.hide();
            windows.full.showWindow();
        }
        EXPECT_TRUE(waitFor([&] { return x.clientRect(windows.full) == monitor; }))
            << "the full-screen window lies at " << described(x.clientRect(windows.full))
            << ", the monitor at " << described(monitor);
    }
}

// A window manager frames a window once it is on screen, may place it by rules of its own as it
// maps it, and may move it after the program placed it: the floating window still ends at the
// available area's right edge and the window asked for stands in its middle, each with its frame,
// as does a window that can be resized, centred before it was first shown; and so again when the
// program maps them anew once it has seen them placed, as its check that they are on screen does
// when it takes a busy window manager for one that let them go (mutter then frames each a title
// bar off its place). Panels take their share of the screen in the server's pixels, also where Qt
// scales.
TEST(WindowsOnX11, TheWindowsArePlacedWithTheirFrames) {
    XConnection x;
    ASSERT_TRUE(x.isOpen());
    WindowsOverFullScreen windows;
    windows.asked.showWindow();
    framework::Window resizable;
    resizable.setWindowTitle(QStringLiteral("resizable"));
    resizable.setContentSize(300, 150);
    resizable.centreOnScreen();
    resizable.showWindow();
    const int floatingTop =
        x.mainMonitor().top() + qRound(WindowsOverFullScreen::floatingTop * pixelsPerPoint());
    const auto framed = [&](const QWidget& window) {
        return x.isMapped(window) && (!x.hasWindowManager() || x.isFramed(window));
    };
    // A window manager may announce its panels only a moment after it has started.
    const auto inTheMiddle = [&](const QWidget& window) {
        return (x.frameRect(window).center() - x.availableArea().center()).manhattanLength() <= 1;
    };
    const auto atTheRightEdge = [&](const QWidget& window) {
        const QRect frame = x.frameRect(window);
        return frame.right() == x.availableArea().right() && frame.top() == floatingTop;
    };
    const auto placed = [&] {
        return framed(windows.floating) && framed(windows.asked) && framed(resizable) &&
               atTheRightEdge(windows.floating) && inTheMiddle(windows.asked) &&
               inTheMiddle(resizable);
    };
    const auto lying = [&] {
        return whereTheyLie(x, {&windows.floating, &windows.asked, &resizable});
    };
    const std::initializer_list<framework::Window*> all = {&windows.floating, &windows.asked,
                                                           &resizable};
    for (const char* when : {"shown", "mapped anew once placed"}) {
        SCOPED_TRACE(when);
        if (std::string(when) == "mapped anew once placed") {
            QTest::qWait(placedMs);
            for (framework::Window* window : all)
                window->showAgain();
            ASSERT_TRUE(waitFor([&] {
                return std::none_of(all.begin(), all.end(),
                                    [&](const QWidget* window) { return x.isMapped(*window); });
            })) << "the windows are taken off the screen first";
        }
        EXPECT_TRUE(waitFor(placed)) << lying();
        // And stay so once the window manager is done.
        QTest::qWait(settleMs);
        EXPECT_TRUE(atTheRightEdge(windows.floating)) << lying();
        EXPECT_TRUE(inTheMiddle(windows.asked)) << lying();
        EXPECT_TRUE(inTheMiddle(resizable)) << lying();
    }
}

// Once placed, a window is the user's to move: the program does not put it back, also when it shows
// it again, as each new message shows the messages window, and when it maps the window anew.
TEST(WindowsOnX11, AWindowPlacedStaysWhereTheUserMovesIt) {
    XConnection x;
    ASSERT_TRUE(x.isOpen());
    if (!x.hasWindowManager())
        GTEST_SKIP() << "without a window manager only the program moves its windows";
    framework::Window floating;
    floating.setWindowTitle(QStringLiteral("floating"));
    floating.setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
    floating.setContentSize(440, 368);
    floating.placeAtRightEdge(WindowsOverFullScreen::floatingTop);
    floating.showWindow();
    ASSERT_TRUE(waitFor([&] {
        return x.isFramed(floating) && x.frameRect(floating).right() == x.availableArea().right();
    })) << whereTheyLie(x, {&floating});
    QTest::qWait(placedMs);

    const QPoint moved = x.clientRect(floating).topLeft() - QPoint(200, 0) + QPoint(0, 50);
    x.moveAsTheUser(floating, moved);
    ASSERT_TRUE(waitFor([&] { return x.clientRect(floating).topLeft() == moved; }))
        << whereTheyLie(x, {&floating});
    for (const char* when : {"once moved", "shown again"}) {
        SCOPED_TRACE(when);
        if (std::string(when) == "shown again")
            floating.showWindow();
        QTest::qWait(settleMs);
        EXPECT_TRUE(x.clientRect(floating).topLeft() == moved)
            << "moved to " << moved.x() << "," << moved.y() << "; " << whereTheyLie(x, {&floating});
    }

    floating.showAgain();
    ASSERT_TRUE(waitFor([&] { return !x.isMapped(floating); }));
    ASSERT_TRUE(waitFor([&] { return x.isMapped(floating) && x.isFramed(floating); }))
        << whereTheyLie(x, {&floating});
    QTest::qWait(settleMs);
    EXPECT_NE(x.frameRect(floating).right(), x.availableArea().right())
        << "moved to " << moved.x() << "," << moved.y() << "; " << whereTheyLie(x, {&floating});
}

// A window of a fixed size too tall for the screen is fitted again once the window manager has
// framed it, and its default button shows whole; it stays in the middle. It fits the area that the
// server announces, also when Qt has not learnt it yet: without a window manager the test
// announces a panel's strip at the bottom itself just before, as a panel that starts beside the
// program does, and Qt reads that only as it handles its events, once the window is fitted.
TEST(WindowsOnX11, AWindowTooTallForTheScreenLiesOnItWithItsDefaultButtonWhole) {
    XConnection x;
    ASSERT_TRUE(x.isOpen());
    const auto withdraw = qScopeGuard([&] {
        if (!x.hasWindowManager())
            x.withdrawWorkArea();
    });
    if (!x.hasWindowManager())
        x.announceWorkArea(x.mainMonitor().adjusted(0, 0, 0, -40));
    const QRect area = x.availableArea();
    framework::Window tall;
    auto* bar = new QMenuBar(&tall);
    bar->addMenu(QStringLiteral("File"));
    tall.QMainWindow::setMenuBar(bar);
    tall.setContentSize(552, area.height() + 100);
    tall.setResizable(false);
    auto* ok = new framework::PushButton(QStringLiteral("OK"));
    tall.place(ok, {450, area.height() + 60, 80, 20}, framework::Lock::Left | framework::Lock::Top);
    tall.setDefaultButton(ok);
    tall.centreOnScreen();
    tall.showWindow();

    // Where the button and the scrolled content's shown part are on the screen, by where the
    // server has the window.
    const auto onScreen = [&](const QWidget& inside) {
        const QPoint client = x.clientRect(tall).topLeft();
        return QRect(client + inside.mapTo(&tall, QPoint(0, 0)), inside.size());
    };
    const auto shownPart = [&] {
        const auto* scroll = tall.findChild<QScrollArea*>();
        return scroll ? onScreen(*scroll->viewport()) : QRect();
    };
    const auto lies = [&] {
        return (!x.hasWindowManager() || x.isFramed(tall)) && area.contains(x.frameRect(tall)) &&
               shownPart().contains(onScreen(*ok));
    };
    // In the middle at the width that it gets, a scroll bar wider than it asked for. A window
    // manager may first put it elsewhere by its own rules (kwin may, its left edge in the middle),
    // and put it back late on a busy machine.
    const auto centred = [&] {
        return std::abs(x.frameRect(tall).center().x() - area.center().x()) <= 1;
    };
    const auto whereItLies = [&] {
        return whereTheyLie(x, {&tall}) + "; its inside " + described(x.clientRect(tall)) +
               "; the button " + described(onScreen(*ok)) + "; the shown part " +
               described(shownPart());
    };
    EXPECT_TRUE(waitFor([&] { return lies() && centred(); })) << whereItLies();
    // And stays so once the window manager is done.
    QTest::qWait(settleMs);
    EXPECT_TRUE(area.contains(x.frameRect(tall))) << whereItLies();
    EXPECT_TRUE(x.clientRect(tall).contains(onScreen(*ok)));
    EXPECT_NEAR(x.frameRect(tall).center().x(), area.center().x(), 1);
    EXPECT_TRUE(shownPart().contains(onScreen(*ok)))
        << "the button's bottom at " << onScreen(*ok).bottom() << ", the shown part's at "
        << shownPart().bottom();
}
