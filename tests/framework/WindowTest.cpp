/*
 * Exercises framework::Window through real Qt widgets under GoogleTest. It covers locked-edge
 * layout of placed controls, cancelling a close, the background colour, default and cancel
 * buttons, close boxes, resizing, handing the keyboard back between windows, full-screen recovery,
 * ownership of floating windows, the front window and deferred showing. Each test builds its
 * windows on the stack and shows them. It then waits with QTest or processEvents so that queued
 * window-system events are handled before it checks geometry, visibility, activation or palette.
 * Several tests loop over a table of cases on the same windows, so each case starts from the state
 * the previous one left.
 */
#include "framework/Window.h"

#include "framework/Application.h"
#include "framework/MessageBox.h"
#include "framework/PushButton.h"
#include "support/QtPrinting.h"
#include "support/TestEnvironment.h"
#include "support/WindowOwners.h"

#include <QApplication>
#include <QBackingStore>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

using framework::Lock;
using framework::Locks;

namespace {

// One parameter row: the edges that a 50 x 30 label at (10, 20) is locked to, and the geometry it
// must have once the content grows by 100 across and 60 down.
struct LockCase {
    Locks locks;
    QRect expected; // after growing the content from 200 x 100 to 300 x 160
};

class LockTest : public ::testing::TestWithParam<LockCase> {};

} // namespace

// Worked through for Right | Bottom: the label keeps 200 - 60 = 140 to the right and 100 - 50 = 50
// to the bottom, so at 300 x 160 it lands at x 300 - 140 - 50 = 110 and y 160 - 50 - 30 = 80, with
// its size unchanged. Locking both opposite edges stretches the label instead, by the same 100 and
// 60.
TEST_P(LockTest, ControlsKeepTheirDistanceToTheLockedEdges) {
    framework::Window window;
    window.setContentSize(200, 100);
    auto* label = new QLabel;
    window.place(label, {10, 20, 50, 30}, GetParam().locks);
    window.show();
    window.resize(300, 160);
    // The resize is handled through the event loop, so the short wait and the processing of
    // pending events give any relayout it causes a chance to run before the geometry is read.
    QTest::qWait(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(label->geometry(), GetParam().expected);
}

// Left | Top keeps the starting rectangle; the other rows add the deltas of 100 and 60 to x, y,
// width or height as each locked pair of edges requires.
INSTANTIATE_TEST_SUITE_P(
    Locks, LockTest,
    ::testing::Values(LockCase{Lock::Left | Lock::Top, {10, 20, 50, 30}},
                      LockCase{Lock::Right | Lock::Bottom, {110, 80, 50, 30}},
                      LockCase{Lock::Left | Lock::Right | Lock::Bottom, {10, 80, 150, 30}},
                      LockCase{Lock::Left | Lock::Top | Lock::Right | Lock::Bottom,
                               {10, 20, 150, 90}}));

TEST(Window, APlacedControlThatWasDeletedIsLeftOut) {
    framework::Window window;
    window.setContentSize(200, 100);
    auto* kept = new QLabel;
    auto* deleted = new QLabel;
    window.place(deleted, {10, 10, 50, 20}, Lock::Left | Lock::Top);
    window.place(kept, {10, 40, 50, 20}, Lock::Right | Lock::Bottom);
    window.show();
    // Deleting the label after placing it must drop it from the window's control list, so that
    // controlCount and control(0) see only the kept label.
    delete deleted;
    window.setContentSize(300, 160);
    // The resize decides the final size: the expected rectangle keeps the kept label's 140 right
    // and 40 bottom distances from the 200 x 100 layout inside 320 x 200, giving x 320 - 140 - 50
    // = 130 and y 200 - 40 - 20 = 140.
    window.resize(320, 200);
    QTest::qWait(1);
    EXPECT_EQ(window.controlCount(), 1);
    EXPECT_EQ(window.control(0), kept);
    EXPECT_EQ(kept->geometry(), QRect(130, 140, 50, 20));
}

namespace {
// Window whose close hook records the quitting flag it was given and answers with keepOpen, where
// true means the close is cancelled.
class ClosingWindow : public framework::Window {
public:
    bool keepOpen = true;
    // Starts true, so seeing false after an ordinary close proves the hook ran and was told the
    // application is not quitting.
    bool sawQuitting = true;

protected:
    bool eventCancelClose(bool appQuitting) override {
        sawQuitting = appQuitting;
        return keepOpen;
    }
};
} // namespace

TEST(Window, CancelCloseKeepsTheWindowOpen) {
    ClosingWindow window;
    window.show();
    // close() reports false while the hook cancels, and the window stays shown.
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.sawQuitting);
    window.keepOpen = false;
    EXPECT_TRUE(window.close());
}

