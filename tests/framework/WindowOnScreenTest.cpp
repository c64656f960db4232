// How windows share the screen and the keyboard: a window lies wholly inside the screen's
// available area, the window brought forward or clicked stands above floating windows that belong
// to another, and a menu shortcut reaches its command even before the window counts as active.

#include "framework/placing/ScreenFit.h"
#include "framework/Window.h"

#include "framework/PushButton.h"
#include "support/ActiveWindow.h"
#include "support/TestEnvironment.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

struct FitCase {
    const char* what;
    QRect area;
    QMargins frame;
    QSize wanted;
    QPoint position;
    framework::ScreenFit expected;
};

// Follows the order in which top-level windows are raised, as an X server stacks them without a
// window manager: the window raised last is on top.
class Stacking final : public QObject {
public:
    void watch(QWidget& window) {
        window.installEventFilter(this);
        m_order.push_back(&window);
    }
    bool isAbove(const QWidget& upper, const QWidget& lower) const {
        const auto place = [this](const QWidget& window) {
            return std::find(m_order.begin(), m_order.end(), &window) - m_order.begin();
        };
        return place(upper) > place(lower);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ZOrderChange) {
            auto* window = static_cast<QWidget*>(watched);
            std::erase(m_order, window);
            m_order.push_back(window);
        }
        return false;
    }

private:
    std::vector<QWidget*> m_order;
};

// A window that notes the keys other than Ctrl that reach it.
class KeyWindow final : public framework::Window {
public:
    std::vector<int> keysPressed;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() != Qt::Key_Control)
            keysPressed.push_back(event->key());
        framework::Window::keyPressEvent(event);
    }
};

// A floating window, as the messages window is: it stays above the others and does not take the
// keyboard when shown.
void makeFloating(framework::Window& window) {
    window.setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
    window.setAttribute(Qt::WA_ShowWithoutActivating);
}

// The play window, the messages window and a window a parent asks for, not yet shown: the first
// and the last take the keyboard when shown, the floating one does not.
struct ParentsWindows {
    ParentsWindows() {
        full.setTakesKeyboardWhenShown(true);
        makeFloating(floating);
        asked.setTakesKeyboardWhenShown(true);
    }
    framework::Window full;
    framework::Window floating;
    framework::Window asked;
};

QAction* addShortcut(QWidget& window, const char* keys) {
    auto* action = new QAction(&window);
    action->setShortcut(QKeySequence(QString::fromLatin1(keys), QKeySequence::PortableText));
    action->setShortcutContext(Qt::WindowShortcut);
    window.addAction(action);
    return action;
}

} // namespace

TEST(ScreenFit, AWindowThatFitsKeepsItsSizeAndOneThatDoesNotScrollsInsideTheArea) {
    const QRect netbook(0, 0, 1024, 600);
    const QMargins frame(1, 23, 1, 4);
    const FitCase cases[] = {
        {"fits where it stands",
         {0, 0, 1280, 800},
         frame,
         {552, 681},
         {364, 49},
         {{552, 681}, {364, 49}, false}},
        {"fits exactly, frame and all",
         netbook,
         frame,
         {552, 600 - 27},
         {236, 0},
         {{552, 600 - 27}, {236, 0}, false}},
        {"one pixel too tall",
         netbook,
         frame,
         {552, 600 - 26},
         {236, 0},
         {{552 + 15, 600 - 27}, {236, 0}, true}},
        {"fits, moved in from past the bottom",
         {0, 0, 1280, 800},
         frame,
         {552, 681},
         {364, 200},
         {{552, 681}, {364, 800 - 708}, false}},
        {"too tall: the area's height, a scroll bar beside",
         netbook,
         frame,
         {552, 681},
         {236, -41},
         {{552 + 15, 600 - 27}, {236, 0}, true}},
        {"too tall below a panel",
         {0, 32, 800, 568},
         frame,
         {552, 681},
         {124, -41},
         {{552 + 15, 568 - 27}, {124, 32}, true}},
        {"no frame yet", netbook, {}, {552, 681}, {236, -41}, {{567, 600}, {236, 0}, true}},
        {"too wide and too tall",
         {0, 0, 500, 400},
         {},
         {552, 681},
         {-26, -140},
         {{500, 400}, {0, 0}, true}},
        {"too wide only: a scroll bar below",
         {0, 0, 500, 800},
         {},
         {552, 300},
         {10, 10},
         {{500, 315}, {0, 10}, true}},
    };
    for (const FitCase& fitCase : cases) {
        const framework::ScreenFit fit = framework::fitIntoArea(
            fitCase.area, fitCase.frame, fitCase.wanted, fitCase.position, 15);
        EXPECT_EQ(fit.clientSize, fitCase.expected.clientSize) << fitCase.what;
        EXPECT_EQ(fit.framePosition, fitCase.expected.framePosition) << fitCase.what;
        EXPECT_EQ(fit.scrolls, fitCase.expected.scrolls) << fitCase.what;
        const QRect frameRect(fit.framePosition, fit.clientSize.grownBy(fitCase.frame));
        EXPECT_TRUE(fitCase.area.contains(frameRect)) << fitCase.what;
    }
}

