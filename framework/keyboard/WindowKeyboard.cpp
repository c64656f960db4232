#include "framework/keyboard/WindowKeyboard.h"

#include "framework/Guard.h"
#include "framework/stacking/WindowStacking.h"
#include "framework/Window.h"
#include "framework/x11/WindowMapping.h"
#include "framework/x11/X11Display.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWindow>

namespace framework::keyboard {
namespace {

// The first look once the server and the window manager have had a moment; the second for a slow
// window manager, or a busy machine.
constexpr int firstCheckMs = 150;
constexpr int secondCheckMs = 1000;
// How often the program gives the keyboard back between two of the user's inputs: a window
// manager that takes it away again each time is let be rather than fought.
constexpr int correctionsPerInput = 4;

struct State {
    QPointer<Window> owner;
    QPointer<QTimer> timer;
    int checksLeft = 0;
    int corrections = 0;
    bool clicked = false;
};

State& state() {
    static State s_state;
    return s_state;
}

bool showsWithoutActivating(const Window& window) {
    return window.testAttribute(Qt::WA_ShowWithoutActivating);
}

bool refuses(const QWindow& handle) {
    return handle.flags().testFlag(Qt::WindowDoesNotAcceptFocus);
}

// Qt hands the refusal to the window system as the window's input hint, which window managers
// read at the map and whenever it changes.
void setRefuses(QWindow& handle, bool on) {
    if (refuses(handle) != on)
        handle.setFlag(Qt::WindowDoesNotAcceptFocus, on);
}

bool isOnScreen(const Window& window) {
    return window.isVisible() && !window.isMinimized();
}

Window* windowOf(unsigned long id) {
    for (Window* window : stacking::windows()) {
        const QWindow* handle = window->windowHandle();
        if (handle && handle->handle() && handle->winId() == id)
            return window;
    }
    return nullptr;
}

QTimer& timer() {
    State& s = state();
    if (!s.timer) {
        s.timer = new QTimer(QCoreApplication::instance());
        s.timer->setSingleShot(true);
        QObject::connect(s.timer, &QTimer::timeout, [] {
            dispatch("the keyboard put right", [] {
                putRight();
                if (--state().checksLeft > 0)
                    timer().start(secondCheckMs);
            });
        });
    }
    return *s.timer;
}

} // namespace

void refuseUnlessHeld(Window& window) {
    if (!showsWithoutActivating(window))
        return;
    // A window about to be shown for the first time gets its native window now, so that it is
    // mapped refusing.
    window.winId();
    if (QWindow* handle = window.windowHandle(); handle && QGuiApplication::focusWindow() != handle)
        setRefuses(*handle, true);
}

bool accept(Window& window) {
    QWindow* handle = window.windowHandle();
    if (!handle || !refuses(*handle))
        return false;
    setRefuses(*handle, false);
    return true;
}

void refuseAllBut(const QWindow* keeper) {
    if (!keeper)
        return;
    for (Window* window : stacking::windows()) {
        QWindow* handle = window->windowHandle();
        if (handle && handle != keeper && window->isVisible() && showsWithoutActivating(*window))
            setRefuses(*handle, true);
    }
}

void setOwner(Window& window, Occasion occasion) {
    state().owner = &window;
    if (occasion == Occasion::Click) {
        state().clicked = true;
        noteUserInput();
    }
    checkSoon();
}

Window* owner() {
    Window* owner = state().owner;
    if (owner && isOnScreen(*owner))
        return owner;
    return stacking::nextForKeyboard(nullptr);
}

void takeFromWindowSystem(const QWindow& handle) {
    for (Window* window : stacking::windows()) {
        if (window->windowHandle() == &handle && isOnScreen(*window) && !refuses(handle)) {
            state().owner = window;
            refuseAllBut(&handle);
        }
    }
}

void checkSoon() {
    if (!QCoreApplication::instance() || !x11::onX11())
        return;
    state().checksLeft = 2;
    if (!timer().isActive())
        timer().start(firstCheckMs);
}

void noteUserInput() {
    state().corrections = 0;
}

void putRight() {
    State& s = state();
    const bool clicked = std::exchange(s.clicked, false);
    Window* keeper = owner();
    const QWindow* handle = keeper ? keeper->windowHandle() : nullptr;
    const std::optional<ServerKeyboard> server = serverKeyboard();
    if (!handle || !server)
        return;
    switch (server->holder) {
    case KeyboardHolder::OtherProgram:
        // The user went to another program: it keeps the keyboard, unless the user clicked a
        // window of this one since.
        if (!clicked)
            return;
        break;
    case KeyboardHolder::Program:
        // A window of the program outside these rules, a message box say, keeps it.
        if (server->window == handle->winId() || !windowOf(server->window))
            return;
        break;
    case KeyboardHolder::Nobody:
        break;
    }
    if (s.corrections >= correctionsPerInput)
        return;
    ++s.corrections;
    refuseAllBut(handle);
    giveKeyboardOnServer(*handle);
}

} // namespace framework::keyboard
