// How the manager answers what programs, pagers and the user ask of the windows it manages: their
// ConfigureRequests, the EWMH messages, the ICCCM properties that change, and clicks.
#include "scripted/Manager.h"

#include "scripted/RequestRecord.h"

#include <array>

namespace scripted_wm {
namespace {

// _NET_WM_STATE's actions.
constexpr std::uint32_t removeState = 0;
// addState and toggleState, with removeState above, are the three actions EWMH defines; any other
// action is ignored.
constexpr std::uint32_t addState = 1;
constexpr std::uint32_t toggleState = 2;

// _NET_MOVERESIZE_WINDOW's first item: the gravity in the low byte, then which of x, y, width and
// height are given.
constexpr std::uint32_t gravityBits = 0xff;
// Bits 8 to 11 say whether x, y, width and height are given, in that order.
constexpr int firstGivenBit = 8;

// A window not managed (not mapped yet) is configured as it asks, item by item in the order that
// the mask counts them.
void passOn(xcb_connection_t* connection, const xcb_configure_request_event_t& request) {
    // The values must follow the order of the mask's bits; for example, a mask of X | HEIGHT sends
    // {x, height}.
    std::vector<std::uint32_t> values;
    // The items are listed in the order of their bits, from X (1) up to STACK_MODE (64), which is
    // the order the server reads them.
    const std::array<std::pair<std::uint16_t, std::uint32_t>, 7> items{{
        {XCB_CONFIG_WINDOW_X, static_cast<std::uint32_t>(request.x)},
        {XCB_CONFIG_WINDOW_Y, static_cast<std::uint32_t>(request.y)},
        {XCB_CONFIG_WINDOW_WIDTH, request.width},
        {XCB_CONFIG_WINDOW_HEIGHT, request.height},
        {XCB_CONFIG_WINDOW_BORDER_WIDTH, request.border_width},
        {XCB_CONFIG_WINDOW_SIBLING, request.sibling},
        {XCB_CONFIG_WINDOW_STACK_MODE, request.stack_mode},
    }};
    for (const auto& [item, value] : items) {
        if ((request.value_mask & item) != 0)
            values.push_back(value);
    }
    // The mask is passed on as it came, so only the items that were asked for are changed.
    xcb_configure_window(connection, request.window, request.value_mask, values.data());
}

} // namespace

void Manager::onConfigureRequest(const xcb_configure_request_event_t& request) {
    ManagedWindow* window = find(request.window);
    // A window that is not managed gets exactly what it asks, with no frame or gravity to take
    // into account.
    if (!window) {
        passOn(m_connection, request);
        return;
    }
    // A managed window's border width is never taken from the request; it keeps the 0 set when it
    // was taken in.
    const auto asks = [&](std::uint16_t item) { return (request.value_mask & item) != 0; };
    const auto given = [&](std::uint16_t item, int value) {
        return asks(item) ? std::optional<int>(value) : std::nullopt;
    };
    // Items left out of the request stay as they are, and the point is read by the window's own
    // gravity.
    moveResize(*window,
               {given(XCB_CONFIG_WINDOW_X, request.x), given(XCB_CONFIG_WINDOW_Y, request.y),
                given(XCB_CONFIG_WINDOW_WIDTH, request.width),
                given(XCB_CONFIG_WINDOW_HEIGHT, request.height)},
               window->gravity);
    // A request that does not ask for stacking changes only the place and size.
    if (!asks(XCB_CONFIG_WINDOW_STACK_MODE))
        return;
    const ManagedWindow* sibling = nullptr;
    if (asks(XCB_CONFIG_WINDOW_SIBLING))
        sibling = find(request.sibling) ? find(request.sibling) : findByFrame(request.sibling);
    if (request.stack_mode == XCB_STACK_MODE_ABOVE) {
        // The raise is recorded before the quirk check, so a raise that is ignored is still
        // recorded.
        m_record.add({RequestKind::Raise, window->client});
        if (m_quirks.programRaisesIgnored)
            return;
        // With a sibling, a pinned window is not moved but is still restacked; without a sibling,
        // a full-screen window may, by quirk, go above its own transients.
        if (sibling && !window->pinnedBeneathOwner)
            m_order.placeNextTo(*window, *sibling, StackingOrder::Side::Above);
        else if (!sibling && window->fullScreen && m_quirks.fullScreenRaisedAboveTransients)
            raiseAboveOwnTransients(*window);
        else if (!sibling)
            raise(*window, Raise::WithTransients);
    } else if (request.stack_mode == XCB_STACK_MODE_BELOW && !window->pinnedBeneathOwner) {
        if (sibling)
            m_order.placeNextTo(*window, *sibling, StackingOrder::Side::Below);
        else
            m_order.lower(*window);
    }
    restack();
}

void Manager::moveResize(ManagedWindow& window, const Asked& asked, std::uint32_t gravity) {
    // A full-screen window keeps covering the screen; what it asks is where it goes after.
    const FrameExtents extents = window.panel ? FrameExtents{} : titledFrame;
    const QRect now = window.fullScreen ? window.normalRect : window.rect;
    // The current point is read by the gravity, so left-out coordinates keep their place: asking
    // only for width 300 on a window at 100,50 keeps 100,50 under NorthWest.
    const QPoint point = askedPointOf(now, gravity, extents);
    const QRect inside = insideFor(
        {asked.x.value_or(point.x()), asked.y.value_or(point.y())},
        {asked.width.value_or(now.width()), asked.height.value_or(now.height())}, gravity, extents);
    if (!window.fullScreen) {
        placeInside(window, inside);
        return;
    }
    // The new rectangle only replaces the one kept for when full screen ends.
    window.normalRect = inside;
    // ICCCM 4.1.5: a request that moves nothing is answered all the same.
    tellWhereItLies(window);
}

void Manager::onClientMessage(const xcb_client_message_event_t& message) {
    // Only format 32 fills data32, which is all that this handler reads.
    if (message.format != 32)
        return;
    const auto& data = message.data.data32;
    ManagedWindow* window = find(message.window);
    if (message.type == m_atoms.state) {
        onStateMessage(window, message);
    } else if (message.type == m_atoms.activeWindow) {
        // The source in data[0] is recorded, even for windows that are not managed or requests
        // that are turned down.
        m_record.add({RequestKind::Activation, message.window, data[0]});
        // data[1] is the request's timestamp.
        if (!window || isOlderThanTheLastClick(data[0], data[1]))
            return;
        if (m_quirks.mappedOrActivatedAboveTransients)
            raiseAboveOwnTransients(*window);
        else
            raise(*window, Raise::WithTransients);
        focus(*window);
    } else if (message.type == m_atoms.restackWindow) {
        m_record.add({RequestKind::Restack, message.window, data[0]});
        if (window && !m_quirks.restacksIgnored)
            onRestackMessage(*window, message);
    } else if (message.type == m_atoms.moveResizeWindow && window) {
        // Values are read as signed, so a negative x or y is kept as a place off the left or top
        // edge.
        const auto given = [&](int bit, std::uint32_t value) {
            return (data[0] & (1U << (firstGivenBit + bit))) != 0
                       ? std::optional<int>(static_cast<std::int32_t>(value))
                       : std::nullopt;
        };
        const std::uint32_t gravity = data[0] & gravityBits;
        moveResize(*window,
                   {given(0, data[1]), given(1, data[2]), given(2, data[3]), given(3, data[4])},
                   gravity != 0 ? gravity : window->gravity);
    }
}

bool Manager::isOlderThanTheLastClick(std::uint32_t source, xcb_timestamp_t time) const {
    // The server's time runs round: the difference says which came first.
    constexpr std::uint32_t fromAProgram = 1;
    // A request is older only when it comes from a program and both times are known; for example,
    // a click at 100 and a request at 90 give -10, so it is turned down, and the same holds across
    // wraparound.
    return source == fromAProgram && time != XCB_CURRENT_TIME &&
           m_lastClickTime != XCB_CURRENT_TIME &&
           static_cast<std::int32_t>(time - m_lastClickTime) < 0;
}

void Manager::onStateMessage(ManagedWindow* window, const xcb_client_message_event_t& message) {
    const auto& data = message.data.data32;
    const std::uint32_t action = data[0];
    for (const xcb_atom_t state : {data[1], data[2]}) {
        // The second property is often XCB_NONE when a message changes only one.
        if (state == XCB_NONE)
            continue;
        const bool isFullScreen = state == m_atoms.stateFullScreen;
        const bool has = window && (isFullScreen ? window->fullScreen : window->hasState(state));
        // Toggle turns on what is off; for example, toggling a window that is not full screen
        // gives on = true.
        const bool on = action == addState || (action == toggleState && !has);
        if (action != removeState && action != addState && action != toggleState)
            continue;
        if (isFullScreen) {
            // Full-screen requests are recorded even for windows that are not managed, with the
            // source from data[3].
            m_record.add({on ? RequestKind::FullScreenAdd : RequestKind::FullScreenRemove,
                          message.window, data[3]});
            // Removing is always heeded; adding depends on the quirk.
            if (window && (!on || heedsFullScreen(*window, data[3])))
                setFullScreen(*window, on);
            // This records whether the last request removed full screen, which HeededAfterARemove
            // reads; it is set even when the request was turned down.
            if (window)
                window->fullScreenRemoved = !on;
            continue;
        }
        // Other states are only kept and written back; adding a state already there, or removing
        // one that is absent, changes nothing.
        if (!window || on == has)
            continue;
        if (on)
            window->states.push_back(state);
        else
            std::erase(window->states, state);
        writeStates(*window);
        // A state such as above can change the window's layer, so it is restacked.
        restack();
    }
}

bool Manager::heedsFullScreen(const ManagedWindow& window, std::uint32_t source) const {
    constexpr std::uint32_t unsaid = 0;
    switch (m_quirks.fullScreenRequests) {
    case FullScreenRequests::Heeded:
        return true;
    case FullScreenRequests::HeededWhenTheySayWhoAsks:
        return source != unsaid;
    case FullScreenRequests::HeededAfterARemove:
        return window.fullScreenRemoved;
    case FullScreenRequests::TurnedDown:
        return false;
    }
    // Reached only by a value outside the enum, which is heeded.
    return true;
}

void Manager::onRestackMessage(ManagedWindow& window, const xcb_client_message_event_t& message) {
    // A pinned window ignores restack messages and stays just beneath its owner.
    if (window.pinnedBeneathOwner)
        return;
    const auto& data = message.data.data32;
    const xcb_window_t siblingId = data[1];
    const std::uint32_t detail = data[2];
    const ManagedWindow* sibling = find(siblingId) ? find(siblingId) : findByFrame(siblingId);
    // Every detail other than Below is taken as Above.
    const auto side =
        detail == XCB_STACK_MODE_BELOW ? StackingOrder::Side::Below : StackingOrder::Side::Above;
    if (sibling)
        m_order.placeNextTo(window, *sibling, side);
    else if (side == StackingOrder::Side::Below)
        m_order.lower(window);
    else
        m_order.raise(window, [](const ManagedWindow&) { return false; });
    restack();
}

void Manager::onPropertyNotify(const xcb_property_notify_event_t& event) {
    // Every property change carries the server's time, including those on the manager's own
    // window, which is not managed.
    m_lastTime = event.time;
    ManagedWindow* window = find(event.window);
    if (!window)
        return;
    if (event.atom == XCB_ATOM_WM_TRANSIENT_FOR)
        onTransientChange(*window, event.state == XCB_PROPERTY_DELETE);
    else if (event.atom == XCB_ATOM_WM_HINTS || event.atom == XCB_ATOM_WM_NORMAL_HINTS ||
             event.atom == m_atoms.wmProtocols)
        readHints(*window);
}

void Manager::onTransientChange(ManagedWindow& window, bool deleted) {
    m_record.add(
        {deleted ? RequestKind::TransientDeleted : RequestKind::TransientSet, window.client});
    if (deleted) {
        window.owner = XCB_NONE;
        // transientWithdrawn remembers the deletion, so a later WM_TRANSIENT_FOR can unpin the
        // window under the UntilAnnouncedAnew quirk.
        window.transientWithdrawn = true;
        restack();
        return;
    }
    const std::vector<std::uint32_t> named =
        readList(m_connection, window.client, XCB_ATOM_WM_TRANSIENT_FOR);
    window.owner = named.empty() ? XCB_NONE : named.front();
    // Under any other quirk a pinned window stays pinned when it names an owner anew.
    if (window.transientWithdrawn && m_quirks.beneathOwner == BeneathOwner::UntilAnnouncedAnew)
        window.pinnedBeneathOwner = false;
    window.transientWithdrawn = false;
    // Its owner read anew, a window beneath it goes above it, as at its map.
    const ManagedWindow* owner = find(window.owner);
    if (owner && m_order.isAbove(*owner, window))
        raise(window, Raise::WithTransients);
    else
        restack();
}

void Manager::onButtonPress(const xcb_button_press_event_t& press) {
    m_lastTime = press.time;
    // The click time is what older activation requests are compared against.
    m_lastClickTime = press.time;
    if (ManagedWindow* window = findByFrame(press.event)) {
        // Inside the frame but not inside the window: on its title bar or border.
        const bool onTheFrame = press.child != window->client;
        const bool raises = !(onTheFrame && m_quirks.titleBarClickActivatesOnly);
        if (raises && window->fullScreen && m_quirks.fullScreenRaisedAboveTransients)
            raiseAboveOwnTransients(*window);
        else if (raises)
            raise(*window, Raise::WithTransients);
        focus(*window);
    }
    // Thaws the pointer frozen by the synchronous grab in makeFrame and lets the click go on to
    // the window; it is sent for every press, even one on a frame no longer managed.
    xcb_allow_events(m_connection, XCB_ALLOW_REPLAY_POINTER, press.time);
}

} // namespace scripted_wm
