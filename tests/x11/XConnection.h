#pragma once

// Xlib's macros (None, Bool, ...) clash with Qt's names: include this after every Qt header.

#include <QPoint>
#include <QRect>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

// Xlib's macros (None, Bool, ...) clash with Qt's names, so it comes last.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xrandr.h>

namespace x11_tests {

// A connection of the test's own to the X server, as a window manager or a user has: what it
// reads is what the server holds, its clicks come as a user's do, and what it changes the
// program learns only from the server.
class XConnection {
public:
    XConnection() : m_display(XOpenDisplay(nullptr), &XCloseDisplay) {
        // A window may go between two questions about it; the answer is then simply empty.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    }
    bool isOpen() const { return m_display != nullptr; }

    // Whether a window manager runs: it announces itself on the root window through a window of
    // its own that still exists.
    bool hasWindowManager() const {
        const std::vector<unsigned long> check = property(root(), "_NET_SUPPORTING_WM_CHECK");
        XWindowAttributes attributes{};
        return !check.empty() && XGetWindowAttributes(m_display.get(), check[0], &attributes) != 0;
    }

    // The window that window's WM_TRANSIENT_FOR names; 0 for none.
    ::Window transientParentOf(const QWidget& window) const {
        ::Window parent = 0;
        if (XGetTransientForHint(m_display.get(), idOf(window), &parent) == 0)
            return 0;
        return parent;
    }
    bool isMapped(const QWidget& window) const {
        XWindowAttributes attributes{};
        return XGetWindowAttributes(m_display.get(), idOf(window), &attributes) != 0 &&
               attributes.map_state == IsViewable;
    }
    // As a window manager that forgot whom window belongs to.
    void forgetTransientParent(const QWidget& window) {
        XDeleteProperty(m_display.get(), idOf(window), XA_WM_TRANSIENT_FOR);
        XSync(m_display.get(), False);
    }
    // As a window manager that let window go.
    void unmap(const QWidget& window) {
        XUnmapWindow(m_display.get(), idOf(window));
        XSync(m_display.get(), False);
    }

    // Where the window's inside lies on the screen, as the server has it.
    QRect clientRect(const QWidget& window) const { return rectOf(idOf(window)); }
    // Where the window with its frame lies, as the user sees it: the window manager's frame around
    // it when one runs, by the extents it announces (its frame window may hold borders that do not
    // show, or draw a border outside itself), the window itself without one.
    QRect frameRect(const QWidget& window) const {
        const std::vector<unsigned long> extents = property(idOf(window), "_NET_FRAME_EXTENTS");
        if (extents.size() != 4)
            return rectOf(topLevelOf(idOf(window)));
        const auto extent = [&](std::size_t index) { return static_cast<int>(extents[index]); };
        return clientRect(window).adjusted(-extent(0), -extent(2), extent(1), extent(3));
    }
    // Whether a window manager has put the window into a frame of its own and drawn its borders
    // around it; the frame is made at the window's size first.
    bool isFramed(const QWidget& window) const {
        const ::Window frame = topLevelOf(idOf(window));
        return frame != idOf(window) && rectOf(frame).size() != clientRect(window).size();
    }

    // Whether upper stands above lower: in the window manager's own order when one runs, else in
    // the order of the root window's children, as the server stacks them.
    bool isAbove(const QWidget& upper, const QWidget& lower) const {
        const bool managed = hasWindowManager();
        const std::vector<::Window> order = stacking(managed);
        const auto place = [&](const QWidget& window) {
            const ::Window wanted = managed ? idOf(window) : topLevelOf(idOf(window));
            return std::find(order.begin(), order.end(), wanted) - order.begin();
        };
        const auto upperPlace = place(upper);
        return upperPlace < static_cast<std::ptrdiff_t>(order.size()) && upperPlace > place(lower);
    }

    // The titles of the windows from bottom to top, as isAbove orders them, for messages.
    std::string stackingNames() const {
        std::string names;
        for (const ::Window window : stacking(hasWindowManager())) {
            if (const std::string name = nameOf(window); !name.empty())
                names += (names.empty() ? "" : ", ") + name;
        }
        return names;
    }

    // Whether the keyboard goes to window or to a window inside it.
    bool hasKeyboard(const QWidget& window) const {
        ::Window focus = 0;
        int revert = 0;
        XGetInputFocus(m_display.get(), &focus, &revert);
        const ::Window wanted = idOf(window);
        while (focus > PointerRoot && focus != root()) {
            if (focus == wanted)
                return true;
            focus = parentOf(focus);
        }
        return false;
    }
    // The title of the window that has the keyboard, or of the window that holds it, for messages.
    std::string keyboardName() const {
        ::Window focus = 0;
        int revert = 0;
        XGetInputFocus(m_display.get(), &focus, &revert);
        for (; focus > PointerRoot && focus != root(); focus = parentOf(focus)) {
            if (const std::string name = nameOf(focus); !name.empty())
                return name;
        }
        return focus == PointerRoot ? "(the window under the pointer)" : "(none)";
    }

    // The main monitor, in the server's pixels: the one the server calls its primary, or that holds
    // its primary output, as Qt takes them, or else the first; the whole screen where the server
    // does not name its monitors.
    QRect mainMonitor() const {
        Display* display = m_display.get();
        const RROutput primaryOutput = XRRGetOutputPrimary(display, root());
        int count = 0;
        XRRMonitorInfo* monitors = XRRGetMonitors(display, root(), True, &count);
        const auto isMain = [&](const XRRMonitorInfo& monitor) {
            return monitor.primary || std::find(monitor.outputs, monitor.outputs + monitor.noutput,
                                                primaryOutput) != monitor.outputs + monitor.noutput;
        };
        const XRRMonitorInfo* main = count > 0 ? &monitors[0] : nullptr;
        for (int index = 0; index < count; ++index) {
            if (isMain(monitors[index])) {
                main = &monitors[index];
                break;
            }
        }
        const QRect found = main ? QRect(main->x, main->y, main->width, main->height)
                                 : QRect(0, 0, DisplayWidth(display, DefaultScreen(display)),
                                         DisplayHeight(display, DefaultScreen(display)));
        if (monitors)
            XRRFreeMonitors(monitors);
        return found;
    }

    // A key pressed and let go, as a user's.
    void type(unsigned long keySymbol) {
        Display* display = m_display.get();
        const KeyCode code = XKeysymToKeycode(display, keySymbol);
        XTestFakeKeyEvent(display, code, True, CurrentTime);
        XTestFakeKeyEvent(display, code, False, CurrentTime);
        XSync(display, False);
    }

    // A click of the first button at a point of the screen, as a user's.
    void click(const QPoint& point) {
        Display* display = m_display.get();
        XTestFakeMotionEvent(display, -1, point.x(), point.y(), CurrentTime);
        XTestFakeButtonEvent(display, 1, True, CurrentTime);
        XTestFakeButtonEvent(display, 1, False, CurrentTime);
        XSync(display, False);
    }

private:
    // The native window that Qt has now: Qt makes a new one when a window that changed whether it
    // stays on top is shown again, and the widget's own id still names the old one.
    static ::Window idOf(const QWidget& window) {
        window.winId();
        return static_cast<::Window>(window.windowHandle()->winId());
    }
    ::Window root() const { return DefaultRootWindow(m_display.get()); }

    QRect rectOf(::Window window) const {
        XWindowAttributes attributes{};
        int x = 0;
        int y = 0;
        ::Window child = 0;
        if (XGetWindowAttributes(m_display.get(), window, &attributes) == 0 ||
            !XTranslateCoordinates(m_display.get(), window, root(), 0, 0, &x, &y, &child))
            return {};
        return {x, y, attributes.width, attributes.height};
    }

    ::Window parentOf(::Window window) const {
        ::Window rootWindow = 0;
        ::Window parent = 0;
        ::Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(m_display.get(), window, &rootWindow, &parent, &children, &count))
            return 0;
        if (children)
            XFree(children);
        return parent;
    }

