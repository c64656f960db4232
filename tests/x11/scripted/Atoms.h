#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <vector>

namespace scripted_wm {

// The atoms that the manager reads and writes, interned once on its connection; the ICCCM's
// predefined ones (WM_TRANSIENT_FOR, WM_HINTS, WM_NORMAL_HINTS) come from xcb itself.
struct Atoms {
    xcb_atom_t wmState = XCB_NONE;
    xcb_atom_t wmProtocols = XCB_NONE;
    xcb_atom_t wmTakeFocus = XCB_NONE;
    xcb_atom_t wmScreenSelection = XCB_NONE;
    xcb_atom_t utf8String = XCB_NONE;
    xcb_atom_t supported = XCB_NONE;
    xcb_atom_t supportingCheck = XCB_NONE;
    xcb_atom_t name = XCB_NONE;
    xcb_atom_t clientList = XCB_NONE;
    xcb_atom_t clientListStacking = XCB_NONE;
    xcb_atom_t activeWindow = XCB_NONE;
    xcb_atom_t state = XCB_NONE;
    xcb_atom_t stateFullScreen = XCB_NONE;
    xcb_atom_t stateAbove = XCB_NONE;
    xcb_atom_t restackWindow = XCB_NONE;
    xcb_atom_t frameExtents = XCB_NONE;
    xcb_atom_t moveResizeWindow = XCB_NONE;
    xcb_atom_t windowType = XCB_NONE;
    xcb_atom_t windowTypeDock = XCB_NONE;
    xcb_atom_t userTime = XCB_NONE;

    static Atoms intern(xcb_connection_t* connection);
    // What the manager announces that it does, in _NET_SUPPORTED.
    std::vector<std::uint32_t> supportedList() const;
};

// The 32-bit items of a window's property; empty when it lacks the property or has gone.
std::vector<std::uint32_t> readList(xcb_connection_t* connection, xcb_window_t window,
                                    xcb_atom_t property);
// Whether the window has the property at all, with any items.
bool hasProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property);
void writeList(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
               xcb_atom_t type, const std::vector<std::uint32_t>& items);

} // namespace scripted_wm
