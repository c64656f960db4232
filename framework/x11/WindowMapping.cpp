#include "framework/x11/WindowMapping.h"

#include "framework/Replaceable.h"
#include "framework/x11/X11Display.h"

#include <QString>
#include <QWindow>

// Xlib's macros (None, Bool, ...) clash with Qt's names, so it comes last.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

namespace framework {
namespace {

using x11::idOf;

// A window of the normal kind that belongs to another is also a dialog of that window: some window
// managers keep only the dialogs and utility windows of a full-screen window above it, and leave
// its other windows beneath it (metacity does). The normal kind comes second, for those that know
// no dialogs.
void announceDialogOnX11(Display* display, ::Window window) {
    const Atom kinds[] = {XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False),
                          XInternAtom(display, "_NET_WM_WINDOW_TYPE_NORMAL", False)};
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM,
                    32, PropModeReplace, reinterpret_cast<const unsigned char*>(kinds),
                    static_cast<int>(std::size(kinds)));
}

void writeTransientParentOnX11(const QWindow& window) {
    const QWindow* parent = window.transientParent();
    Display* display = x11::display();
    if (!display || !parent || !window.handle() || !parent->handle())
        return;
    // Through the connection that Qt opened, so that it follows Qt's own requests, the owner's
    // map among them, in order.
    const auto id = static_cast<::Window>(window.winId());
    XSetTransientForHint(display, id, static_cast<::Window>(parent->winId()));
    if (window.type() == Qt::Window)
        announceDialogOnX11(display, id);
    XFlush(display);
}

Replaceable<void(const QWindow&)>& announcer() {
    static Replaceable<void(const QWindow&)> s_announcer(&writeTransientParentOnX11);
    return s_announcer;
}

// The first count numbers that a property of one window holds; nothing when it lacks the property
// or holds fewer, or window has gone.
std::optional<std::vector<long>> cardinals(Display* display, ::Window window, const char* name,
                                           long count) {
    const std::vector<unsigned long> items = x11::listProperty(display, window, name, XA_CARDINAL);
    if (items.size() < static_cast<std::size_t>(count))
        return std::nullopt;
    std::vector<long> values(static_cast<std::size_t>(count));
    std::transform(items.begin(), items.begin() + count, values.begin(),
                   [](unsigned long item) { return static_cast<long>(item); });
    return values;
}

// The window that a property of one window names; 0 when it names none, or window has gone.
::Window windowProperty(Display* display, ::Window window, const char* property) {
    const std::vector<unsigned long> named =
        x11::listProperty(display, window, property, XA_WINDOW);
    return named.size() == 1 ? named.front() : 0;
}

// Whether a window manager takes the position asked for window as that of its client area
// rather than of its frame: the window asks so by its static gravity.
bool placesClientArea(Display* display, ::Window window) {
    XSizeHints hints{};
    long supplied = 0;
    return XGetWMNormalHints(display, window, &hints, &supplied) != 0 &&
           (hints.flags & PWinGravity) != 0 && hints.win_gravity == StaticGravity;
}

// The window through which the window manager announces itself; 0 when none runs.
::Window windowManagerWindow(Display* display) {
    constexpr const char* check = "_NET_SUPPORTING_WM_CHECK";
    // A window manager that has gone may have left its announcement behind, naming a window whose
    // number the server has since given to another program's window; the window manager's own
    // window names itself.
    const ::Window announced = windowProperty(display, DefaultRootWindow(display), check);
    return announced != 0 && windowProperty(display, announced, check) == announced ? announced : 0;
}

// The server numbers every client's windows from a base of the client's own, in the bits that the
// mask leaves out: two windows with the same base belong to one client.
bool sameClient(xcb_connection_t* connection, ::Window one, ::Window other) {
    const xcb_setup_t* setup = xcb_get_setup(connection);
    return setup && (one & ~setup->resource_id_mask) == (other & ~setup->resource_id_mask);
}

} // namespace

