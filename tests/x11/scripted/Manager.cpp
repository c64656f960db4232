// How the manager takes the root window, takes windows in as they are mapped and frames them, lays
// them out, and lets them go.
#include "scripted/Manager.h"

#include "scripted/RequestRecord.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>
#include <utility>

namespace scripted_wm {
namespace {

// Replies from xcb are allocated with malloc and belong to the caller, so the holder frees them
// with std::free and not with delete.
struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
// A reply pointer that is freed when it goes out of scope, even on an early return.
template <class Reply> using ReplyOf = std::unique_ptr<Reply, FreeReply>;

// ICCCM's WM_STATE values, and the bits of WM_HINTS and WM_NORMAL_HINTS read here.
constexpr std::uint32_t withdrawnState = 0;
// ICCCM's NormalState; withdrawnState above is written on a window that is let go.
constexpr std::uint32_t normalState = 1;
// Bit 0 of WM_HINTS' flags (InputHint): it says whether item 1, the input field, is meaningful.
constexpr std::uint32_t inputHintFlag = 1;
// Bit 9 of WM_NORMAL_HINTS' flags (PWinGravity): it says whether the win_gravity item is set.
constexpr std::uint32_t gravityHintFlag = 1 << 9;
// win_gravity is the 18th 32-bit item of WM_SIZE_HINTS, after flags, x, y, width, height, min,
// max, increments, two aspects and base size.
constexpr std::size_t gravityHintItem = 17;
// The frames' colour, a dark grey, on the 24-bit screens the tests run on.
constexpr std::uint32_t frameColour = 0x5a5a5a;

// Answers the round trip once the server has taken in every request sent before it.
void roundTrip(xcb_connection_t* connection) {
    // GetInputFocus is used only for its reply, which comes after the server has handled every
    // earlier request, so the caller can go on knowing they took effect; the reply itself is freed
    // unread.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

} // namespace

// The connection is borrowed and the record is shared; start() must be called before events are
// handled.
Manager::Manager(xcb_connection_t* connection, RequestRecord& record)
    : m_connection(connection), m_record(record) {}

bool Manager::start() {
    // Only the first screen is managed, and it is taken as a rectangle at the origin.
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    m_root = screen->root;
    m_screen = QRect(0, 0, screen->width_in_pixels, screen->height_in_pixels);
    const std::uint32_t redirect =
        XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    // Only one client at a time may select SubstructureRedirect on the root window, so the checked
    // request fails (BadAccess) when another window manager runs; nothing has been announced yet
    // at that point.
    if (xcb_generic_error_t* error = xcb_request_check(
            m_connection, xcb_change_window_attributes_checked(m_connection, m_root,
                                                               XCB_CW_EVENT_MASK, &redirect))) {
        std::free(error);
        return false;
    }
    // The atoms are interned only once the root window is held, since everything below writes
    // them.
    m_atoms = Atoms::intern(m_connection);
    m_own = xcb_generate_id(m_connection);
    // Its property changes tell it the server's time.
    const std::uint32_t ownValues[] = {1, XCB_EVENT_MASK_PROPERTY_CHANGE};
    // The 1x1 input-only window sits at -1,-1, off the screen, and is never mapped.
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_own, m_root, -1, -1, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                      XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, ownValues);
    constexpr char name[] = "scripted";
    // sizeof(name) - 1 leaves out the terminating NUL, so the property holds only the visible
    // characters.
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_own, m_atoms.name,
                        m_atoms.utf8String, 8, sizeof(name) - 1, name);
    // The supporting window names itself, as EWMH asks, so a reader can tell a stale root property
    // from a live manager.
    writeList(m_connection, m_own, m_atoms.supportingCheck, XCB_ATOM_WINDOW, {m_own});
    xcb_set_selection_owner(m_connection, m_own, m_atoms.wmScreenSelection, XCB_CURRENT_TIME);
    writeList(m_connection, m_root, m_atoms.supported, XCB_ATOM_ATOM, m_atoms.supportedList());
    writeList(m_connection, m_root, m_atoms.activeWindow, XCB_ATOM_WINDOW, {XCB_NONE});
    writeClientList();
    // Announced last, once all that it announces is there.
    writeList(m_connection, m_root, m_atoms.supportingCheck, XCB_ATOM_WINDOW, {m_own});
    // Waits until the server has taken in all of the above, so a test that goes on after start()
    // sees every property.
    roundTrip(m_connection);
    return true;
}

