/*
 * Gives the framework Qt's own X11 connection and the few Xlib queries it makes directly: a
 * window's list property, its top-level frame, its rectangle on screen, and a client message to
 * the window manager. display() is null unless Qt runs on xcb, so callers check onX11() or that
 * pointer before calling the query functions. No state is kept between calls.
 */
#include "framework/x11/X11Display.h"

#include <QGuiApplication>
#include <QWindow>

// Xlib's macros (None, Bool, ...) clash with Qt's names, so it comes last.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>

namespace framework::x11 {

namespace {

QNativeInterface::QX11Application* application() {
    // Before the application exists qGuiApp is null, so display() and connection() give null too.
    return qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
}

} // namespace

bool onX11() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

Display* display() {
    auto* x11 = application();
    return x11 ? x11->display() : nullptr;
}

xcb_connection_t* connection() {
    auto* x11 = application();
    return x11 ? x11->connection() : nullptr;
}

::Window idOf(const QWindow& window) {
    return static_cast<::Window>(window.winId());
}

std::vector<unsigned long> listProperty(Display* display, ::Window window, const char* property,
                                        Atom type) {
    // More items than any list that the framework reads: states, kinds, a window manager's
    // windows.
    constexpr long longestRead = 4096;
    std::vector<unsigned long> items;
    // Passing True for only_if_exists means an atom the server never interned stops the read
    // without creating it.
    const Atom name = XInternAtom(display, property, True);
    Atom actualType = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (name == 0 || XGetWindowProperty(display, window, name, 0, longestRead, False, type,
                                        &actualType, &format, &count, &after, &data) != Success)
        return items;
    // Xlib hands 32-bit items over in longs.
    if (data && format == 32) {
        const auto* first = reinterpret_cast<const unsigned long*>(data);
        items.assign(first, first + count);
    }
    if (data)
        XFree(data);
    return items;
}

::Window topLevelOf(Display* display, ::Window window) {
    for (;;) {
        ::Window root = 0;
        ::Window parent = 0;
        ::Window* children = nullptr;
        unsigned int count = 0;
        // A failed query, such as for a window that has gone, returns the window as it stands.
        if (XQueryTree(display, window, &root, &parent, &children, &count) == 0)
            return window;
        if (children)
            XFree(children);
        // Climbs until the parent is the root, so a client inside a frame inside the root gives
        // the frame.
        if (parent == root || parent == 0)
            return window;
        window = parent;
    }
}

std::optional<QRect> rectOnScreen(Display* display, ::Window window) {
    XWindowAttributes attributes{};
    int x = 0;
    int y = 0;
    ::Window child = 0;
    if (XGetWindowAttributes(display, window, &attributes) == 0 ||
        !XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child))
        return std::nullopt;
    return QRect(x, y, attributes.width, attributes.height);
}

void sendToWindowManager(Display* display, ::Window window, const char* messageType,
                         const std::array<long, 5>& data) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, messageType, False);
    event.xclient.format = 32;
    std::copy(data.begin(), data.end(), event.xclient.data.l);
    // Sent to the root with these masks because the window manager selects substructure
    // redirection there.
    XSendEvent(display, DefaultRootWindow(display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(display);
}

} // namespace framework::x11
