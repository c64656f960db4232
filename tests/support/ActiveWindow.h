#pragma once

#include <QGuiApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace testing_support {

// Waits until window itself has the keyboard. Qt's own wait counts a window active while the
// window it belongs to is, as is every window shown over a full-screen window.
[[nodiscard]] inline bool waitUntilActive(const QWidget& window, int timeoutMs = 5000) {
    return QTest::qWaitFor(
        [&] {
            const QWindow* focus = QGuiApplication::focusWindow();
            return focus && focus == window.windowHandle();
        },
        timeoutMs);
}

} // namespace testing_support