void Manager::stop() {
    // No longer redirected, so that the windows handed back stay mapped.
    const std::uint32_t nothing = 0;
    // Root events stop first, so the reparenting and destroying below bring no requests or
    // notifications back to this manager.
    xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &nothing);
    for (const auto& window : m_windows) {
        // The client's own events are dropped as well, so nothing more arrives about windows that
        // are no longer managed.
        xcb_change_window_attributes(m_connection, window->client, XCB_CW_EVENT_MASK, &nothing);
        // Panels have no frame: they are already children of the root and stay where they are.
        if (window->frame == XCB_NONE)
            continue;
        // Where its inside lies, and without the frame that no longer is.
        xcb_reparent_window(m_connection, window->client, m_root,
                            static_cast<std::int16_t>(window->rect.x()),
                            static_cast<std::int16_t>(window->rect.y()));
        // Once the client is back on the root window it need not be saved when this connection
        // closes.
        xcb_change_save_set(m_connection, XCB_SET_MODE_DELETE, window->client);
        xcb_delete_property(m_connection, window->client, m_atoms.frameExtents);
        // Destroying the frame last is safe, because the client has already been moved out of it.
        xcb_destroy_window(m_connection, window->frame);
    }
    // Both the stacking order and the window list start empty again, as they were before start().
    m_order = StackingOrder();
    m_windows.clear();
    for (const xcb_atom_t property :
         {m_atoms.supportingCheck, m_atoms.supported, m_atoms.clientList,
          m_atoms.clientListStacking, m_atoms.activeWindow})
        xcb_delete_property(m_connection, m_root, property);
    xcb_destroy_window(m_connection, m_own);
    // As in start(), stop() returns only once the server has handled every request sent.
    roundTrip(m_connection);
}

void Manager::handle(const xcb_generic_event_t& event) {
    // Every event counts as activity, including the ones that are ignored below.
    m_record.noteActivity();
    // The server marks the events that a client sent with the top bit.
    constexpr std::uint8_t sentByAClient = 0x80;
    switch (event.response_type & ~sentByAClient) {
    case XCB_MAP_REQUEST: {
        // The request is recorded even when the window is already managed and nothing else
        // happens.
        const auto& request = reinterpret_cast<const xcb_map_request_event_t&>(event);
        m_record.add({RequestKind::Map, request.window});
        // A MapRequest for a window that is already managed is not taken in a second time.
        if (!find(request.window))
            manage(request.window);
        break;
    }
    // The second UnmapNotify finds nothing, because the first one has already unmanaged the
    // window.
    case XCB_UNMAP_NOTIFY:
        // The client's own, and the one that ICCCM has it send to the root window after.
        if (const ManagedWindow* window =
                find(reinterpret_cast<const xcb_unmap_notify_event_t&>(event).window))
            unmanage(*window, false);
        break;
    case XCB_DESTROY_NOTIFY:
        // destroyed = true tells unmanage to send nothing to the client, which no longer exists.
        if (const ManagedWindow* window =
                find(reinterpret_cast<const xcb_destroy_notify_event_t&>(event).window))
            unmanage(*window, true);
        break;
    case XCB_CONFIGURE_REQUEST:
        onConfigureRequest(reinterpret_cast<const xcb_configure_request_event_t&>(event));
        break;
    case XCB_CLIENT_MESSAGE:
        onClientMessage(reinterpret_cast<const xcb_client_message_event_t&>(event));
        break;
    case XCB_PROPERTY_NOTIFY:
        onPropertyNotify(reinterpret_cast<const xcb_property_notify_event_t&>(event));
        break;
    case XCB_BUTTON_PRESS:
        onButtonPress(reinterpret_cast<const xcb_button_press_event_t&>(event));
        break;
    case XCB_FOCUS_IN:
    case XCB_FOCUS_OUT:
        // Focus is read back from the server rather than taken from the event, so the two always
        // agree.
        readFocus();
        break;
    default:
        // Errors too: a request about a window that has gone meanwhile fails, and changes nothing.
        break;
    }
}