std::optional<ServerFrame> serverFrame(const QWindow& window) {
    Display* display = x11::display();
    if (!display || !window.handle())
        return std::nullopt;
    const ::Window id = idOf(window);
    const ::Window topLevel = x11::topLevelOf(display, id);
    const std::optional<QRect> client = x11::rectOnScreen(display, id);
    const std::optional<QRect> outer = x11::rectOnScreen(display, topLevel);
    if (!client || !outer)
        return std::nullopt;
    // A window manager frames a window by taking it into a window of its own; a window that one let
    // go keeps the extents announced for it.
    const bool framed = topLevel != id || !windowManagerRuns();
    const std::optional<std::vector<long>> extents =
        cardinals(display, id, "_NET_FRAME_EXTENTS", 4);
    if (!framed || !extents)
        return ServerFrame{*outer, framed};
    const auto side = [&](std::size_t index) { return static_cast<int>((*extents)[index]); };
    // Left, right, top, bottom.
    return ServerFrame{client->marginsAdded(QMargins(side(0), side(2), side(1), side(3))), true};
}

std::optional<QRect> serverMonitorRect(const QString& name) {
    Display* display = x11::display();
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    // Monitors came with version 1.5 of the extension.
    if (!display || !XRRQueryExtension(display, &eventBase, &errorBase) ||
        !XRRQueryVersion(display, &major, &minor) || major < 1 || (major == 1 && minor < 5))
        return std::nullopt;
    int count = 0;
    XRRMonitorInfo* monitors = XRRGetMonitors(display, DefaultRootWindow(display), True, &count);
    std::optional<QRect> found;
    for (int index = 0; index < count && !found; ++index) {
        char* monitorName = XGetAtomName(display, monitors[index].name);
        if (monitorName && QString::fromLocal8Bit(monitorName) == name)
            found = QRect(monitors[index].x, monitors[index].y, monitors[index].width,
                          monitors[index].height);
        if (monitorName)
            XFree(monitorName);
    }
    if (monitors)
        XRRFreeMonitors(monitors);
    return found;
}

std::optional<QRect> serverWorkArea() {
    Display* display = x11::display();
    if (!display)
        return std::nullopt;
    const ::Window root = DefaultRootWindow(display);
    const std::optional<std::vector<long>> desktop =
        cardinals(display, root, "_NET_CURRENT_DESKTOP", 1);
    const long index = desktop ? std::max(0L, desktop->front()) : 0;
    // x, y, width and height for each desktop, up to the current one.
    constexpr long perDesktop = 4;
    const std::optional<std::vector<long>> areas =
        cardinals(display, root, "_NET_WORKAREA", (index + 1) * perDesktop);
    if (!areas)
        return std::nullopt;
    const auto item = [&](long offset) {
        return static_cast<int>((*areas)[static_cast<std::size_t>(index * perDesktop + offset)]);
    };
    return QRect(item(0), item(1), item(2), item(3));
}

void moveFrameOnServer(const QWindow& window, const QPoint& position) {
    Display* display = x11::display();
    const std::optional<ServerFrame> frame = serverFrame(window);
    const std::optional<QRect> client = serverClientRect(window);
    if (!display || !frame || !client)
        return;
    const ::Window id = idOf(window);
    const QPoint asked = placesClientArea(display, id)
                             ? position + (client->topLeft() - frame->rect.topLeft())
                             : position;
    XMoveWindow(display, id, asked.x(), asked.y());
    XFlush(display);
}

void setClientRectOnServer(const QWindow& window, const QRect& rect) {
    Display* display = x11::display();
    if (!display || !window.handle())
        return;
    XMoveResizeWindow(display, idOf(window), rect.x(), rect.y(),
                      static_cast<unsigned int>(rect.width()),
                      static_cast<unsigned int>(rect.height()));
    XFlush(display);
}