TEST(Window, TheBackgroundIsTheSystemsUntilABackColourIsSwitchedOn) {
    const QColor system = QApplication::palette().color(QPalette::Window);
    // The system colour must differ from white, or the later checks could not tell whether the
    // back colour was applied.
    ASSERT_NE(system, QColor(Qt::white));
    framework::Window window;
    // Setting the colour alone only stores it. The palette shows it only while the has-back-colour
    // switch is on, and switching the switch off brings back the system colour. setPlainBackground
    // sets the colour and turns the switch on in one step.
    window.setBackColor(Qt::white);
    EXPECT_EQ(window.palette().color(QPalette::Window), system);
    window.setHasBackColor(true);
    EXPECT_EQ(window.palette().color(QPalette::Window), QColor(Qt::white));
    window.setHasBackColor(false);
    EXPECT_EQ(window.palette().color(QPalette::Window), system);
    window.setPlainBackground(Qt::white);
    EXPECT_EQ(window.palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_EQ(window.backgroundColour(), QColor(Qt::white));
}

TEST(Window, ReturnEnterAndEscapePressTheLatestDefaultAndCancelButtons) {
    framework::Window window;
    window.setContentSize(300, 100);
    std::map<QString, int> presses;
    const auto makeButton = [&](const char* name, int left) {
        auto* button = new framework::PushButton(QString::fromLatin1(name));
        // The name pointer comes from a string literal, so the lambda can keep it after makeButton
        // returns; presses is captured by reference and outlives every button.
        button->onAction = [&presses, name] { ++presses[QString::fromLatin1(name)]; };
        window.place(button, {left, 10, 60, 20}, Lock::Left | Lock::Top);
        return button;
    };
    framework::PushButton* earlier = makeButton("earlier", 10);
    framework::PushButton* later = makeButton("later", 80);
    framework::PushButton* cancel = makeButton("cancel", 150);
    // Only the latest default button counts: the earlier one loses its default state.
    window.setDefaultButton(earlier);
    window.setDefaultButton(later);
    window.setCancelButton(cancel);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_FALSE(earlier->isDefault());
    EXPECT_TRUE(later->isDefault());

    // The expected maps are cumulative because presses is never cleared: Return and Enter both
    // press later, and Escape adds one press of cancel.
    const std::pair<Qt::Key, std::map<QString, int>> cases[] = {
        {Qt::Key_Return, {{QStringLiteral("later"), 1}}},
        {Qt::Key_Enter, {{QStringLiteral("later"), 2}}},
        {Qt::Key_Escape, {{QStringLiteral("later"), 2}, {QStringLiteral("cancel"), 1}}},
    };
    for (const auto& [key, expected] : cases) {
        QTest::keyClick(&window, key);
        EXPECT_EQ(presses, expected) << QKeySequence(key).toString().toStdString();
    }
    // A disabled default button and a hidden cancel button must not be pressed, so both keys leave
    // the counts at later 2 and cancel 1.
    later->setEnabled(false);
    cancel->hide();
    QTest::keyClick(&window, Qt::Key_Return);
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_EQ(presses, (std::map<QString, int>{{QStringLiteral("later"), 2},
                                               {QStringLiteral("cancel"), 1}}));
}

TEST(Window, WithoutACloseBoxOnlyQuittingClosesIt) {
    framework::Application application;
    // A quitter that does nothing lets quit(0) be called inside the test, where only the hiding it
    // causes is checked.
    application.setQuitter([](int) {});
    framework::Window window;
    window.setHasCloseBox(false);
    window.show();
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    // What the window manager sends for Alt+F4.
    QCloseEvent close;
    QCoreApplication::sendEvent(&window, &close);
    // Without a close box the window ignores the close request, yet quitting the application still
    // hides it.
    EXPECT_FALSE(close.isAccepted());
    EXPECT_TRUE(window.isVisible());
    application.quit(0);
    EXPECT_FALSE(window.isVisible());
}

TEST(Window, ANonResizableWindowKeepsItsContentSize) {
    framework::Window window;
    window.setContentSize(300, 200);
    window.setResizable(false);
    window.show();
    // The resize leaves the content at 300 x 200 for a non-resizable window, and no maximise
    // button is offered, but setContentSize still changes the content.
    window.resize(500, 400);
    EXPECT_EQ(window.content()->size(), QSize(300, 200));
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    window.setContentSize(320, 220);
    EXPECT_EQ(window.content()->size(), QSize(320, 220));
}

TEST(Window, AWindowThatTakesTheKeyboardGivesItBackWhenItHides) {
    framework::Window behind;
    behind.setWindowTitle(QStringLiteral("behind"));
    behind.show();
    behind.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&behind));

    framework::Window front;
    front.setTakesKeyboardWhenShown(true);
    // Two rounds check that the keyboard goes back to behind after every hide, not only after the
    // first one.
    for (int round = 0; round < 2; ++round) {
        front.showWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&front)) << round;
        front.hide();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&behind)) << round;
    }
}