void Manager::manage(xcb_window_t client) {
    // Both requests are sent before either reply is awaited; a window that has gone already yields
    // a null reply, and it is skipped.
    const ReplyOf<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
        m_connection, xcb_get_window_attributes(m_connection, client), nullptr));
    const ReplyOf<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, client), nullptr));
    if (!attributes || !geometry)
        return;
    // An override-redirect window manages itself: it is mapped as asked and is never framed or
    // listed.
    if (attributes->override_redirect) {
        xcb_map_window(m_connection, client);
        return;
    }
    // The window lives on the heap, so the reference below stays valid after the unique_ptr moves
    // into m_windows.
    auto taken = std::make_unique<ManagedWindow>();
    ManagedWindow& window = *taken;
    window.client = client;
    // The hints must be read first: the gravity they give decides the inside rectangle below.
    readHints(window);
    readKindAndStates(window);
    const QPoint asked(geometry->x, geometry->y);
    const QSize size(geometry->width, geometry->height);
    window.normalRect =
        window.panel ? QRect(asked, size) : insideFor(asked, size, window.gravity, titledFrame);
    // A full-screen window covers the screen, and normalRect keeps where it goes once full screen
    // ends.
    window.rect = window.fullScreen ? m_screen : window.normalRect;
    // _NET_FRAME_EXTENTS is on the window before it is mapped, so the program can read it at once.
    writeFrameExtents(window);
    if (!window.panel)
        makeFrame(window);
    const std::uint32_t watched = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_FOCUS_CHANGE;
    xcb_change_window_attributes(m_connection, client, XCB_CW_EVENT_MASK, &watched);
    const std::uint32_t noBorder = 0;
    // The client's own border is taken away, since the frame surrounds it instead.
    xcb_configure_window(m_connection, client, XCB_CONFIG_WINDOW_BORDER_WIDTH, &noBorder);
    m_windows.push_back(std::move(taken));
    m_order.add(window);
    // Called only after the window is listed, so its first synthetic ConfigureNotify goes out with
    // the window managed.
    placeInside(window, window.rect);
    writeList(m_connection, client, m_atoms.wmState, m_atoms.wmState, {normalState, XCB_NONE});
    // The flush sends everything so far before the pause, so the server holds a framed, unmapped
    // window during the delay.
    if (m_quirks.mapsAfterTakingInMs > 0) {
        xcb_flush(m_connection);
        std::this_thread::sleep_for(std::chrono::milliseconds(m_quirks.mapsAfterTakingInMs));
    }
    // The client is mapped before its frame, so the frame first appears with its contents already
    // inside.
    xcb_map_window(m_connection, client);
    if (m_quirks.mappedOrActivatedAboveTransients)
        raiseAboveOwnTransients(window);
    else
        raise(window, Raise::WithTransients);
    // Panels have no frame to map.
    if (window.frame != XCB_NONE)
        xcb_map_window(m_connection, window.frame);
    writeClientList();
    const std::vector<std::uint32_t> userTime = readList(m_connection, client, m_atoms.userTime);
    // A _NET_WM_USER_TIME of 0 asks for the window to be shown without being activated; a missing
    // property does not count as that request.
    const bool showsWithoutActivating = !userTime.empty() && userTime.front() == 0;
    if (!window.panel && !showsWithoutActivating)
        focus(window);
}

