#pragma once

// What the probes that watch the program's windows in an X server ask about them, with or
// without a window manager: where they are, which is stacked above which, whether one fills the
// screen and which has the keyboard.

#include "XProbe.h"

#include <QPoint>
#include <QRect>

#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace xprobe {

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    static Rect fromQRect(const QRect& rect) {
        return {rect.x(), rect.y(), rect.width(), rect.height()};
    }
    QRect toQRect() const { return {x, y, width, height}; }
    bool contains(const Rect& other) const { return toQRect().contains(other.toQRect()); }
    // The middle of the rectangle by QRect::center: on even sizes half a pixel up and left.
    QPoint middle() const { return toQRect().center(); }
    // As "552x681 at (364,59)".
    std::string text() const {
        return std::to_string(width) + "x" + std::to_string(height) + " at (" + std::to_string(x) +
               "," + std::to_string(y) + ")";
    }
};

// As "(640,400)".
inline std::string pointText(const QPoint& point) {
    return "(" + std::to_string(point.x()) + "," + std::to_string(point.y()) + ")";
}

// What a probe asks the X server about the program's windows, on a connection of its own. With
// a window manager the program's windows sit inside its frames, so windows are found by title
// anywhere in the tree.
class Windows {
public:
    static constexpr auto pollTime = std::chrono::milliseconds(50);

    Windows() : m_display(XOpenDisplay(nullptr)) {
        if (!m_display)
            XSession::fail("cannot open the X display (is DISPLAY set?)");
        // A window may go between two questions about it; the answer is then simply empty.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        m_root = DefaultRootWindow(m_display);
    }
    ~Windows() { XCloseDisplay(m_display); }

    // The name of the running window manager, or empty when none runs.
    std::string windowManager() {
        const Window manager = xlookups::windowManagerWindow(m_display);
        if (!manager)
            return {};
        const std::vector<unsigned long> utf8 =
            xlookups::property(m_display, manager, "_NET_WM_NAME", xlookups::ItemWidth::EightBits);
        if (!utf8.empty())
            return std::string(utf8.begin(), utf8.end());
        const std::string name = nameOf(manager);
        return name.empty() ? "unnamed" : name;
    }

    // The viewable windows that bear title.
    std::vector<Window> viewable(const char* title) {
        std::vector<Window> found;
        xprobe::collectViewable(m_display, m_root, title, xprobe::Depth::WholeTree, found);
        return found;
    }

    // The one viewable window of that title, waiting for it up to the deadline; 0 when there is
    // none or more than one.
    Window waitForOne(const char* title, Clock::time_point deadline) {
        for (;;) {
            const std::vector<Window> shown = viewable(title);
            if (shown.size() == 1)
                return shown[0];
            if (Clock::now() >= deadline)
                return 0;
            std::this_thread::sleep_for(pollTime);
        }
    }

    bool waitForNone(const char* title, Clock::time_point deadline) {
        while (!viewable(title).empty()) {
            if (Clock::now() >= deadline)
                return false;
            std::this_thread::sleep_for(pollTime);
        }
        return true;
    }

    bool isViewable(Window window) { return xlookups::isViewable(m_display, window); }

    // Whether a click at point on the screen reaches window (or its frame): it is the topmost
    // viewable window there among the root window's children.
    bool isTopmostAt(Window window, const QPoint& point) {
        const std::vector<Window> order = xlookups::rootChildren(m_display);
        for (auto child = order.rbegin(); child != order.rend(); ++child) {
            if (!isViewable(*child) || !rect(*child).toQRect().contains(point))
                continue;
            return *child == topLevel(window);
        }
        return false;
    }

    // The window's place on the screen.
    Rect rect(Window window) { return Rect::fromQRect(xlookups::rectOnScreen(m_display, window)); }

    // The first of places at which a click reaches window.
    std::optional<QPoint> firstReachable(Window window, const std::vector<QPoint>& places) {
        for (const QPoint& place : places) {
            if (isTopmostAt(window, place))
                return place;
        }
        return std::nullopt;
    }