// Where the rules put a frame: in the middle of the available area, or against its right edge
// with the top counted from the screen's top, wherever panels or another monitor put the area.
TEST(ScreenFit, TheMiddleAndTheRightEdgeAreThoseOfTheAvailableAreaOfTheScreen) {
    const QSize frame(442, 393);
    const struct {
        const char* what;
        QRect screen;
        QRect area;
        QPoint middle;
        QPoint rightEdge;
    } cases[] = {
        {"the whole screen", {0, 0, 1280, 800}, {0, 0, 1280, 800}, {419, 203}, {838, 90}},
        {"a panel at the top", {0, 0, 1280, 800}, {0, 30, 1280, 770}, {419, 218}, {838, 90}},
        {"a panel at the left", {0, 0, 1280, 800}, {64, 0, 1216, 800}, {451, 203}, {838, 90}},
        {"a panel at the right", {0, 0, 1280, 800}, {0, 0, 1216, 800}, {387, 203}, {774, 90}},
        {"the main monitor right of another",
         {1024, 0, 1280, 800},
         {1024, 0, 1280, 800},
         {1443, 203},
         {1862, 90}},
        {"the main monitor below another",
         {0, 768, 1280, 800},
         {0, 768, 1280, 800},
         {419, 971},
         {838, 858}},
    };
    for (const auto& placed : cases) {
        EXPECT_EQ(framework::centredIn(placed.area, frame), placed.middle) << placed.what;
        EXPECT_EQ(framework::atRightEdgeOf(placed.screen, placed.area, frame, 90), placed.rightEdge)
            << placed.what;
    }
}

// Where Qt scales, a window's size in points is rounded to whole pixels, half a pixel up, and a
// window manager may round it up to a step of one point in whole pixels (two at 1.5 pixels to a
// point): the room that a screen's pixels give holds only the points whose pixels fit, so that a
// window fitted to it does not end a pixel past the screen.
TEST(ScreenFit, TheRoomInPointsIsTheWholePointsWhosePixelsFit) {
    const struct {
        int pixels;
        qreal pixelsPerPoint;
        int points;
    } cases[] = {
        {800, 1, 800},
        {1600, 2, 800},
        {1599, 2, 799},
        // 535 points would be 802.5 pixels, 803 once rounded.
        {802, 1.5, 534},
        // 510 points are 765 pixels, 766 in steps of two.
        {765, 1.5, 509},
        {2, 1.5, 1},
        {1, 1.5, 0},
        {0, 1.5, 0},
        {-3, 2, 0},
        // 801 points are 1001.25 pixels, 1001 once rounded, in steps of one.
        {1001, 1.25, 801},
    };
    for (const auto& [pixels, pixelsPerPoint, points] : cases) {
        EXPECT_EQ(framework::wholePointsIn(pixels, pixelsPerPoint), points)
            << pixels << " pixels at " << pixelsPerPoint;
    }
}

