#include "framework/stacking/WindowStacking.h"

#include "framework/Window.h"
#include "framework/x11/WindowMapping.h"

#include <QApplication>
#include <QWindow>

#include <algorithm>
#include <vector>

namespace framework::stacking {
namespace {

// Every window that exists, front to back.
std::vector<Window*>& order() {
    static std::vector<Window*> s_order;
    return s_order;
}

// Asks the window manager to keep a floating window above the windows that do not float, or no
// longer; nothing for other windows.
void keepAbove(Window& window, bool on) {
    QWindow* handle = window.windowHandle();
    if (window.isFloating() && handle && handle->flags().testFlag(Qt::WindowStaysOnTopHint) != on)
        handle->setFlag(Qt::WindowStaysOnTopHint, on);
}

const QWindow* ownerOf(const Window& window) {
    const QWindow* handle = window.windowHandle();
    return handle ? handle->transientParent() : nullptr;
}

// The full-screen window on screen other than window; null when there is none.
Window* fullScreenWindowBeside(const Window& window) {
    const auto found = std::find_if(order().begin(), order().end(), [&](const Window* other) {
        return other != &window && other->keepsFullScreen() && other->isVisible();
    });
    return found == order().end() ? nullptr : *found;
}

} // namespace

void add(Window& window) {
    order().push_back(&window);
}

void remove(const Window& window) {
    std::erase(order(), &window);
}

Window* front() {
    return order().empty() ? nullptr : order().front();
}

std::vector<Window*> windows() {
    return order();
}

void moveToFront(Window& window) {
    remove(window);
    order().insert(order().begin(), &window);
}

bool isTheOnlyVisible(const Window& window) {
    return std::none_of(order().begin(), order().end(), [&](const Window* other) {
        return other != &window && other->isVisible();
    });
}

void raiseInFront(Window& window) {
    // Asking to stay above first, so that the raise takes it above the windows that ask it too.
    keepAbove(window, true);
    window.raise();
    const std::vector<Window*> above = takeInFront(window);
    // A window manager keeps the windows that belong to a window, and the floating windows that
    // ask it to, above that window; without one, the program does. Raising them under one would
    // only have some window managers give the raised window the keyboard (xfwm4 does). Asked of
    // the server only when there is something to raise.
    if (above.empty() || windowManagerRuns())
        return;
    for (auto other = above.rbegin(); other != above.rend(); ++other)
        (*other)->raise();
}

std::vector<Window*> takeInFront(Window& window) {
    keepAbove(window, true);
    // A floating window that belongs to another window stays where it is, and lets a window
    // manager stack it among the others: the window brought forward, which the user asked for
    // or clicked, stands above it.
    const QWindow* handle = window.windowHandle();
    std::vector<Window*> above;
    for (Window* other : order()) {
        if (other == &window || !other->isVisible())
            continue;
        const QWindow* owner = ownerOf(*other);
        const bool belongsHere = !owner || owner == handle;
        keepAbove(*other, belongsHere);
        if ((belongsHere && other->isFloating()) || (owner && owner == handle))
            above.push_back(other);
    }
    // They keep their order, from the back forwards, and the floating ones come last, as they ask
    // to stay above the rest.
    std::stable_partition(above.begin(), above.end(),
                          [](const Window* other) { return other->isFloating(); });
    return above;
}

bool belongToFullScreenWindow(Window& window) {
    if (window.keepsFullScreen())
        return false;
    const Window* fullScreen = fullScreenWindowBeside(window);
    QWindow* owner = fullScreen ? fullScreen->windowHandle() : nullptr;
    if (!owner)
        return false;
    // A window about to be shown for the first time gets its native window now, so that it is
    // mapped as the owner's.
    window.winId();
    QWindow* handle = window.windowHandle();
    if (!handle)
        return false;
    // Told to the window system as a dialog, whom Qt writes the owner of before it maps it, as
    // ICCCM asks: for a window of the normal kind it takes the owner away at every map, and a
    // window manager that reads it as it takes the window in before the program has written it
    // again (i3 on a busy machine) gives the keyboard to no window over a full-screen one but its
    // own.
    if (handle->type() == Qt::Window)
        handle->setFlags((handle->flags() & ~Qt::WindowType_Mask) | Qt::Dialog);
    if (handle->transientParent() == owner)
        return false;
    handle->setTransientParent(owner);
    return window.isVisible();
}

void announceOwner(const Window& window) {
    if (const QWindow* handle = window.windowHandle(); handle && handle->transientParent())
        announceTransientParent(*handle);
}

void reclaimWindowsOf(const Window& owner) {
    const QWindow* handle = owner.windowHandle();
    if (!handle)
        return;
    for (Window* window : order()) {
        if (window == &owner || !window->isVisible())
            continue;
        // A window shown before the full-screen window came up (a message found at the program's
        // start) belongs to it from now on: i3 shows no window over a full-screen one but those
        // that belong to it.
        if (owner.keepsFullScreen() && !ownerOf(*window))
            belongToFullScreenWindow(*window);
        if (ownerOf(*window) == handle)
            announceOwner(*window);
    }
}

Window* nextForKeyboard(const QWidget* leaving) {
    Window* next = nullptr;
    for (Window* window : order()) {
        if (window == leaving || !window->isVisible() || window->isMinimized())
            continue;
        if (window->takesKeyboardWhenShown()) {
            next = window;
            break;
        }
        if (!next)
            next = window;
    }
    if (!next)
        return nullptr;
    // Another window that has the keyboard keeps it. Qt learns of a change of keyboard only once
    // the window system has answered, so the window that Qt names may already have lost it to the
    // one leaving, as on a quick click on a button that hides its window; asking again for the
    // window that gets it costs nothing.
    if (const QWidget* active = QApplication::activeWindow();
        active && active != leaving && active != next && active->isVisible())
        return nullptr;
    return next;
}

} // namespace framework::stacking
