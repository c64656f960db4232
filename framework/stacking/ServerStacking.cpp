/*
 * Reads, at one moment, how the X server stacks the windows on screen and answers questions about
 * that order, and asks for a window to be restacked. read takes the root window's children, keeps
 * only the viewable ones from bottom to top, and, under a window manager, notes the dock-type
 * windows among its _NET_CLIENT_LIST. holds, isAbove and hasPanelAbove map each window to the root
 * child that holds it and compare places in that list. A ServerStacking never updates itself, so a
 * later question needs a fresh read.
 */
#include "framework/stacking/ServerStacking.h"

#include "framework/x11/WindowMapping.h"
#include "framework/x11/X11Display.h"

#include <QWindow>

// Xlib's macros (None, Bool, ...) clash with Qt's names, so it comes last.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>

namespace framework {
namespace {

using x11::idOf;

std::vector<unsigned long> rootChildren(Display* display) {
    ::Window root = 0;
    ::Window parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    std::vector<unsigned long> found;
    // XQueryTree returns zero on failure, and the result is then empty; on success Xlib lists the
    // children bottom-most first.
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0)
        return found;
    if (children) {
        found.assign(children, children + count);
        // The caller owns the array XQueryTree fills, so it is freed once copied.
        XFree(children);
    }
    return found;
}

bool lists(const std::vector<unsigned long>& items, unsigned long item) {
    return std::find(items.begin(), items.end(), item) != items.end();
}

bool isPanel(Display* display, ::Window window) {
    // With only_if_exists set, an atom that no client has interned comes back as 0, and no window
    // can then carry it, so the answer is false without reading the property.
    const Atom dock = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DOCK", True);
    return dock != 0 &&
           lists(x11::listProperty(display, window, "_NET_WM_WINDOW_TYPE", XA_ATOM), dock);
}

bool windowManagerSupports(Display* display, const char* feature) {
    const Atom atom = XInternAtom(display, feature, True);
    return atom != 0 &&
           lists(x11::listProperty(display, DefaultRootWindow(display), "_NET_SUPPORTED", XA_ATOM),
                 atom);
}

} // namespace

std::optional<ServerStacking> ServerStacking::read() {
    Display* display = x11::display();
    if (!display)
        return std::nullopt;
    ServerStacking stacking;
    stacking.m_underWindowManager = windowManagerRuns();
    // An unmapped window, or a frame that a window manager keeps for later, stays among the root
    // window's children.
    stacking.m_order = rootChildren(display);
    // A window destroyed since the query fails XGetWindowAttributes and is dropped too.
    std::erase_if(stacking.m_order, [display](unsigned long window) {
        XWindowAttributes attributes{};
        return XGetWindowAttributes(display, window, &attributes) == 0 ||
               attributes.map_state != IsViewable;
    });
    if (!stacking.m_underWindowManager)
        return stacking;
    // The panels are among the windows that the window manager lists; its list is no guide to
    // their order (fluxbox's differs from the server's).
    for (const unsigned long window :
         x11::listProperty(display, DefaultRootWindow(display), "_NET_CLIENT_LIST", XA_WINDOW)) {
        if (isPanel(display, window))
            stacking.m_panels.push_back(window);
    }
    return stacking;
}

std::ptrdiff_t ServerStacking::placeOf(unsigned long window) const {
    Display* display = x11::display();
    if (!display)
        return -1;
    // A framed window is found by its frame, so a client's place is its frame's place.
    const auto found = std::find(m_order.begin(), m_order.end(), x11::topLevelOf(display, window));
    return found == m_order.end() ? -1 : found - m_order.begin();
}

bool ServerStacking::holds(const QWindow& window) const {
    return window.handle() && placeOf(idOf(window)) >= 0;
}

bool ServerStacking::isAbove(const QWindow& upper, const QWindow& lower) const {
    if (!holds(upper) || !holds(lower))
        return false;
    // The order runs bottom to top, so a higher index means higher up: with order {frameA,
    // frameB}, B's window is above A's.
    return placeOf(idOf(upper)) > placeOf(idOf(lower));
}

bool ServerStacking::hasPanelAbove(const QWindow& window, const QRect& area) const {
    Display* display = x11::display();
    if (!display || !holds(window))
        return false;
    const std::ptrdiff_t place = placeOf(idOf(window));
    return std::any_of(m_panels.begin(), m_panels.end(), [&](unsigned long panel) {
        const std::optional<QRect> rect = x11::rectOnScreen(display, panel);
        // A panel that is not viewable gets -1 and never counts as above.
        return placeOf(panel) > place && rect && rect->intersects(area);
    });
}

void restackAboveOnServer(const QWindow& window, const QWindow& sibling) {
    Display* display = x11::display();
    if (!display || !window.handle() || !sibling.handle())
        return;
    if (!windowManagerRuns()) {
        XWindowChanges changes{};
        changes.sibling = idOf(sibling);
        changes.stack_mode = Above;
        XConfigureWindow(display, idOf(window), CWSibling | CWStackMode, &changes);
        // Flushed so the request leaves at once rather than with the next flush.
        XFlush(display);
        return;
    }
    if (!windowManagerSupports(display, "_NET_RESTACK_WINDOW")) {
        // A plain raise puts the window above every window, not only above sibling.
        XRaiseWindow(display, idOf(window));
        XFlush(display);
        return;
    }
    // An EWMH source indication of 2 marks the request as coming from a pager.
    constexpr long fromPager = 2;
    x11::sendToWindowManager(display, idOf(window), "_NET_RESTACK_WINDOW",
                             {fromPager, static_cast<long>(idOf(sibling)), Above, 0, 0});
}

} // namespace framework
