#pragma once

// The plain questions that the X11 tests and the X probes ask the X server about its windows and
// monitors, on connections of their own. A window may go between two questions about it: the
// answers about a gone window are then empty, as long as the error handler lets the failed request
// pass.

// Xlib's macros (None, Bool, ...) clash with Qt's names: include this after every Qt header.

#include <QRect>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Xlib's macros (None, Bool, ...) clash with Qt's names, so it comes last.
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

namespace xlookups {

// How wide the items of a window property are.
enum class ItemWidth { EightBits = 8, ThirtyTwoBits = 32 };

// The items of a window's property, each in an unsigned long (Xlib hands 32-bit items over in
// longs); empty when the window lacks it or has gone, or its items are of another width.
inline std::vector<unsigned long> property(Display* display, ::Window window, const char* name,
                                           ItemWidth width = ItemWidth::ThirtyTwoBits) {
    // In 32-bit units, as XGetWindowProperty counts; more than any property asked about holds.
    constexpr long longestRead = 1024;
    std::vector<unsigned long> values;
    const Atom atom = XInternAtom(display, name, True);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (atom == 0 ||
        XGetWindowProperty(display, window, atom, 0, longestRead, False, AnyPropertyType, &type,
                           &format, &count, &after, &data) != Success)
        return values;
    if (data && format == static_cast<int>(width)) {
        if (width == ItemWidth::ThirtyTwoBits) {
            const auto* items = reinterpret_cast<const unsigned long*>(data);
            values.assign(items, items + count);
        } else {
            values.assign(data, data + count);
        }
    }
    if (data)
        XFree(data);
    return values;
}

// The window's title, empty when it has none.
inline std::string windowName(Display* display, ::Window window) {
    char* name = nullptr;
    std::string found;
    if (XFetchName(display, window, &name) && name) {
        found = name;
        XFree(name);
    }
    return found;
}

// Where a window stands in the tree of windows.
struct TreeLinks {
    ::Window root = 0;
    ::Window parent = 0;
    // Bottom to top.
    std::vector<::Window> children;
};

// Nothing when window has gone.
inline std::optional<TreeLinks> treeLinks(Display* display, ::Window window) {
    ::Window root = 0;
    ::Window parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count))
        return std::nullopt;
    TreeLinks links{root, parent, {}};
    if (children) {
        links.children.assign(children, children + count);
        XFree(children);
    }
    return links;
}

// 0 for the root window, and when window has gone.
inline ::Window parentOf(Display* display, ::Window window) {
    const std::optional<TreeLinks> links = treeLinks(display, window);
    return links ? links->parent : 0;
}

// Bottom to top; empty when window has gone.
inline std::vector<::Window> childrenOf(Display* display, ::Window window) {
    std::optional<TreeLinks> links = treeLinks(display, window);
    return links ? std::move(links->children) : std::vector<::Window>{};
}

// Bottom to top: a window manager's frames, or the windows themselves without one.
inline std::vector<::Window> rootChildren(Display* display) {
    return childrenOf(display, DefaultRootWindow(display));
}

// The child of the root window that holds window (a window manager's frame, or window itself when
// it is one); 0 when window has gone.
inline ::Window topLevelOf(Display* display, ::Window window) {
    for (;;) {
        const std::optional<TreeLinks> links = treeLinks(display, window);
        if (!links)
            return 0;
        if (links->parent == links->root || links->parent == 0)
            return window;
        window = links->parent;
    }
}

inline bool isViewable(Display* display, ::Window window) {
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display, window, &attributes) != 0 &&
           attributes.map_state == IsViewable;
}

// Where the window's inside lies on the screen, in the root window's pixels; empty when it has
// gone.
inline QRect rectOnScreen(Display* display, ::Window window) {
    XWindowAttributes attributes{};
    int x = 0;
    int y = 0;
    ::Window child = 0;
    if (XGetWindowAttributes(display, window, &attributes) == 0 ||
        !XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child))
        return {};
    return {x, y, attributes.width, attributes.height};
}

inline QRect screenRect(Display* display) {
    const Screen* screen = DefaultScreenOfDisplay(display);
    return {0, 0, WidthOfScreen(screen), HeightOfScreen(screen)};
}

// The window that the keyboard goes to: PointerRoot while it follows the pointer, None when it
// goes nowhere.
inline ::Window inputFocus(Display* display) {
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    return focus;
}

// Whether the keyboard goes to window or to a window inside it.
inline bool hasKeyboard(Display* display, ::Window window) {
    const ::Window root = DefaultRootWindow(display);
    for (::Window focus = inputFocus(display); focus > PointerRoot && focus != root;
         focus = parentOf(display, focus)) {
        if (focus == window)
            return true;
    }
    return false;
}

// The window through which the running window manager announces itself, or 0 when none runs. A
// window manager that has gone may have left its announcement on the root window, naming a window
// whose number the server has since given to another program's window; the window manager's own
// window names itself, and a gone window names nothing.
inline ::Window windowManagerWindow(Display* display) {
    constexpr const char* check = "_NET_SUPPORTING_WM_CHECK";
    const std::vector<unsigned long> announced =
        property(display, DefaultRootWindow(display), check);
    if (announced.empty() || announced[0] == 0)
        return 0;
    const std::vector<unsigned long> named = property(display, announced[0], check);
    return !named.empty() && named[0] == announced[0] ? announced[0] : 0;
}

// A monitor as RandR lists it.
struct Monitor {
    std::string name;
    // In the server's pixels.
    QRect rect;
    // RandR marks it primary.
    bool marked = false;
    // It holds the output that RandR names primary.
    bool holdsPrimaryOutput = false;
};

// The monitors that RandR lists for the screen, in its order.
inline std::vector<Monitor> monitors(Display* display) {
    const ::Window root = DefaultRootWindow(display);
    const RROutput primaryOutput = XRRGetOutputPrimary(display, root);
    int count = 0;
    XRRMonitorInfo* listed = XRRGetMonitors(display, root, True, &count);
    std::vector<Monitor> found;
    for (int index = 0; index < count; ++index) {
        const XRRMonitorInfo& info = listed[index];
        Monitor monitor;
        if (char* name = XGetAtomName(display, info.name)) {
            monitor.name = name;
            XFree(name);
        }
        monitor.rect = QRect(info.x, info.y, info.width, info.height);
        monitor.marked = info.primary != 0;
        monitor.holdsPrimaryOutput =
            primaryOutput != 0 && std::find(info.outputs, info.outputs + info.noutput,
                                            primaryOutput) != info.outputs + info.noutput;
        found.push_back(std::move(monitor));
    }
    if (listed)
        XRRFreeMonitors(listed);
    return found;
}

// The main one among monitors, which must not be empty: the first that RandR marks primary or that
// holds its primary output, as Qt takes them, else the first.
inline const Monitor& mainAmong(const std::vector<Monitor>& monitors) {
    const auto main = std::find_if(monitors.begin(), monitors.end(), [](const Monitor& monitor) {
        return monitor.marked || monitor.holdsPrimaryOutput;
    });
    return main != monitors.end() ? *main : monitors.front();
}

// As mainAmong picks it; the whole screen, without a name, where the server does not name its
// monitors.
inline Monitor mainMonitor(Display* display) {
    const std::vector<Monitor> listed = monitors(display);
    if (!listed.empty())
        return mainAmong(listed);
    Monitor screen;
    screen.rect = screenRect(display);
    return screen;
}

} // namespace xlookups