std::optional<QRect> serverClientRect(const QWindow& window) {
    Display* display = x11::display();
    if (!display || !window.handle())
        return std::nullopt;
    return x11::rectOnScreen(display, idOf(window));
}

bool isUnmappedOnX11(const QWindow& window) {
    Display* display = x11::display();
    if (!display || !window.handle())
        return false;
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display, idOf(window), &attributes) != 0 &&
           attributes.map_state == IsUnmapped;
}

bool isLetGoOnX11(const QWindow& window) {
    return isUnmappedOnX11(window) && x11::topLevelOf(x11::display(), idOf(window)) == idOf(window);
}

bool awaitsWithdrawalOnX11(const QWindow& window) {
    Display* display = x11::display();
    if (!display || !window.handle())
        return false;
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, idOf(window), &attributes) == 0 ||
        attributes.map_state != IsUnmapped)
        return false;
    // WM_STATE holds the state first: withdrawn, normal or iconic.
    constexpr unsigned long withdrawn = 0;
    const std::vector<unsigned long> state = x11::listProperty(
        display, idOf(window), "WM_STATE", XInternAtom(display, "WM_STATE", False));
    return !state.empty() && state.front() != withdrawn;
}

bool windowManagerRuns() {
    Display* display = x11::display();
    return display && windowManagerWindow(display) != 0;
}

std::optional<ServerKeyboard> serverKeyboard() {
    Display* display = x11::display();
    xcb_connection_t* connection = x11::connection();
    if (!display || !connection)
        return std::nullopt;
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    // None and PointerRoot.
    if (focus <= PointerRoot || focus == DefaultRootWindow(display))
        return ServerKeyboard{};
    const xcb_setup_t* setup = xcb_get_setup(connection);
    if (setup && sameClient(connection, focus, setup->resource_id_base))
        return ServerKeyboard{KeyboardHolder::Program, focus};
    const ::Window manager = windowManagerWindow(display);
    if (manager != 0 && sameClient(connection, focus, manager))
        return ServerKeyboard{};
    return ServerKeyboard{KeyboardHolder::OtherProgram};
}

void giveKeyboardOnServer(const QWindow& window) {
    Display* display = x11::display();
    if (!display || !window.handle())
        return;
    // The current time: a window manager that parked the keyboard did so after the user's last
    // event, and the server ignores a request older than the last change of the keyboard.
    XSetInputFocus(display, idOf(window), RevertToParent, CurrentTime);
    XFlush(display);
}

bool isFullScreenOnServer(const QWindow& window) {
    Display* display = x11::display();
    if (!display || !window.handle())
        return false;
    const Atom fullScreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", True);
    const std::vector<unsigned long> states =
        x11::listProperty(display, idOf(window), "_NET_WM_STATE", XA_ATOM);
    return fullScreen != 0 && std::find(states.begin(), states.end(), fullScreen) != states.end();
}

void requestFullScreenOnServer(const QWindow& window, FullScreenRequest request) {
    Display* display = x11::display();
    if (!display || !window.handle())
        return;
    constexpr long remove = 0;
    constexpr long add = 1;
    constexpr long fromProgram = 1;
    const auto fullScreen =
        static_cast<long>(XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False));
    const auto ask = [&](long action) {
        x11::sendToWindowManager(display, idOf(window), "_NET_WM_STATE",
                                 {action, fullScreen, 0, fromProgram, 0});
    };
    if (request == FullScreenRequest::EnterAgain)
        ask(remove);
    ask(add);
}

void announceTransientParent(const QWindow& window) {
    announcer()(window);
}

void withdrawTransientParent(const QWindow& window) {
    Display* display = x11::display();
    if (!display || !window.handle())
        return;
    XDeleteProperty(display, idOf(window), XA_WM_TRANSIENT_FOR);
    XFlush(display);
}

void setTransientParentAnnouncer(std::function<void(const QWindow& window)> newAnnouncer) {
    announcer().replace(std::move(newAnnouncer));
}

} // namespace framework