// The play window takes the keyboard when shown; the messages window floats without taking it
// until it is clicked. Whatever closes, the keyboard must come back to the program's front window
// that takes it, also where no window manager would move it.
TEST(Window, WhenAnotherWindowOrAMessageBoxClosesTheFrontWindowTakingTheKeyboardGetsIt) {
    framework::Window play;
    play.setTakesKeyboardWhenShown(true);
    play.showWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&play));
    framework::Window floating;
    floating.setWindowFlag(Qt::WindowStaysOnTopHint);
    floating.setAttribute(Qt::WA_ShowWithoutActivating);
    framework::Window about;
    about.setTakesKeyboardWhenShown(true);

    // Each case closes or hides one window and must end with play active and front. The floating
    // window is hidden after each case so the next one starts the same way.
    const struct {
        const char* what;
        std::function<void()> closeOne;
    } cases[] = {
        {"a floating window that a click gave the keyboard hides",
         [&] {
             floating.showWindow();
             QTest::mouseClick(floating.windowHandle(), Qt::LeftButton, {}, QPoint(5, 5));
             ASSERT_TRUE(QTest::qWaitForWindowActive(&floating));
             floating.hide();
         }},
        // A quick click on OK: the press asks for the keyboard, and the release hides the window
        // before the window system's answer has come back.
        {"a floating window hides while its own request for the keyboard is under way",
         [&] {
             floating.showWindow();
             QTest::mouseClick(floating.windowHandle(), Qt::LeftButton, {}, QPoint(5, 5));
             floating.hide();
             // Processing events here lets the pending activation answer arrive after the hide,
             // which is the race this case covers.
             QCoreApplication::processEvents();
         }},
        {"a window that takes the keyboard closes while a floating one is in front",
         [&] {
             about.showWindow();
             ASSERT_TRUE(QTest::qWaitForWindowActive(&about));
             floating.showWindow();
             about.close();
         }},
        {"a message box closes",
         [] {
             // Queued before msgBox blocks, this runs inside the box's modal loop and closes the
             // box once it is the active modal widget.
             QTimer::singleShot(0, [] {
                 if (QWidget* box = QApplication::activeModalWidget())
                     box->close();
             });
             framework::msgBox(QStringLiteral("a message"));
         }},
    };
    for (const auto& testCase : cases) {
        testCase.closeOne();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&play)) << testCase.what;
        EXPECT_EQ(framework::Window::frontWindow(), &play) << testCase.what;
        floating.hide();
    }
}

namespace {

// Whether the window was full screen after each change of its state.
class StateWatch final : public QObject {
public:
    std::vector<bool> fullScreen;

protected:
    // Returns false so the event still reaches the window; the filter only records the full-screen
    // state after each change.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::WindowStateChange)
            fullScreen.push_back(static_cast<const QWidget*>(watched)->isFullScreen());
        return false;
    }
};

} // namespace