// The test screen is 800 x 800: a window of a fixed size taller than that, with a menu bar and
// its OK button at the bottom, as the preferences window has them.
TEST(Window, AWindowTooLargeForTheScreenLiesInsideItScrollsAndShowsItsDefaultButton) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    framework::Window tall;
    auto* bar = new QMenuBar(&tall);
    bar->addMenu(QStringLiteral("File"));
    tall.QMainWindow::setMenuBar(bar);
    tall.setContentSize(552, 900);
    tall.setResizable(false);
    auto* ok = new framework::PushButton();
    tall.place(ok, {450, 860, 80, 20}, framework::Lock::Left | framework::Lock::Top);
    auto* top = new framework::PushButton();
    tall.place(top, {20, 14, 80, 20}, framework::Lock::Left | framework::Lock::Top);
    tall.setDefaultButton(ok);
    tall.centreOnScreen();

    // Tab goes from control to control, each scrolled into view, and never to the scroll area,
    // which would then take the arrow keys.
    tall.showWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&tall));
    top->setFocus();
    for (int tab = 0; tab < 4; ++tab) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        const QWidget* focus = QApplication::focusWidget();
        const bool onAControl = focus == ok || focus == top;
        EXPECT_TRUE(onAControl) << "Tab " << tab;
        const auto* scroll = tall.findChild<QScrollArea*>();
        ASSERT_NE(scroll, nullptr);
        EXPECT_TRUE(onAControl &&
                    scroll->viewport()->rect().contains(
                        QRect(focus->mapTo(scroll->viewport(), QPoint(0, 0)), focus->size())))
            << "Tab " << tab;
    }
    tall.hide();

    for (int round = 0; round < 2; ++round) {
        tall.showWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&tall));
        QCoreApplication::processEvents();
        EXPECT_TRUE(area.contains(tall.frameGeometry()))
            << tall.frameGeometry().y() << " + " << tall.frameGeometry().height();
        // In the middle at the width it gets, a scroll bar wider than it asked for.
        EXPECT_LE(std::abs(tall.frameGeometry().center().x() - area.center().x()), 1)
            << tall.frameGeometry().x() << " + " << tall.frameGeometry().width();
        EXPECT_TRUE(tall.contentScrolls());
        EXPECT_EQ(tall.content()->size(), QSize(552, 900));
        // The button shows whole and takes a click; the mouse reaches the top by scrolling.
        auto* scroll = tall.findChild<QScrollArea*>();
        ASSERT_NE(scroll, nullptr);
        const QRect shown = scroll->viewport()->rect();
        const auto inView = [&](const QWidget* control) {
            return shown.contains(
                QRect(control->mapTo(scroll->viewport(), QPoint(0, 0)), control->size()));
        };
        EXPECT_TRUE(inView(ok)) << round;
        EXPECT_FALSE(inView(top)) << round;
        QSignalSpy clicked(ok, &QPushButton::clicked);
        QTest::mouseClick(tall.windowHandle(), Qt::LeftButton, {},
                          ok->mapTo(&tall, QPoint(40, 10)));
        EXPECT_EQ(clicked.count(), 1) << round;
        scroll->verticalScrollBar()->setValue(0);
        EXPECT_TRUE(inView(top)) << round;
        tall.hide();
    }

    // A window that fits keeps the size it asked for, and where it stands.
    framework::Window small;
    small.setContentSize(300, 200);
    small.setResizable(false);
    small.move(40, 50);
    small.showWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&small));
    EXPECT_FALSE(small.contentScrolls());
    EXPECT_EQ(small.size(), QSize(300, 200));
    EXPECT_EQ(small.pos(), QPoint(40, 50));
}

