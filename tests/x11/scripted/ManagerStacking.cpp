// How the manager stacks the windows it manages, and which of them has the keyboard.
#include "scripted/Manager.h"

#include <algorithm>
#include <cstdlib>

namespace scripted_wm {
namespace {

// The layers, bottom to top: a full-screen window covers panels only while the keyboard is with
// it or one of its transients (EWMH's "focused windows having state _NET_WM_STATE_FULLSCREEN").
constexpr int normalLayer = 0;
constexpr int aboveLayer = 1;
constexpr int fullScreenLayer = 2;
// How far a chain of owners is followed: a ring of windows naming each other ends there.
constexpr int longestOwnerChain = 8;

// The window that has the keyboard on the server; none when that cannot be read.
xcb_window_t keyboardHolder(xcb_connection_t* connection) {
    xcb_get_input_focus_reply_t* reply =
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
    const xcb_window_t holder = reply ? reply->focus : XCB_NONE;
    std::free(reply);
    return holder;
}

} // namespace

int Manager::layerOf(const ManagedWindow& window, int depth) const {
    const ManagedWindow* owner = depth < longestOwnerChain ? find(window.owner) : nullptr;
    if (window.pinnedBeneathOwner && owner)
        return layerOf(*owner, depth + 1);
    int layer = window.panel || window.hasState(m_atoms.stateAbove) ? aboveLayer : normalLayer;
    if (window.fullScreen && !window.panelAbove && hasKeyboardWithin(window))
        layer = fullScreenLayer;
    // A transient stands with its owner, above it.
    return owner ? std::max(layer, layerOf(*owner, depth + 1)) : layer;
}

bool Manager::hasKeyboardWithin(const ManagedWindow& window) const {
    const ManagedWindow* holder = find(m_focused);
    for (int depth = 0; holder && depth < longestOwnerChain; ++depth) {
        if (holder == &window)
            return true;
        holder = find(holder->owner);
    }
    return false;
}

bool Manager::isTransientOf(const ManagedWindow& window, const ManagedWindow& owner) const {
    const ManagedWindow* above = find(window.owner);
    for (int depth = 0; above && depth < longestOwnerChain; ++depth) {
        if (above == &owner)
            return true;
        above = find(above->owner);
    }
    return false;
}

void Manager::raise(ManagedWindow& window, Raise how) {
    if (!window.pinnedBeneathOwner)
        m_order.raise(window, [&](const ManagedWindow& other) {
            return how == Raise::WithTransients && isTransientOf(other, window);
        });
    restack();
}

void Manager::raiseAboveOwnTransients(ManagedWindow& window) {
    raise(window, Raise::Alone);
    if (m_quirks.putsRightAfterMs > 0)
        m_putRightLater.emplace_back(
            Clock::now() + std::chrono::milliseconds(m_quirks.putsRightAfterMs), window.client);
    else
        m_putRightWhenTold.push_back(window.client);
}

void Manager::restack() {
    m_order.settle([this](const ManagedWindow& window) { return layerOf(window); },
                   [this](const ManagedWindow& window) -> const ManagedWindow* {
                       return window.pinnedBeneathOwner ? find(window.owner) : nullptr;
                   });
    std::vector<xcb_window_t> stacked;
    std::vector<std::uint32_t> clients;
    for (const ManagedWindow* window : m_order.bottomToTop()) {
        stacked.push_back(window->frame != XCB_NONE ? window->frame : window->client);
        clients.push_back(window->client);
    }
    if (stacked == m_stacked)
        return;
    // Each directly above the one beneath it: windows of other programs that no manager stacks
    // (menus, tooltips) stay where they are.
    for (std::size_t index = 1; index < stacked.size(); ++index) {
        const std::uint32_t values[] = {stacked[index - 1], XCB_STACK_MODE_ABOVE};
        xcb_configure_window(m_connection, stacked[index],
                             XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, values);
    }
    m_stacked = std::move(stacked);
    writeList(m_connection, m_root, m_atoms.clientListStacking, XCB_ATOM_WINDOW, clients);
}

void Manager::focus(const ManagedWindow& window) {
    // A window that asks for WM_TAKE_FOCUS hears of it whatever its input hint; one that takes no
    // input gets the keyboard only from itself (ICCCM 4.1.7).
    if (window.takesFocusMessage && m_lastTime != XCB_CURRENT_TIME) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window.client;
        message.type = m_atoms.wmProtocols;
        message.data.data32[0] = m_atoms.wmTakeFocus;
        message.data.data32[1] = m_lastTime;
        xcb_send_event(m_connection, 0, window.client, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&message));
    }
    if (!window.acceptsInput)
        return;
    // Given again, the keyboard would move nowhere, but the program would hear of it.
    if (keyboardHolder(m_connection) != window.client)
        xcb_set_input_focus(m_connection, XCB_INPUT_FOCUS_POINTER_ROOT, window.client,
                            XCB_CURRENT_TIME);
    setFocused(window.client);
}

void Manager::focusTopmost() {
    const std::vector<ManagedWindow*>& order = m_order.bottomToTop();
    for (auto window = order.rbegin(); window != order.rend(); ++window) {
        if (!(*window)->panel && (*window)->acceptsInput) {
            focus(**window);
            return;
        }
    }
    xcb_set_input_focus(m_connection, XCB_INPUT_FOCUS_POINTER_ROOT, XCB_INPUT_FOCUS_POINTER_ROOT,
                        XCB_CURRENT_TIME);
    setFocused(XCB_NONE);
}

void Manager::readFocus() {
    const xcb_window_t holder = keyboardHolder(m_connection);
    const ManagedWindow* window = find(holder);
    if (!window)
        window = findByFrame(holder);
    setFocused(window ? window->client : XCB_NONE);
}

void Manager::setFocused(xcb_window_t client) {
    if (client == m_focused)
        return;
    if (ManagedWindow* left = find(m_focused);
        left && left->fullScreen && m_quirks.panelOverFullScreenUntilEnteredAgain)
        left->panelAbove = true;
    m_focused = client;
    writeList(m_connection, m_root, m_atoms.activeWindow, XCB_ATOM_WINDOW, {client});
    restack();
}

} // namespace scripted_wm
