// How windows share the screen and the keyboard: a menu shortcut reaches its command even before
// the window counts as active.

#include "framework/Window.h"

#include <QAction>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QAction* addShortcut(QWidget& window, const char* keys) {
    auto* action = new QAction(&window);
    action->setShortcut(QKeySequence(QString::fromLatin1(keys), QKeySequence::PortableText));
    action->setShortcutContext(Qt::WindowShortcut);
    window.addAction(action);
    return action;
}

} // namespace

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
