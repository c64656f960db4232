#include "framework/WindowMapping.h"

#include <QGuiApplication>
#include <QWindow>

// Xlib's macros (None, Bool, ...) clash with Qt's names, so it comes last.
#include <X11/Xlib.h>

namespace framework {

bool isUnmappedOnX11(const QWindow& window) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->display() || !window.handle())
        return false;
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(x11->display(), static_cast<::Window>(window.winId()), &attributes) ==
        0)
        return false;
    return attributes.map_state == IsUnmapped;
}

} // namespace framework
