#include "framework/WindowKeyboard.h"

#include "framework/Window.h"
#include "framework/WindowStacking.h"

#include <QGuiApplication>
#include <QWindow>

namespace framework::keyboard {
namespace {

bool showsWithoutActivating(const Window& window) {
    return window.testAttribute(Qt::WA_ShowWithoutActivating);
}

// Qt hands the refusal to the window system as the window's input hint, which window managers
// read at the map and whenever it changes.
void setRefuses(QWindow& handle, bool on) {
    if (handle.flags().testFlag(Qt::WindowDoesNotAcceptFocus) != on)
        handle.setFlag(Qt::WindowDoesNotAcceptFocus, on);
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
    if (!handle || !handle->flags().testFlag(Qt::WindowDoesNotAcceptFocus))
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

} // namespace framework::keyboard