    // A place in the messages window's description box (its lower white rounded box) where a
    // click reaches it, from the box's middle rightwards, where a window in the middle of the
    // screen leaves it showing; the box keeps its margins inside the window, however large the
    // window is.
    std::optional<QPoint> descriptionBox(Window messages) {
        constexpr int sideMargin = 20;
        constexpr int topAboveBottom = 198;
        constexpr int boxHeight = 146;
        const Rect client = rect(messages);
        const QRect box(client.x + sideMargin, client.y + client.height - topAboveBottom,
                        client.width - 2 * sideMargin, boxHeight);
        std::vector<QPoint> places;
        for (const int eighths : {4, 5, 6, 7})
            places.emplace_back(box.x() + box.width() * eighths / 8, box.center().y());
        return firstReachable(messages, places);
    }

    // The place of the window with its frame: the window manager's frame around it when one
    // runs, the window itself without one.
    Rect frameRect(Window window) { return rect(topLevel(window)); }

    Rect screenRect() { return Rect::fromQRect(xlookups::screenRect(m_display)); }

    // The monitors that RandR lists for the screen, in its order.
    std::vector<xlookups::Monitor> monitors() { return xlookups::monitors(m_display); }

    bool coversTheScreen(Window window) {
        const Rect place = rect(window);
        const Rect screen = screenRect();
        return place.x == 0 && place.y == 0 && place.width == screen.width &&
               place.height == screen.height;
    }

    // The window fills the screen, in the window manager's full-screen state when one runs.
    bool isFullScreen(Window window) {
        return coversTheScreen(window) && (windowManager().empty() || hasFullScreenState(window));
    }

    bool hasFullScreenState(Window window) {
        const Atom fullScreen = XInternAtom(m_display, "_NET_WM_STATE_FULLSCREEN", False);
        for (const unsigned long state : xlookups::property(m_display, window, "_NET_WM_STATE"))
            if (state == fullScreen)
                return true;
        return false;
    }

    // Whether the keyboard goes to window or to a window inside it.
    bool hasKeyboard(Window window) { return xlookups::hasKeyboard(m_display, window); }

    // Whether upper is stacked above lower on the screen: compared by the windows that hold
    // them among the root window's children (a window manager's frames, or the windows
    // themselves without one), whose order runs from bottom to top.
    bool isAbove(Window upper, Window lower) {
        const std::vector<Window> order = xlookups::rootChildren(m_display);
        const auto place = [&](Window window) {
            const Window top = topLevel(window);
            return std::find(order.begin(), order.end(), top) - order.begin();
        };
        return place(upper) > place(lower);
    }

    // The viewable top-level windows from bottom to top, each named by the title that it or a
    // window inside it bears; untitled ones are left out.
    std::string stackingNames() {
        std::string names;
        for (const Window child : xlookups::rootChildren(m_display)) {
            if (!isViewable(child))
                continue;
            const std::string name = titleWithin(child);
            if (!name.empty())
                names += (names.empty() ? "" : ", ") + name;
        }
        return names;
    }

    // The window manager's own order of its windows (_NET_CLIENT_LIST_STACKING), bottom to top,
    // by title; empty without a window manager.
    std::vector<Window> managerStacking() {
        if (windowManager().empty())
            return {};
        return xlookups::property(m_display, m_root, "_NET_CLIENT_LIST_STACKING");
    }
    std::string managerStackingNames() {
        std::string names;
        for (const Window window : managerStacking())
            names += (names.empty() ? "" : ", ") + nameOf(window);
        return names;
    }

private:
    // The root window's child that holds window; 0 when window has gone.
    Window topLevel(Window window) { return xlookups::topLevelOf(m_display, window); }

    std::string nameOf(Window window) { return xlookups::windowName(m_display, window); }

    // The first title found in window or below it.
    std::string titleWithin(Window window) {
        std::string found = nameOf(window);
        if (!found.empty())
            return found;
        for (const Window child : xlookups::childrenOf(m_display, window)) {
            found = titleWithin(child);
            if (!found.empty())
                break;
        }
        return found;
    }

    Display* m_display;
    Window m_root = 0;
};

// Starts the program and waits for its play window, which play then names; fails the probe when
// it does not come up. With objectLog, the program writes a line for every object it draws into
// that file (see launch).
inline Program launchToPlayWindow(XSession& x, Windows& windows, const char* program, Window& play,
                                  const char* objectLog = nullptr) {
    x.drain();
    const Program started = launch(program, objectLog);
    play = windows.waitForOne("Bopplet", Clock::now() + std::chrono::seconds(20));
    if (!play)
        XSession::fail("the play window did not come up");
    return started;
}

} // namespace xprobe