// Some window managers drop full screen when a full-screen window is hidden and at once shown
// again; the window asks for it again. What the program itself changes stays as it asked.
TEST(Window, AFullScreenWindowAsksAgainWhenTheWindowSystemTakesFullScreenAway) {
    framework::Window window;
    window.enterFullScreen();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(window.isFullScreen());
    StateWatch watch;
    window.installEventFilter(&watch);
    // As the platform reports a change that the window manager made.
    window.windowHandle()->setWindowStates(Qt::WindowNoState);
    // Exactly two changes are expected: the drop to normal, then the window's own request to go
    // full screen again. After that it again covers the primary screen.
    EXPECT_TRUE(testing_support::waitFor([&] {
        return watch.fullScreen == std::vector<bool>{false, true};
    }));
    EXPECT_TRUE(window.isFullScreen());
    EXPECT_EQ(window.geometry(), QGuiApplication::primaryScreen()->geometry());

    // A change the program makes itself, through showNormal, is not undone.
    window.showNormal();
    QCoreApplication::processEvents();
    EXPECT_FALSE(window.isFullScreen());
}

// A window manager raises a full-screen window that has the keyboard above floating windows,
// unless they belong to it. A window shown while the full-screen window is hidden belongs to none.
TEST(Window, AFloatingWindowShownOverAFullScreenWindowBelongsToIt) {
    framework::Window full;
    full.enterFullScreen();
    framework::Window floating;
    floating.setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
    floating.showWindow();
    ASSERT_NE(floating.windowHandle(), nullptr);
    // Shown while full is on screen, the floating window gets full's native window as its
    // transient parent; a window shown while full is hidden gets none.
    EXPECT_EQ(floating.windowHandle()->transientParent(), full.windowHandle());
    EXPECT_TRUE(floating.isVisible());
    EXPECT_TRUE(full.isFullScreen());

    full.hide();
    framework::Window shownMeanwhile;
    shownMeanwhile.showWindow();
    ASSERT_NE(shownMeanwhile.windowHandle(), nullptr);
    EXPECT_EQ(shownMeanwhile.windowHandle()->transientParent(), nullptr);
}

// A window is placed by its rule once it has its frame; then it is the user's to move, also when
// it is hidden and shown again.
TEST(Window, ACentredWindowThatTheUserMovedStaysThereWhenShownAgain) {
    framework::Window window;
    window.setContentSize(300, 200);
    window.setResizable(false);
    window.centreOnScreen();
    window.showWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Moves the window 100 left and 50 up from where the centring rule put it. Hiding and showing
    // it again must keep that position instead of centring it anew.
    const QPoint moved = window.pos() - QPoint(100, 50);
    window.move(moved);
    window.hide();
    window.showWindow();
    EXPECT_EQ(window.pos(), moved);
}

// A window manager forgets whom the floating window belongs to once the full-screen window hides,
// as it does when the black background is switched off, and then lets that window cover it. The
// window manager must hear it again when the full-screen window comes back, and at every show.
TEST(Window, AFloatingWindowKeepsBelongingToTheFullScreenWindowWhateverCameAndWent) {
    // After all three windows are watched, the cases read the floating window's owner through
    // ownerOf, and the last case calls forgetAll to clear what is known before showing again.
    testing_support::WindowOwners owners;
    framework::Window full;
    full.setTakesKeyboardWhenShown(true);
    full.enterFullScreen();
    framework::Window floating;
    floating.setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
    floating.setAttribute(Qt::WA_ShowWithoutActivating);
    framework::Window other;
    other.setTakesKeyboardWhenShown(true);
    for (framework::Window* window : {&full, &floating, &other})
        owners.watch(*window);
    floating.showWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&full));
    ASSERT_EQ(owners.ownerOf(floating), full.windowHandle());

    const struct {
        const char* what;
        std::function<void()> comeAndGo;
    } cases[] = {
        {"the full-screen window hides and shows again",
         [&] {
             full.hide();
             full.showWindow();
         }},
        {"a window that takes the keyboard shows, and hides once the full-screen window is back",
         [&] {
             other.showWindow();
             full.hide();
             full.showWindow();
             other.hide();
         }},
        {"the window manager lost the link otherwise, and the floating window shows again",
         [&] {
             owners.forgetAll();
             floating.showWindow();
         }},
    };
    // Cases run in order on the same windows, and each starts with full in front and owning
    // floating, as the previous case's checks required.
    for (const auto& testCase : cases) {
        testCase.comeAndGo();
        EXPECT_EQ(owners.ownerOf(floating), full.windowHandle()) << testCase.what;
        EXPECT_TRUE(floating.isVisible()) << testCase.what;
        EXPECT_TRUE(full.isFullScreen()) << testCase.what;
        EXPECT_TRUE(QTest::qWaitForWindowActive(&full)) << testCase.what;
    }
}

