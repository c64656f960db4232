#pragma once

#include "scripted/Atoms.h"
#include "scripted/ManagedWindow.h"
#include "scripted/Quirks.h"
#include "scripted/StackingOrder.h"

#include <xcb/xcb.h>

#include <chrono>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace scripted_wm {

class RequestRecord;

// The window manager itself, an ordinary EWMH and ICCCM one with the quirks that a test switches
// on: it frames the windows that are mapped, follows their requests and the messages that
// programs and pagers send about them, stacks them in layers (normal windows, then panels and
// windows kept above, then the full-screen window that has the keyboard, each transient above its
// owner), focuses and raises a window clicked, and records what it was asked. It runs on one
// thread, with a connection of its own (ScriptedWindowManager); Manager.cpp holds how it takes
// windows in and lets them go, ManagerRequests.cpp how it answers what is asked of them, and
// ManagerStacking.cpp how it stacks and focuses them.
class Manager final {
public:
    using Clock = std::chrono::steady_clock;

    Manager(xcb_connection_t* connection, RequestRecord& record);
    Manager(const Manager&) = delete;
    Manager& operator=(const Manager&) = delete;

    // Takes the root window's redirection and announces itself; false when another window manager
    // holds it.
    bool start();
    void handle(const xcb_generic_event_t& event);
    // Hands every window back to the root window and takes its announcement away.
    void stop();
    void setQuirks(const Quirks& quirks) { m_quirks = quirks; }
    // When what it does later (see Quirks::putsRightAfterMs) is next due.
    std::optional<Clock::time_point> nextDue() const;
    // Answers whether anything was due.
    bool runDue(Clock::time_point now);
    // Puts right at once what the quirks stacked wrongly and is not put right yet: the windows that
    // went above their own transients have them raised above them again, sent to the server.
    void putRightNow();

private:
    enum class Raise { WithTransients, Alone };

    // Manager.cpp
    void manage(xcb_window_t client);
    // Its input hint, protocols and gravity, which it may change while managed.
    void readHints(ManagedWindow& window);
    // Its owner, kind and states as it is mapped.
    void readKindAndStates(ManagedWindow& window);
    void makeFrame(ManagedWindow& window);
    void unmanage(const ManagedWindow& window, bool destroyed);
    void placeInside(ManagedWindow& window, const QRect& inside);
    void setFullScreen(ManagedWindow& window, bool on);
    void writeStates(const ManagedWindow& window);
    void writeFrameExtents(const ManagedWindow& window);
    void writeClientList();
    void tellWhereItLies(const ManagedWindow& window);
    ManagedWindow* find(xcb_window_t client) const;
    ManagedWindow* findByFrame(xcb_window_t frame) const;

    // ManagerRequests.cpp
    void onConfigureRequest(const xcb_configure_request_event_t& event);
    void onClientMessage(const xcb_client_message_event_t& event);
    // window is null for a window that is not managed: the request is recorded all the same.
    void onStateMessage(ManagedWindow* window, const xcb_client_message_event_t& event);
    // Whether a request to add full screen to window, from source, is heeded (see Quirks).
    bool heedsFullScreen(const ManagedWindow& window, std::uint32_t source) const;
    // Whether a request to activate a window, from source at time, comes from a program that
    // asked before the user's last click: the user chose another window since, and the manager
    // turns it down, as kwin and mutter do to keep a program from taking the keyboard.
    bool isOlderThanTheLastClick(std::uint32_t source, xcb_timestamp_t time) const;
    void onRestackMessage(ManagedWindow& window, const xcb_client_message_event_t& event);
    void onPropertyNotify(const xcb_property_notify_event_t& event);
    void onTransientChange(ManagedWindow& window, bool deleted);
    void onButtonPress(const xcb_button_press_event_t& event);
    // What a request asks of a window's place, by its gravity, and size; what it leaves out
    // stays as it is.
    struct Asked {
        std::optional<int> x;
        std::optional<int> y;
        std::optional<int> width;
        std::optional<int> height;
    };
    void moveResize(ManagedWindow& window, const Asked& asked, std::uint32_t gravity);

    // ManagerStacking.cpp
    int layerOf(const ManagedWindow& window, int depth = 0) const;
    bool hasKeyboardWithin(const ManagedWindow& window) const;
    bool isTransientOf(const ManagedWindow& window, const ManagedWindow& owner) const;
    void raise(ManagedWindow& window, Raise how);
    // As some window managers raise a window: its transients stay beneath it, until the manager
    // puts that right itself, when it does (see Quirks::putsRightAfterMs).
    void raiseAboveOwnTransients(ManagedWindow& window);
    void putRight(const std::vector<xcb_window_t>& clients);
    void restack();
    void focus(const ManagedWindow& window);
    void focusTopmost();
    void readFocus();
    void setFocused(xcb_window_t client);

    xcb_connection_t* m_connection;
    RequestRecord& m_record;
    Atoms m_atoms;
    Quirks m_quirks;
    xcb_window_t m_root = XCB_NONE;
    QRect m_screen;
    // The window through which it announces itself.
    xcb_window_t m_own = XCB_NONE;
    // The last time the server named in an event, for the messages that must carry one.
    xcb_timestamp_t m_lastTime = XCB_CURRENT_TIME;
    xcb_timestamp_t m_lastClickTime = XCB_CURRENT_TIME;
    // In the order they were mapped.
    std::vector<std::unique_ptr<ManagedWindow>> m_windows;
    StackingOrder m_order;
    // The frames as the server was last told to stack them, bottom to top.
    std::vector<xcb_window_t> m_stacked;
    xcb_window_t m_focused = XCB_NONE;
    // Every window that it has mapped, so that it knows one mapped again.
    std::set<xcb_window_t> m_mappedBefore;
    // The windows whose transients go above them again, and when.
    std::vector<std::pair<Clock::time_point, xcb_window_t>> m_putRightLater;
    // Those whose transients go above them again when a test says so.
    std::vector<xcb_window_t> m_putRightWhenTold;
};

} // namespace scripted_wm
