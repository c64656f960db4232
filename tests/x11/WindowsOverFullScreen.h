#pragma once

#include "framework/Window.h"

#include <QKeyEvent>
#include <QString>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace x11_tests {

// A window that notes the keys that reach it, as the play window draws for each.
class KeyWindow final : public framework::Window {
public:
    std::vector<int> keysPressed;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        keysPressed.push_back(event->key());
        framework::Window::keyPressEvent(event);
    }
};

// The play window with the windows that a parent sees over it: a floating window at the right
// edge that shows without taking the keyboard, as the messages window is, and a window of a fixed
// size asked for in the middle, as the preferences window is. The window asked for is shown only
// when the test asks for it.
struct WindowsOverFullScreen {
    static constexpr int floatingTop = 90;
    // The window that comes up first. The messages window comes up before the play window when
    // the program has a message at its start, and again with the next message.
    enum class FirstUp { FullScreen, Floating };

    explicit WindowsOverFullScreen(FirstUp first = FirstUp::FullScreen) {
        full.setWindowTitle(QStringLiteral("full screen"));
        full.setTakesKeyboardWhenShown(true);
        floating.setWindowTitle(QStringLiteral("floating"));
        floating.setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint);
        floating.setAttribute(Qt::WA_ShowWithoutActivating);
        floating.setContentSize(440, 368);
        asked.setWindowTitle(QStringLiteral("asked for"));
        asked.setTakesKeyboardWhenShown(true);
        asked.setContentSize(400, 300);
        asked.setResizable(false);

        if (first == FirstUp::Floating) {
            floating.placeAtRightEdge(floatingTop);
            floating.showWindow();
        }
        full.enterFullScreen();
        full.showWindow();
        // The next message comes once the full-screen window is on screen.
        if (first == FirstUp::Floating && !QTest::qWaitForWindowExposed(&full))
            ADD_FAILURE() << "the full-screen window did not come on screen";
        floating.placeAtRightEdge(floatingTop);
        floating.showWindow();
        asked.centreOnScreen();
    }

    KeyWindow full;
    framework::Window floating;
    framework::Window asked;
};

} // namespace x11_tests