TEST(Window, TheFrontWindowIsTheOneShownOrGivenTheKeyboardLastAndStaysSoWhenHidden) {
    // Before any window in this test is shown, none is front.
    EXPECT_EQ(framework::Window::frontWindow(), nullptr);
    framework::Window first;
    framework::Window second;
    first.showWindow();
    second.showWindow();
    EXPECT_EQ(framework::Window::frontWindow(), &second);
    first.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&first));
    EXPECT_EQ(framework::Window::frontWindow(), &first);
    // Hiding a window does not change which window is front.
    first.hide();
    EXPECT_EQ(framework::Window::frontWindow(), &first);
    {
        framework::Window third;
        third.show();
        EXPECT_EQ(framework::Window::frontWindow(), &third);
    }
    // Once third is destroyed at the end of its block, front falls back to first, the window that
    // was front before third.
    EXPECT_EQ(framework::Window::frontWindow(), &first);
}

TEST(Window, ShowingAHiddenOrMinimisedWindowBringsItBackAsItWas) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    framework::Window full;
    full.enterFullScreen();
    framework::Window normal;
    normal.setContentSize(200, 100);
    normal.showWindow();
    // Each way of putting a window away is applied to both windows. showWindow must then restore
    // full screen over the whole primary screen, and the 200 x 100 content.
    const std::function<void(framework::Window&)> putAways[] = {
        [](framework::Window& window) { window.hide(); },
        [](framework::Window& window) { window.minimise(); },
    };
    for (const auto& putAway : putAways) {
        for (framework::Window* window : {&full, &normal}) {
            putAway(*window);
            window->showWindow();
            EXPECT_TRUE(window->isVisible());
            EXPECT_FALSE(window->isMinimized());
        }
        EXPECT_TRUE(full.isFullScreen());
        EXPECT_EQ(full.geometry(), screen);
        EXPECT_EQ(normal.content()->size(), QSize(200, 100));
    }
}

TEST(Window, AWindowShownSoonGoesOnScreenAtTheNextTurnUnlessShownOrHiddenFirst) {
    framework::Window shown;
    shown.showWindowSoon();
    EXPECT_FALSE(shown.isVisible());
    QCoreApplication::processEvents();
    EXPECT_TRUE(shown.isVisible());

    framework::Window hidden;
    hidden.showWindowSoon();
    hidden.hide();
    QCoreApplication::processEvents();
    EXPECT_FALSE(hidden.isVisible());
    // A hide before the queued show runs cancels that show, and no native window is created at
    // all.
    EXPECT_EQ(hidden.windowHandle(), nullptr) << "made on screen only to be hidden";

    // A show in between takes the place of the later one, which must not undo a hide after it.
    framework::Window shownThenHidden;
    shownThenHidden.showWindowSoon();
    shownThenHidden.showWindow();
    shownThenHidden.hide();
    QCoreApplication::processEvents();
    EXPECT_FALSE(shownThenHidden.isVisible());
}

TEST(Window, AFullScreenWindowPaintsOnTheSurfacePreparedForIt) {
    {
        // Gone while its surface may still be being prepared.
        framework::Window brief;
        brief.enterFullScreen();
    }
    framework::Window full;
    full.setBackColor(QColor(10, 20, 30));
    full.setHasBackColor(true);
    full.enterFullScreen();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&full));
    QBackingStore* store = full.backingStore();
    ASSERT_NE(store, nullptr);
    // The backing store must already match the full-screen window's size before the paint is
    // checked.
    EXPECT_EQ(store->size(), full.size());
    QCoreApplication::processEvents();
    // The surface is read as a QImage; a backing store of another kind fails this assert instead
    // of being read.
    const auto* surface = dynamic_cast<const QImage*>(store->paintDevice());
    ASSERT_NE(surface, nullptr);
    const QRect size = surface->rect();
    // The top-left, centre and bottom-right pixels must all show the back colour, so the paint
    // reached both corners and the middle of the surface.
    for (const QPoint corner : {size.topLeft(), size.center(), size.bottomRight()})
        EXPECT_EQ(surface->pixelColor(corner), QColor(10, 20, 30))
            << corner.x() << ", " << corner.y();
}
