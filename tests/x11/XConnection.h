#pragma once

// Xlib's macros (None, Bool, ...) clash with Qt's names: include this after every Qt header.

#include <QPoint>
#include <QRect>
#include <QWidget>

#include <algorithm>
#include <array>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Xlib's macros (None, Bool, ...) clash with Qt's names, so it comes last.
#include "support/XLookups.h"
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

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

    bool hasWindowManager() const { return xlookups::windowManagerWindow(display()) != 0; }

    // The window that window's WM_TRANSIENT_FOR names; 0 for none.
    ::Window transientParentOf(const QWidget& window) const {
        ::Window parent = 0;
        if (XGetTransientForHint(display(), idOf(window), &parent) == 0)
            return 0;
        return parent;
    }
    bool isMapped(const QWidget& window) const { return isMapped(idOf(window)); }
    bool isMapped(::Window window) const { return xlookups::isViewable(display(), window); }
    // As a window manager that forgot whom window belongs to.
    void forgetTransientParent(const QWidget& window) {
        XDeleteProperty(display(), idOf(window), XA_WM_TRANSIENT_FOR);
        XSync(display(), False);
    }
    // As a window manager that let window go.
    void unmap(const QWidget& window) {
        XUnmapWindow(display(), idOf(window));
        XSync(display(), False);
    }

    // As a busy window manager that has taken window into a frame of its own and not shown it
    // yet. The frame goes with the connection, and the window back to the root window.
    void takeIntoUnshownFrame(const QWidget& window) {
        const ::Window frame =
            XCreateSimpleWindow(display(), DefaultRootWindow(display()), 0, 0, 100, 100, 0, 0, 0);
        XAddToSaveSet(display(), idOf(window));
        XReparentWindow(display(), idOf(window), frame, 0, 0);
        XUnmapWindow(display(), idOf(window));
        XSync(display(), False);
    }
    // Whether window is mapped within its parent, whether or not that is on screen.
    bool isMappedInItsParent(const QWidget& window) const {
        XWindowAttributes attributes{};
        return XGetWindowAttributes(display(), idOf(window), &attributes) != 0 &&
               attributes.map_state != IsUnmapped;
    }

    // Where the window's inside lies on the screen, as the server has it.
    QRect clientRect(const QWidget& window) const {
        return xlookups::rectOnScreen(display(), idOf(window));
    }
    // Where the window with its frame lies, as the user sees it: the window manager's frame around
    // it when one runs, by the extents it announces (its frame window may hold borders that do not
    // show, or draw a border outside itself), the window itself without one.
    QRect frameRect(const QWidget& window) const {
        const std::vector<unsigned long> extents =
            xlookups::property(display(), idOf(window), "_NET_FRAME_EXTENTS");
        if (extents.size() != 4)
            return xlookups::rectOnScreen(display(), topLevelOf(window));
        const auto extent = [&](std::size_t index) { return static_cast<int>(extents[index]); };
        return clientRect(window).adjusted(-extent(0), -extent(2), extent(1), extent(3));
    }
    // Whether a window manager has put the window into a frame of its own and drawn its borders
    // around it, or said that it draws none (kwin without a decoration); the frame is made at the
    // window's size first.
    bool isFramed(const QWidget& window) const {
        const ::Window frame = topLevelOf(window);
        return frame != idOf(window) &&
               (xlookups::rectOnScreen(display(), frame).size() != clientRect(window).size() ||
                xlookups::property(display(), idOf(window), "_NET_FRAME_EXTENTS") ==
                    std::vector<unsigned long>(4, 0));
    }

    // Whether upper stands above lower: in the window manager's own order when one runs, else in
    // the order of the root window's children, as the server stacks them.
    bool isAbove(const QWidget& upper, const QWidget& lower) const {
        const bool managed = hasWindowManager();
        const std::vector<::Window> order = stacking(managed);
        const auto place = [&](const QWidget& window) {
            const ::Window wanted = managed ? idOf(window) : topLevelOf(window);
            return std::find(order.begin(), order.end(), wanted) - order.begin();
        };
        const auto upperPlace = place(upper);
        return upperPlace < static_cast<std::ptrdiff_t>(order.size()) && upperPlace > place(lower);
    }

    // Whether upper stands above lower as the user sees them: in the order of the root window's
    // children, each window by the child that holds it (a window manager's frame, or the window
    // itself), also under a window manager, whose own list may say otherwise.
    bool standsAbove(const QWidget& upper, const QWidget& lower) const {
        return standsAbove(idOf(upper), idOf(lower));
    }
    bool standsAbove(const QWidget& upper, ::Window lower) const {
        return standsAbove(idOf(upper), lower);
    }
    bool standsAbove(::Window upper, ::Window lower) const {
        const std::vector<::Window> order = xlookups::rootChildren(display());
        const auto place = [&](::Window window) {
            return std::find(order.begin(), order.end(), xlookups::topLevelOf(display(), window)) -
                   order.begin();
        };
        const auto upperPlace = place(upper);
        return upperPlace < static_cast<std::ptrdiff_t>(order.size()) && upperPlace > place(lower);
    }
    // The titles of the windows on screen from bottom to top, as standsAbove orders them, for
    // messages.
    std::string screenStackingNames() const {
        std::string names;
        for (const ::Window child : xlookups::rootChildren(display())) {
            if (!xlookups::isViewable(display(), child))
                continue;
            if (const std::string name = nameWithin(child); !name.empty())
                names += (names.empty() ? "" : ", ") + name;
        }
        return names;
    }

    // The titles of the windows from bottom to top, as isAbove orders them, for messages.
    std::string stackingNames() const {
        std::string names;
        for (const ::Window window : stacking(hasWindowManager())) {
            if (const std::string name = xlookups::windowName(display(), window); !name.empty())
                names += (names.empty() ? "" : ", ") + name;
        }
        return names;
    }

    // Notes from now on what the server does to window: see changesOf.
    void watch(const QWidget& window) {
        XSelectInput(display(), idOf(window), PropertyChangeMask | StructureNotifyMask);
        XSync(display(), False);
    }
    // What the server has done to a watched window so far, in its order: "mapped", and "owner
    // set" or "owner deleted" for its WM_TRANSIENT_FOR.
    std::vector<std::string> changesOf(const QWidget& window) {
        XSync(display(), False);
        const Atom owner = XInternAtom(display(), "WM_TRANSIENT_FOR", False);
        std::vector<std::string> changes;
        while (XPending(display()) > 0) {
            XEvent event{};
            XNextEvent(display(), &event);
            if (event.xany.window != idOf(window))
                continue;
            if (event.type == MapNotify)
                changes.emplace_back("mapped");
            else if (event.type == PropertyNotify && event.xproperty.atom == owner)
                changes.emplace_back(event.xproperty.state == PropertyNewValue ? "owner set"
                                                                               : "owner deleted");
        }
        return changes;
    }
    // Whether window lies in a window manager's frame, rather than on the root window.
    bool isInAFrame(const QWidget& window) const { return topLevelOf(window) != idOf(window); }
    // Whether a window manager has taken window in (WM_STATE says normal) and not mapped it yet.
    bool isTakenInUnmapped(const QWidget& window) const {
        constexpr unsigned long normal = 1;
        const std::vector<unsigned long> state =
            xlookups::property(display(), idOf(window), "WM_STATE");
        return !state.empty() && state.front() == normal && !isMappedInItsParent(window);
    }

    // Whether the window manager holds window full screen, as its state on the server says.
    bool isFullScreen(const QWidget& window) const {
        const std::vector<unsigned long> states =
            xlookups::property(display(), idOf(window), "_NET_WM_STATE");
        const Atom fullScreen = XInternAtom(display(), "_NET_WM_STATE_FULLSCREEN", False);
        return std::find(states.begin(), states.end(), fullScreen) != states.end();
    }

    // Whether the keyboard goes to window or to a window inside it.
    bool hasKeyboard(const QWidget& window) const {
        return xlookups::hasKeyboard(display(), idOf(window));
    }
    // The title of the window that has the keyboard, or of the window that holds it, for messages.
    std::string keyboardName() const {
        ::Window focus = xlookups::inputFocus(display());
        for (; focus > PointerRoot && focus != root();
             focus = xlookups::parentOf(display(), focus)) {
            if (const std::string name = xlookups::windowName(display(), focus); !name.empty())
                return name;
        }
        return focus == PointerRoot ? "(the window under the pointer)" : "(none)";
    }

    // Whether the window tells a window manager that it takes the keyboard (its input hint).
    bool acceptsKeyboard(const QWidget& window) const {
        XWMHints* hints = XGetWMHints(display(), idOf(window));
        const bool accepts = !hints || !(hints->flags & InputHint) || hints->input;
        if (hints)
            XFree(hints);
        return accepts;
    }
    // A small window of the test's own on the screen, as another program's, or a window manager's
    // when the test announces itself as one; it goes with the connection.
    ::Window makeWindow() {
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        const ::Window window =
            XCreateWindow(display(), root(), 0, 0, 8, 8, 0, CopyFromParent, InputOutput,
                          CopyFromParent, CWOverrideRedirect, &attributes);
        XMapWindow(display(), window);
        XSync(display(), False);
        return window;
    }
    // As a window manager or another program that takes the keyboard: to window, to no window
    // (None), to the window under the pointer (PointerRoot) or to the root window (rootWindow()).
    void giveKeyboardTo(::Window window) {
        XSetInputFocus(display(), window, RevertToNone, CurrentTime);
        XSync(display(), False);
    }
    bool keyboardIsWith(::Window window) const { return xlookups::inputFocus(display()) == window; }
    ::Window rootWindow() const { return root(); }
    // Activates window as the user's window manager does at Alt+Tab, or as the test acts as one
    // where none runs.
    void activate(const QWidget& window) {
        if (hasWindowManager())
            sendActivationRequest(window, Asker::User);
        else
            giveKeyboardTo(idOf(window));
    }
    // Announces the test as the running window manager, through window, as one does; or no longer.
    void announceWindowManager(::Window window) {
        const Atom check = XInternAtom(display(), "_NET_SUPPORTING_WM_CHECK", False);
        const auto data = reinterpret_cast<const unsigned char*>(&window);
        for (const ::Window holder : {root(), window})
            XChangeProperty(display(), holder, check, XA_WINDOW, 32, PropModeReplace, data, 1);
        XSync(display(), False);
    }
    void withdrawWindowManager() {
        XDeleteProperty(display(), root(),
                        XInternAtom(display(), "_NET_SUPPORTING_WM_CHECK", False));
        XSync(display(), False);
    }
    // Announces area as the part of the screen that panels leave, on one desktop, as a window
    // manager does; or no longer.
    void announceWorkArea(const QRect& area) {
        const std::array<long, 4> data{area.x(), area.y(), area.width(), area.height()};
        XChangeProperty(display(), root(), XInternAtom(display(), "_NET_WORKAREA", False),
                        XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(data.data()),
                        static_cast<int>(data.size()));
        XSync(display(), False);
    }
    void withdrawWorkArea() {
        XDeleteProperty(display(), root(), XInternAtom(display(), "_NET_WORKAREA", False));
        XSync(display(), False);
    }
    // A focus event for window that the server did not make: the program must not take it for
    // where the keyboard is.
    void sendFocusIn(const QWidget& window) {
        XEvent event{};
        event.xfocus.type = FocusIn;
        event.xfocus.window = idOf(window);
        event.xfocus.mode = NotifyNormal;
        event.xfocus.detail = NotifyNonlinear;
        XSendEvent(display(), idOf(window), False, NoEventMask, &event);
        XSync(display(), False);
    }
    // Who asks a window manager to activate a window, as the request says: a program for a window
    // of its own, or a pager or task bar for the user.
    enum class Asker { Program = 1, User = 2 };
    // The request to activate window that a program sends to a window manager, which the server
    // hands to every client that watches the root window.
    void sendActivationRequest(const QWidget& window, Asker asker) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = idOf(window);
        event.xclient.message_type = XInternAtom(display(), "_NET_ACTIVE_WINDOW", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(asker);
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display(), root(), False, SubstructureRedirectMask | StructureNotifyMask,
                   &event);
        XSync(display(), False);
    }

    // Holds the X server for this connection alone, as a busy machine's server can be slow to get
    // to the other programs: what they ask waits until it lets go, while what this connection asks
    // happens at once.
    void holdServer() {
        XGrabServer(display());
        XSync(display(), False);
    }
    void releaseServer() {
        XUngrabServer(display());
        XSync(display(), False);
    }

    // A window that the test makes on this connection, gone with it; what it changed elsewhere
    // is undone first.
    class OwnWindow {
    public:
        OwnWindow(Display* display, ::Window window, std::function<void()> undo = {})
            : m_display(display), m_window(window), m_undo(std::move(undo)) {}
        OwnWindow(const OwnWindow&) = delete;
        OwnWindow& operator=(const OwnWindow&) = delete;
        ~OwnWindow() {
            if (m_undo)
                m_undo();
            XDestroyWindow(m_display, m_window);
            XSync(m_display, False);
        }
        operator ::Window() const { return m_window; }

    private:
        Display* m_display;
        ::Window m_window;
        std::function<void()> m_undo;
    };

    // A panel along the main monitor's top, as a desktop's task bar is: a dock window that keeps
    // its strip free of other windows, shown soon.
    OwnWindow createPanel() {
        constexpr int height = 30;
        const QRect monitor = mainMonitor();
        const ::Window panel = XCreateSimpleWindow(display(), root(), monitor.x(), monitor.y(),
                                                   monitor.width(), height, 0, 0, 0x353535);
        XStoreName(display(), panel, "panel");
        setAtoms(panel, "_NET_WM_WINDOW_TYPE", {"_NET_WM_WINDOW_TYPE_DOCK"});
        // The widths kept free at the left, right, top and bottom, then where each strip starts
        // and ends: the top one across the monitor.
        std::array<long, 12> strut{};
        constexpr std::size_t top = 2;
        constexpr std::size_t topStart = 8;
        constexpr std::size_t topEnd = 9;
        strut[top] = monitor.y() + height;
        strut[topStart] = monitor.x();
        strut[topEnd] = monitor.right();
        XChangeProperty(display(), panel, XInternAtom(display(), "_NET_WM_STRUT_PARTIAL", False),
                        XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(strut.data()),
                        static_cast<int>(strut.size()));
        XMapWindow(display(), panel);
        XSync(display(), False);
        return OwnWindow(display(), panel);
    }

    // As a window manager that has gone can leave the root window: its announcement naming a
    // live window that does not name itself back. The announcement goes with the window.
    OwnWindow announceStaleWindowManager() {
        const ::Window stale = XCreateSimpleWindow(display(), root(), -10, -10, 1, 1, 0, 0, 0);
        const Atom check = XInternAtom(display(), "_NET_SUPPORTING_WM_CHECK", False);
        XChangeProperty(display(), root(), check, XA_WINDOW, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&stale), 1);
        XSync(display(), False);
        return OwnWindow(display(), stale, [display = display(), root = root(), check] {
            XDeleteProperty(display, root, check);
        });
    }

    // The whole screen, all monitors, in the server's pixels.
    QRect screenRect() const { return xlookups::screenRect(display()); }
    // The main monitor, in the server's pixels, as Qt takes it.
    QRect mainMonitor() const { return xlookups::mainMonitor(display()).rect; }
    // The part of the main monitor that the window manager leaves to windows, its panels taken
    // off, as it announces it now; the whole monitor where none announces it.
    QRect availableArea() const {
        const QRect monitor = mainMonitor();
        const std::vector<unsigned long> desktop =
            xlookups::property(display(), root(), "_NET_CURRENT_DESKTOP");
        const std::size_t first = 4 * (desktop.empty() ? 0 : desktop[0]);
        const std::vector<unsigned long> areas =
            xlookups::property(display(), root(), "_NET_WORKAREA");
        if (areas.size() < first + 4)
            return monitor;
        const auto item = [&](std::size_t index) { return static_cast<int>(areas[first + index]); };
        return monitor.intersected(QRect(item(0), item(1), item(2), item(3)));
    }

    // Moves the window's inside to position as a user does through a pager or a task bar: the
    // window manager is asked, and a window manager that takes such requests moves it.
    void moveAsTheUser(const QWidget& window, const QPoint& position) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = idOf(window);
        event.xclient.message_type = XInternAtom(display(), "_NET_MOVERESIZE_WINDOW", False);
        event.xclient.format = 32;
        // The position is that of the inside (static gravity); x and y are given; from a pager.
        constexpr long xAndYGiven = (1 << 8) | (1 << 9);
        constexpr long fromAPager = 2 << 12;
        event.xclient.data.l[0] = StaticGravity | xAndYGiven | fromAPager;
        event.xclient.data.l[1] = position.x();
        event.xclient.data.l[2] = position.y();
        XSendEvent(display(), root(), False, SubstructureRedirectMask | SubstructureNotifyMask,
                   &event);
        XSync(display(), False);
    }

    // A point on the window's title bar, which a window manager draws above its inside; nothing
    // where it draws none (kwin without a decoration).
    std::optional<QPoint> titleBarOf(const QWidget& window) const {
        const QRect frame = frameRect(window);
        const QRect client = clientRect(window);
        if (frame.top() >= client.top())
            return std::nullopt;
        return QPoint(frame.left() + frame.width() / 3, (frame.top() + client.top()) / 2);
    }

    // A key pressed and let go, as a user's.
    void type(unsigned long keySymbol) {
        const KeyCode code = XKeysymToKeycode(display(), keySymbol);
        XTestFakeKeyEvent(display(), code, True, CurrentTime);
        XTestFakeKeyEvent(display(), code, False, CurrentTime);
        XSync(display(), False);
    }

    // A point of the full-screen window that no other window covers: its left half, low down.
    QPoint emptyPlaceOf(const QWidget& full) const {
        const QRect client = clientRect(full);
        return {client.left() + client.width() / 8, client.bottom() - client.height() / 8};
    }

    // A click of the first button at a point of the screen, as a user's.
    void click(const QPoint& point) {
        XTestFakeMotionEvent(display(), -1, point.x(), point.y(), CurrentTime);
        XTestFakeButtonEvent(display(), 1, True, CurrentTime);
        XTestFakeButtonEvent(display(), 1, False, CurrentTime);
        XSync(display(), False);
    }

