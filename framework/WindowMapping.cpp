#include "framework/WindowMapping.h"

#include "framework/Replaceable.h"
#include "framework/X11Display.h"

#include <QGuiApplication>
#include <QString>
#include <QWindow>

// Xlib's macros (None, Bool, ...) clash with Qt's names, so it comes last.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

namespace framework {
namespace {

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

::Window idOf(const QWindow& window) {
    return static_cast<::Window>(window.winId());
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

} // namespace

std::optional<QRect> serverFrameRect(const QWindow& window) {
    Display* display = x11::display();
    if (!display || !window.handle())
        return std::nullopt;
    return x11::rectOnScreen(display, x11::topLevelOf(display, idOf(window)));
}

std::optional<QRect> serverWindowRect(const QWindow& window) {
    Display* display = x11::display();
    if (!display || !window.handle())
        return std::nullopt;
    return x11::rectOnScreen(display, idOf(window));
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

void moveFrameOnServer(const QWindow& window, const QPoint& position) {
    Display* display = x11::display();
    if (!display || !window.handle())
        return;
    const ::Window id = idOf(window);
    const std::optional<QRect> frame = x11::rectOnScreen(display, x11::topLevelOf(display, id));
    const std::optional<QRect> client = x11::rectOnScreen(display, id);
    if (!frame || !client)
        return;
    const QPoint asked = placesClientArea(display, id)
                             ? position + (client->topLeft() - frame->topLeft())
                             : position;
    XMoveWindow(display, id, asked.x(), asked.y());
    XFlush(display);
}

bool isUnmappedOnX11(const QWindow& window) {
    Display* display = x11::display();
    if (!display || !window.handle())
        return false;
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, idOf(window), &attributes) == 0)
        return false;
    return attributes.map_state == IsUnmapped;
}

bool windowManagerRuns() {
    Display* display = x11::display();
    if (!display)
        return false;
    constexpr const char* check = "_NET_SUPPORTING_WM_CHECK";
    // A window manager that has gone may have left its announcement behind, naming a window whose
    // number the server has since given to another program's window; the window manager's own
    // window names itself.
    const ::Window announced = windowProperty(display, DefaultRootWindow(display), check);
    return announced != 0 && windowProperty(display, announced, check) == announced;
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