void Manager::readKindAndStates(ManagedWindow& window) {
    const std::vector<std::uint32_t> owner =
        readList(m_connection, window.client, XCB_ATOM_WM_TRANSIENT_FOR);
    // The owner is only the first item of WM_TRANSIENT_FOR, or none when the property is absent.
    window.owner = owner.empty() ? XCB_NONE : owner.front();
    // A window is pinned only when its owner is already managed; find(XCB_NONE) gives null, so a
    // window without an owner is never pinned.
    window.pinnedBeneathOwner = m_quirks.beneathOwner != BeneathOwner::Never && find(window.owner);
    const std::vector<std::uint32_t> kinds =
        readList(m_connection, window.client, m_atoms.windowType);
    // A window is a panel when any item of its _NET_WM_WINDOW_TYPE is the dock type.
    window.panel = std::find(kinds.begin(), kinds.end(), m_atoms.windowTypeDock) != kinds.end();
    const std::vector<std::uint32_t> states = readList(m_connection, window.client, m_atoms.state);
    window.states.assign(states.begin(), states.end());
    window.fullScreen = window.hasState(m_atoms.stateFullScreen);
    // insert() reports false for a window seen before, so the first map counts as new and each
    // later map counts as mapped again.
    const bool mappedAgain = !m_mappedBefore.insert(window.client).second;
    // When the quirk applies, the full-screen state is dropped and written back, so the program
    // reads that it did not take effect.
    if (window.fullScreen && mappedAgain && use(m_quirks.fullScreenDroppedAtMapAgain)) {
        window.fullScreen = false;
        std::erase(window.states, m_atoms.stateFullScreen);
        writeStates(window);
    }
}

void Manager::makeFrame(ManagedWindow& window) {
    // The frame's size comes from frameRect(), so window.rect and the window's kind must be set
    // before this call.
    window.frame = xcb_generate_id(m_connection);
    const QRect frame = window.frameRect();
    // Values go in mask-bit order: background pixel, then the event mask, which lets the manager
    // see the client's requests inside the frame.
    const std::uint32_t frameValues[] = {frameColour, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT |
                                                          XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY};
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window.frame, m_root,
                      static_cast<std::int16_t>(frame.x()), static_cast<std::int16_t>(frame.y()),
                      static_cast<std::uint16_t>(frame.width()),
                      static_cast<std::uint16_t>(frame.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, frameValues);
    // The client is in the save set, so it returns to the root window instead of being destroyed
    // if this connection closes while it is framed.
    xcb_change_save_set(m_connection, XCB_SET_MODE_INSERT, window.client);
    const FrameExtents extents = window.extents();
    xcb_reparent_window(m_connection, window.client, window.frame,
                        static_cast<std::int16_t>(extents.left),
                        static_cast<std::int16_t>(extents.top));
    // Clicks anywhere on the frame, the title bar and the inside alike, come here first, and go on
    // to the window once taken in (ReplayPointer).
    xcb_grab_button(m_connection, 0, window.frame, XCB_EVENT_MASK_BUTTON_PRESS, XCB_GRAB_MODE_SYNC,
                    XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, XCB_BUTTON_INDEX_ANY,
                    XCB_MOD_MASK_ANY);
}

void Manager::readHints(ManagedWindow& window) {
    const std::vector<std::uint32_t> hints =
        readList(m_connection, window.client, XCB_ATOM_WM_HINTS);
    // A window accepts input unless WM_HINTS sets InputHint with an input field of 0; for example,
    // {1, 0} gives false, while {0, 0} or no hints at all give true.
    window.acceptsInput = hints.size() < 2 || (hints[0] & inputHintFlag) == 0 || hints[1] != 0;
    const std::vector<std::uint32_t> protocols =
        readList(m_connection, window.client, m_atoms.wmProtocols);
    window.takesFocusMessage =
        std::find(protocols.begin(), protocols.end(), m_atoms.wmTakeFocus) != protocols.end();
    const std::vector<std::uint32_t> sizes =
        readList(m_connection, window.client, XCB_ATOM_WM_NORMAL_HINTS);
    // NorthWest is the ICCCM default when the property is too short or the gravity flag is clear.
    window.gravity = sizes.size() > gravityHintItem && (sizes[0] & gravityHintFlag) != 0
                         ? sizes[gravityHintItem]
                         : std::uint32_t{XCB_GRAVITY_NORTH_WEST};
}

