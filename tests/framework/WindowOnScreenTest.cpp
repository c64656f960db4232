// How windows share the screen and the keyboard: the window brought forward or clicked stands
// above floating windows that belong to another, and a menu shortcut reaches its command even
// before the window counts as active.

#include "framework/Window.h"

#include "framework/PushButton.h"

#include <QAction>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Follows the order in which top-level windows are raised, as an X server stacks them without a
// window manager: the window raised last is on top.
class Stacking final : public QObject {
public:
    void watch(QWidget& window) {
        window.installEventFilter(this);
        m_order.push_back(&window);
    }
    // Bottom to top.
    const std::vector<QWidget*>& order() const { return m_order; }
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

QAction* addShortcut(QWidget& window, const char* keys) {
    auto* action = new QAction(&window);
    action->setShortcut(QKeySequence(QString::fromLatin1(keys), QKeySequence::PortableText));
    action->setShortcutContext(Qt::WindowShortcut);
    window.addAction(action);
    return action;
}

} // namespace

// Without a window manager the X server stacks windows as the program raises them.
TEST(Window, TheWindowBroughtForwardOrClickedStandsAboveAFloatingWindowOfAnother) {
    Stacking stacking;
    framework::Window full;
    full.setTakesKeyboardWhenShown(true);
    framework::Window floating;
    floating.setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
    floating.setAttribute(Qt::WA_ShowWithoutActivating);
    framework::Window asked;
    asked.setTakesKeyboardWhenShown(true);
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

    asked.showWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&asked));
    EXPECT_TRUE(stacking.isAbove(asked, floating)) << "the window asked for";
    // A new message brings the floating window forward again, and a click on a control of the
    // other window brings that back above it.
    floating.showWindow();
    EXPECT_TRUE(stacking.isAbove(floating, asked));
    QTest::mouseClick(asked.windowHandle(), Qt::LeftButton, {}, box->mapTo(&asked, QPoint(5, 5)));
    EXPECT_TRUE(stacking.isAbove(asked, floating)) << "the window clicked";
    // The full-screen window clicked or brought forward keeps its own floating window above it.
    QTest::mouseClick(full.windowHandle(), Qt::LeftButton, {}, QPoint(400, 300));
    EXPECT_TRUE(stacking.isAbove(full, asked));
    EXPECT_TRUE(stacking.isAbove(floating, full));
    asked.hide();
    full.showWindow();
    EXPECT_TRUE(stacking.isAbove(floating, full));
}

// Until the window system makes a window active, Qt answers none of its shortcuts, yet without a
// window manager the keys already go to the window under the pointer.
TEST(Window, AMenuShortcutRunsItsCommandOnceWhetherOrNotTheWindowIsActive) {
    framework::Window window;
    QAction* rotate = addShortcut(window, "Ctrl+R");
    QAction* disabled = addShortcut(window, "Ctrl+D");
    disabled->setEnabled(false);
    QSignalSpy rotations(rotate, &QAction::triggered);
    QSignalSpy disabledRuns(disabled, &QAction::triggered);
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
    }
}