// Without a window manager the X server stacks windows as the program raises them.
TEST(Window, TheWindowBroughtForwardOrClickedStandsAboveAFloatingWindowOfAnother) {
    Stacking stacking;
    ParentsWindows windows;
    framework::Window& full = windows.full;
    framework::Window& floating = windows.floating;
    framework::Window& asked = windows.asked;
    asked.setContentSize(300, 200);
    auto* box = new framework::PushButton();
    asked.place(box, {10, 10, 80, 20}, framework::Lock::Left | framework::Lock::Top);
    for (QWidget* window : {static_cast<QWidget*>(&full), static_cast<QWidget*>(&floating),
                            static_cast<QWidget*>(&asked)})
        stacking.watch(*window);

    full.enterFullScreen();
    full.showWindow();
    floating.showWindow();
    ASSERT_EQ(floating.windowHandle()->transientParent(), full.windowHandle());
    EXPECT_TRUE(stacking.isAbove(floating, full));

    // A window manager keeps a window that asks to stay above all others there.
    const auto keptAbove = [&] {
        return floating.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint);
    };
    EXPECT_TRUE(keptAbove());
    asked.showWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&asked));
    EXPECT_TRUE(stacking.isAbove(asked, floating)) << "the window asked for";
    EXPECT_FALSE(keptAbove()) << "the window asked for";
    // A new message brings the floating window forward again, and a click on a control of the
    // other window brings that back above it.
    floating.showWindow();
    EXPECT_TRUE(stacking.isAbove(floating, asked));
    EXPECT_TRUE(keptAbove());
    QTest::mouseClick(asked.windowHandle(), Qt::LeftButton, {}, box->mapTo(&asked, QPoint(5, 5)));
    EXPECT_TRUE(stacking.isAbove(asked, floating)) << "the window clicked";
    EXPECT_FALSE(keptAbove()) << "the window clicked";
    // So does a window that the window system makes active: a window manager does, on a click on
    // the window's title bar.
    full.windowHandle()->requestActivate();
    ASSERT_TRUE(testing_support::waitUntilActive(full));
    ASSERT_TRUE(keptAbove());
    asked.windowHandle()->requestActivate();
    ASSERT_TRUE(testing_support::waitUntilActive(asked));
    EXPECT_TRUE(stacking.isAbove(asked, floating)) << "the window made active";
    EXPECT_FALSE(keptAbove()) << "the window made active";
    // The full-screen window clicked, brought forward or shown again keeps its own windows above
    // it, in their order.
    const struct {
        const char* what;
        std::function<void()> bringForward;
    } fullScreenWindowForward[] = {
        {"clicked",
         [&] {
             QTest::mouseClick(full.windowHandle(), Qt::LeftButton, {}, {400, 300});
         }},
        {"brought forward", [&] { full.showWindow(); }},
        {"hidden and shown again",
         [&] {
             full.hide();
             full.showWindow();
         }},
    };
    for (const auto& [what, bringForward] : fullScreenWindowForward) {
        asked.showWindow();
        bringForward();
        EXPECT_TRUE(stacking.isAbove(asked, full)) << what;
        EXPECT_TRUE(stacking.isAbove(floating, asked)) << what;
        EXPECT_TRUE(keptAbove()) << what;
    }
    EXPECT_TRUE(keptAbove());
    asked.hide();
    full.showWindow();
    EXPECT_TRUE(stacking.isAbove(floating, full));
}

// Without a full-screen window a floating window belongs to no window: a window manager keeps it
// above all the others, and so does the program.
TEST(Window, AFloatingWindowOfNoWindowStaysAboveTheWindowBroughtForwardOrClicked) {
    Stacking stacking;
    framework::Window floating;
    makeFloating(floating);
    framework::Window asked;
    asked.setTakesKeyboardWhenShown(true);
    asked.setContentSize(300, 200);
    stacking.watch(floating);
    stacking.watch(asked);

    floating.showWindow();
    ASSERT_EQ(floating.windowHandle()->transientParent(), nullptr);
    const auto keptAbove = [&] {
        return floating.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint);
    };
    asked.showWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&asked));
    EXPECT_TRUE(stacking.isAbove(floating, asked)) << "the window asked for";
    EXPECT_TRUE(keptAbove()) << "the window asked for";
    QTest::mouseClick(asked.windowHandle(), Qt::LeftButton, {}, QPoint(150, 100));
    EXPECT_TRUE(stacking.isAbove(floating, asked)) << "the window clicked";
    EXPECT_TRUE(keptAbove()) << "the window clicked";
}