void Manager::unmanage(const ManagedWindow& window, bool destroyed) {
    // The client is copied, because window lives in m_windows and is freed by the erase_if below.
    const xcb_window_t client = window.client;
    // A destroyed window takes no more requests, so the properties and reparenting it would need
    // are skipped.
    if (!destroyed) {
        const std::uint32_t nothing = 0;
        xcb_change_window_attributes(m_connection, client, XCB_CW_EVENT_MASK, &nothing);
        // Where it asks to be by its gravity, so that mapped again it comes back where it was.
        const QPoint place = askedPointOf(window.rect, window.gravity, window.extents());
        if (window.frame != XCB_NONE) {
            xcb_reparent_window(m_connection, client, m_root, static_cast<std::int16_t>(place.x()),
                                static_cast<std::int16_t>(place.y()));
            xcb_change_save_set(m_connection, XCB_SET_MODE_DELETE, client);
        }
        // WM_STATE set to Withdrawn tells the program and pagers that the window was let go.
        writeList(m_connection, client, m_atoms.wmState, m_atoms.wmState,
                  {withdrawnState, XCB_NONE});
    }
    if (window.frame != XCB_NONE)
        xcb_destroy_window(m_connection, window.frame);
    // The window leaves the stacking order before it is freed, while the reference is still valid.
    m_order.remove(window);
    std::erase_if(m_windows, [client](const auto& managed) { return managed->client == client; });
    writeClientList();
    // When the window that had the keyboard goes, focus moves to the top window still left.
    if (m_focused == client) {
        m_focused = XCB_NONE;
        focusTopmost();
    }
    // The restack runs last, once the window is out of both the order and the list.
    restack();
}

void Manager::placeInside(ManagedWindow& window, const QRect& inside) {
    // The rectangle is stored first, because frameRect() and the synthetic notice both read it.
    window.rect = inside;
    const QRect frame = window.frameRect();
    const FrameExtents extents = window.extents();
    const auto configure = [this](xcb_window_t target, const QRect& rect) {
        const std::uint32_t values[] = {
            static_cast<std::uint32_t>(rect.x()), static_cast<std::uint32_t>(rect.y()),
            static_cast<std::uint32_t>(rect.width()), static_cast<std::uint32_t>(rect.height())};
        xcb_configure_window(m_connection, target,
                             XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                                 XCB_CONFIG_WINDOW_HEIGHT,
                             values);
    };
    // A framed client is positioned relative to its frame: with a left extent of 2 and a top
    // extent of 20, it sits at 2,20 whatever the frame's place on the screen.
    if (window.frame != XCB_NONE) {
        configure(window.frame, frame);
        configure(window.client, QRect(QPoint(extents.left, extents.top), inside.size()));
    } else {
        configure(window.client, inside);
    }
    // The synthetic notice goes out every time, because a client moved with its frame gets no real
    // ConfigureNotify.
    tellWhereItLies(window);
}

void Manager::setFullScreen(ManagedWindow& window, bool on) {
    // A repeated request does nothing, so normalRect is not overwritten with the full-screen
    // rectangle.
    if (window.fullScreen == on)
        return;
    window.fullScreen = on;
    if (on) {
        // Only turning full screen on saves normalRect; turning it off returns to that saved
        // rectangle.
        window.normalRect = window.rect;
        // A full-screen window drops its place above the panels, and its stacking is worked out
        // again by restack() below.
        window.panelAbove = false;
        window.states.push_back(m_atoms.stateFullScreen);
    } else {
        std::erase(window.states, m_atoms.stateFullScreen);
    }
    writeStates(window);
    // The extents are written again because they depend on whether the window is full screen.
    writeFrameExtents(window);
    placeInside(window, on ? m_screen : window.normalRect);
    // Full screen changes the window's layer, so the whole order is sent again.
    restack();
}

void Manager::writeStates(const ManagedWindow& window) {
    // A window without states has none written: Qt takes a deleted _NET_WM_STATE for no change,
    // so that only the program's own reading of the server tells it that full screen went.
    if (window.states.empty()) {
        xcb_delete_property(m_connection, window.client, m_atoms.state);
        return;
    }
    writeList(m_connection, window.client, m_atoms.state, XCB_ATOM_ATOM,
              {window.states.begin(), window.states.end()});
}