private:
    // The native window that Qt has now: Qt makes a new one when a window that changed whether it
    // stays on top is shown again, and the widget's own id still names the old one.
    static ::Window idOf(const QWidget& window) {
        window.winId();
        return static_cast<::Window>(window.windowHandle()->winId());
    }
    Display* display() const { return m_display.get(); }
    ::Window root() const { return DefaultRootWindow(display()); }

    // The child of the root window that holds window: a window manager's frame, or window itself;
    // 0 when it has gone.
    ::Window topLevelOf(const QWidget& window) const {
        return xlookups::topLevelOf(display(), idOf(window));
    }

    // The title of the window that a window manager's frame holds (the one that it marks with
    // its state), or of window itself.
    std::string nameWithin(::Window window) const {
        const ::Window client = clientWithin(window);
        return xlookups::windowName(display(), client != 0 ? client : window);
    }
    ::Window clientWithin(::Window window) const {
        if (!xlookups::property(display(), window, "WM_STATE").empty())
            return window;
        for (const ::Window child : xlookups::childrenOf(display(), window)) {
            if (const ::Window client = clientWithin(child); client != 0)
                return client;
        }
        return 0;
    }

    void setAtoms(::Window window, const char* property, std::initializer_list<const char*> names) {
        std::vector<Atom> atoms;
        for (const char* name : names)
            atoms.push_back(XInternAtom(display(), name, False));
        XChangeProperty(display(), window, XInternAtom(display(), property, False), XA_ATOM, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(atoms.data()),
                        static_cast<int>(atoms.size()));
    }

    // Bottom to top: the window manager's list of its windows, or the root window's children.
    std::vector<::Window> stacking(bool managed) const {
        return managed ? xlookups::property(display(), root(), "_NET_CLIENT_LIST_STACKING")
                       : xlookups::rootChildren(display());
    }

    std::unique_ptr<Display, decltype(&XCloseDisplay)> m_display;
};

} // namespace x11_tests