// A floating window comes up for the user to read while the keyboard stays where it is: it tells
// the window manager that it takes no keyboard until the user clicks it, or the program gives it
// the keyboard, and again once another window of the program has taken it.
TEST(Window, AFloatingWindowTakesTheKeyboardOnlyFromAClickOrFromTheProgram) {
    ParentsWindows windows;
    framework::Window& full = windows.full;
    framework::Window& floating = windows.floating;
    full.enterFullScreen();
    full.showWindow();
    floating.showWindow();
    const auto refuses = [&] {
        return floating.windowHandle()->flags().testFlag(Qt::WindowDoesNotAcceptFocus);
    };
    EXPECT_TRUE(refuses()) << "as it comes up";
    // The offscreen platform makes every window shown active; a window manager does not.
    full.windowHandle()->requestActivate();
    ASSERT_TRUE(testing_support::waitUntilActive(full));

    QTest::mouseClick(floating.windowHandle(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_TRUE(testing_support::waitUntilActive(floating)) << "a click on it";
    EXPECT_FALSE(refuses()) << "a click on it";
    floating.showWindow();
    EXPECT_FALSE(refuses()) << "a new message while it has the keyboard";

    // A click on the full-screen window: the window system gives it the keyboard.
    QTest::mouseClick(full.windowHandle(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_TRUE(refuses()) << "a click on the full-screen window";
    full.windowHandle()->requestActivate();
    ASSERT_TRUE(testing_support::waitUntilActive(full));
    floating.showWindow();
    EXPECT_TRUE(refuses()) << "a new message";

    // The only window left on screen takes the keyboard from the program, so that Ctrl+Q reaches
    // it, and gives it back when the full-screen window returns.
    full.hide();
    EXPECT_TRUE(testing_support::waitUntilActive(floating)) << "the only window left";
    EXPECT_FALSE(refuses()) << "the only window left";
    full.showWindow();
    EXPECT_TRUE(testing_support::waitUntilActive(full)) << "the full-screen window back";
    EXPECT_TRUE(refuses()) << "the full-screen window back";
}

// A window hidden only to be shown again at once, as the play window is when its black background
// goes, keeps the keyboard: lent to another window for a moment, it would stay there under some
// window managers. Nor does a minimised window get it when another hides.
TEST(Window, TheKeyboardGoesToNoWindowThatCannotKeepIt) {
    ParentsWindows windows;
    framework::Window& full = windows.full;
    framework::Window& floating = windows.floating;
    framework::Window& asked = windows.asked;
    framework::Window minimised;
    minimised.setTakesKeyboardWhenShown(true);
    full.enterFullScreen();
    full.showWindow();
    floating.showWindow();
    full.showWindow();
    ASSERT_TRUE(testing_support::waitUntilActive(full));

    std::vector<const QWindow*> keyboard;
    // Heard only while the test runs.
    const QObject listener;
    QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, &listener,
                     [&](const QWindow* window) { keyboard.push_back(window); });
    const auto hadKeyboard = [&](const QWidget& window) {
        return std::count(keyboard.begin(), keyboard.end(), window.windowHandle()) > 0;
    };
    full.hide();
    full.showWindow();
    QTest::qWait(100);
    EXPECT_FALSE(hadKeyboard(floating)) << "the full-screen window hidden and shown again";

    // The minimised window stands in front of the full-screen window when the other hides.
    minimised.showWindow();
    minimised.minimise();
    asked.showWindow();
    ASSERT_TRUE(testing_support::waitUntilActive(asked));
    keyboard.clear();
    asked.hide();
    EXPECT_TRUE(testing_support::waitUntilActive(full)) << "the window asked for hidden";
    EXPECT_FALSE(hadKeyboard(minimised)) << "the window asked for hidden";
}

// Until the window system makes a window active, Qt answers none of its shortcuts, yet without a
// window manager the keys already go to the window under the pointer.
TEST(Window, AMenuShortcutRunsItsCommandOnceWhetherOrNotTheWindowIsActive) {
    KeyWindow window;
    QAction* rotate = addShortcut(window, "Ctrl+R");
    QAction* disabled = addShortcut(window, "Ctrl+D");
    disabled->setEnabled(false);
    // Two commands on one key: neither runs, and the key goes no further.
    QAction* tab = addShortcut(window, "Ctrl+T");
    QAction* tabAgain = addShortcut(window, "Ctrl+T");
    QSignalSpy rotations(rotate, &QAction::triggered);
    QSignalSpy disabledRuns(disabled, &QAction::triggered);
    QSignalSpy tabRuns(tab, &QAction::triggered);
    QSignalSpy tabAgainRuns(tabAgain, &QAction::triggered);
    window.showWindow();
    framework::Window other;
    other.setTakesKeyboardWhenShown(true);

    for (const bool active : {true, false}) {
        SCOPED_TRACE(active ? "active" : "another window active");
        if (active) {
            window.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        } else {
            other.showWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
        }
        rotations.clear();
        QTest::keyClick(&window, Qt::Key_R, Qt::ControlModifier);
        EXPECT_EQ(rotations.count(), 1);
        QTest::keyClick(&window, Qt::Key_D, Qt::ControlModifier);
        EXPECT_EQ(disabledRuns.count(), 0);
        window.keysPressed.clear();
        QTest::keyClick(&window, Qt::Key_T, Qt::ControlModifier);
        EXPECT_EQ(tabRuns.count() + tabAgainRuns.count(), 0);
        EXPECT_EQ(window.keysPressed, std::vector<int>());
        // A key that is no command's reaches the window.
        QTest::keyClick(&window, Qt::Key_X);
        EXPECT_EQ(window.keysPressed, std::vector<int>{Qt::Key_X});
    }
}