    std::string nameOf(::Window window) const {
        char* name = nullptr;
        std::string found;
        if (XFetchName(m_display.get(), window, &name) && name) {
            found = name;
            XFree(name);
        }
        return found;
    }

    // The child of the root window that holds window.
    ::Window topLevelOf(::Window window) const {
        for (;;) {
            const ::Window parent = parentOf(window);
            if (parent == root() || parent == 0)
                return window;
            window = parent;
        }
    }

    // Bottom to top: the window manager's list of its windows, or the root window's children.
    std::vector<::Window> stacking(bool managed) const {
        if (managed)
            return property(root(), "_NET_CLIENT_LIST_STACKING");
        ::Window rootWindow = 0;
        ::Window parent = 0;
        ::Window* children = nullptr;
        unsigned int count = 0;
        std::vector<::Window> order;
        if (!XQueryTree(m_display.get(), root(), &rootWindow, &parent, &children, &count))
            return order;
        order.assign(children, children + count);
        if (children)
            XFree(children);
        return order;
    }

    // The values of a property of 32-bit items.
    std::vector<unsigned long> property(::Window window, const char* name) const {
        std::vector<unsigned long> values;
        const Atom atom = XInternAtom(m_display.get(), name, True);
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        if (atom == 0 ||
            XGetWindowProperty(m_display.get(), window, atom, 0, 1024, False, AnyPropertyType,
                               &type, &format, &count, &after, &data) != Success)
            return values;
        if (data && format == 32) {
            const auto* items = reinterpret_cast<const unsigned long*>(data);
            values.assign(items, items + count);
        }
        if (data)
            XFree(data);
        return values;
    }

    std::unique_ptr<Display, decltype(&XCloseDisplay)> m_display;
};

} // namespace x11_tests
