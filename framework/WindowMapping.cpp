#include "framework/WindowMapping.h"

#include "framework/Replaceable.h"

#include <QGuiApplication>
#include <QWindow>

// Xlib's macros (None, Bool, ...) clash with Qt's names, so it comes last.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <utility>

namespace framework {
namespace {

Display* x11Display() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}

void writeTransientParentOnX11(const QWindow& window) {
    const QWindow* parent = window.transientParent();
    Display* display = x11Display();
    if (!display || !parent || !window.handle() || !parent->handle())
        return;
    // Through the connection that Qt opened, so that it follows Qt's own requests, the owner's
    // map among them, in order.
    XSetTransientForHint(display, static_cast<::Window>(window.winId()),
                         static_cast<::Window>(parent->winId()));
    XFlush(display);
}

Replaceable<void(const QWindow&)>& announcer() {
    static Replaceable<void(const QWindow&)> s_announcer(&writeTransientParentOnX11);
    return s_announcer;
}

} // namespace

bool isUnmappedOnX11(const QWindow& window) {
    Display* display = x11Display();
    if (!display || !window.handle())
        return false;
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, static_cast<::Window>(window.winId()), &attributes) == 0)
        return false;
    return attributes.map_state == IsUnmapped;
}

bool windowManagerRuns() {
    Display* display = x11Display();
    if (!display)
        return false;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == 0)
        return false;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW,
                           &type, &format, &count, &after, &data) != Success)
        return false;
    const ::Window announced =
        data && format == 32 && count == 1 ? *reinterpret_cast<const ::Window*>(data) : 0;
    if (data)
        XFree(data);
    // A window manager that has gone may have left its announcement behind.
    XWindowAttributes attributes{};
    return announced != 0 && XGetWindowAttributes(display, announced, &attributes) != 0;
}

void announceTransientParent(const QWindow& window) {
    announcer()(window);
}

void setTransientParentAnnouncer(std::function<void(const QWindow& window)> newAnnouncer) {
    announcer().replace(std::move(newAnnouncer));
}

} // namespace framework