void Manager::writeFrameExtents(const ManagedWindow& window) {
    const FrameExtents extents = window.extents();
    // EWMH puts the four extents in the order left, right, top, bottom.
    writeList(m_connection, window.client, m_atoms.frameExtents, XCB_ATOM_CARDINAL,
              {static_cast<std::uint32_t>(extents.left), static_cast<std::uint32_t>(extents.right),
               static_cast<std::uint32_t>(extents.top),
               static_cast<std::uint32_t>(extents.bottom)});
}

void Manager::writeClientList() {
    std::vector<std::uint32_t> clients;
    // The list follows m_windows, and so is in the order the windows were mapped.
    for (const auto& window : m_windows)
        clients.push_back(window->client);
    writeList(m_connection, m_root, m_atoms.clientList, XCB_ATOM_WINDOW, clients);
}

void Manager::tellWhereItLies(const ManagedWindow& window) {
    // ICCCM 4.2.3: in root coordinates, as a client inside a frame cannot learn them otherwise.
    xcb_configure_notify_event_t notice{};
    notice.response_type = XCB_CONFIGURE_NOTIFY;
    notice.event = window.client;
    notice.window = window.client;
    notice.above_sibling = XCB_NONE;
    notice.x = static_cast<std::int16_t>(window.rect.x());
    notice.y = static_cast<std::int16_t>(window.rect.y());
    notice.width = static_cast<std::uint16_t>(window.rect.width());
    notice.height = static_cast<std::uint16_t>(window.rect.height());
    // The event is sent to the client with StructureNotify as its mask; the server marks it as
    // sent by a client.
    xcb_send_event(m_connection, 0, window.client, XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&notice));
}

ManagedWindow* Manager::find(xcb_window_t client) const {
    const auto found =
        std::find_if(m_windows.begin(), m_windows.end(),
                     [client](const auto& window) { return window->client == client; });
    // XCB_NONE never matches, so a window without an owner finds no owner.
    return client == XCB_NONE || found == m_windows.end() ? nullptr : found->get();
}

ManagedWindow* Manager::findByFrame(xcb_window_t frame) const {
    const auto found = std::find_if(m_windows.begin(), m_windows.end(),
                                    [frame](const auto& window) { return window->frame == frame; });
    // XCB_NONE never matches, so a panel, whose frame is XCB_NONE, is never found by its frame.
    return frame == XCB_NONE || found == m_windows.end() ? nullptr : found->get();
}

std::optional<Manager::Clock::time_point> Manager::nextDue() const {
    if (m_putRightLater.empty())
        return std::nullopt;
    // The pairs compare by time first, so the smallest element is the entry due soonest.
    return std::min_element(m_putRightLater.begin(), m_putRightLater.end())->first;
}

bool Manager::runDue(Clock::time_point now) {
    std::vector<xcb_window_t> due;
    // An entry is due when its time is not after now; due entries are taken out and their windows
    // collected in list order.
    std::erase_if(m_putRightLater, [&](const auto& entry) {
        if (entry.first > now)
            return false;
        due.push_back(entry.second);
        return true;
    });
    putRight(due);
    // True when at least one window was due, even if it is no longer managed.
    return !due.empty();
}

void Manager::putRightNow() {
    // Both lists are emptied: the ones waiting for the test and the timed ones, which are not
    // waited for.
    std::vector<xcb_window_t> all = std::exchange(m_putRightWhenTold, {});
    for (const auto& [when, client] : std::exchange(m_putRightLater, {}))
        all.push_back(client);
    putRight(all);
    // Flushed, so the restacking reaches the server before the test goes on.
    xcb_flush(m_connection);
}

void Manager::putRight(const std::vector<xcb_window_t>& clients) {
    for (const xcb_window_t client : clients) {
        // A window unmanaged while it waited is skipped.
        if (ManagedWindow* window = find(client))
            raise(*window, Raise::WithTransients);
    }
}

} // namespace scripted_wm
