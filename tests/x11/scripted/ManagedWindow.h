#pragma once

#include <QRect>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace scripted_wm {

// How far a frame reaches past the window's inside on each side.
struct FrameExtents {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

// A title bar above the inside, and a thin border around.
constexpr FrameExtents titledFrame{2, 2, 22, 2};

// A window that the manager took in as it was mapped, until it is unmapped or destroyed.
struct ManagedWindow {
    xcb_window_t client = XCB_NONE;
    // The manager's frame around it; none for a panel, which stands on its own.
    xcb_window_t frame = XCB_NONE;
    bool panel = false;
    // Where its inside lies on the root window, and where it lay before it went full screen.
    QRect rect;
    QRect normalRect;
    // Its _NET_WM_STATE as the manager holds it.
    std::vector<xcb_atom_t> states;
    bool fullScreen = false;
    // The window that its WM_TRANSIENT_FOR names.
    xcb_window_t owner = XCB_NONE;
    // Its input hint, and whether it asks for WM_TAKE_FOCUS.
    bool acceptsInput = true;
    bool takesFocusMessage = false;
    std::uint32_t gravity = XCB_GRAVITY_NORTH_WEST;
    // Kept directly beneath its owner (see BeneathOwner); its WM_TRANSIENT_FOR was deleted since.
    bool pinnedBeneathOwner = false;
    bool transientWithdrawn = false;
    // Panels stand above it although it is full screen (see Quirks).
    bool panelAbove = false;
    // A request to remove full screen came last (see FullScreenRequests::HeededAfterARemove).
    bool fullScreenRemoved = false;

    bool hasState(xcb_atom_t state) const {
        return std::find(states.begin(), states.end(), state) != states.end();
    }
    FrameExtents extents() const { return panel || fullScreen ? FrameExtents{} : titledFrame; }
    QRect frameRect() const;
};

// Where the inside of a window lies when it asks for its reference point at asked and for size,
// by its gravity, in a frame of extents (ICCCM 4.1.2.3): with the north-west gravity that most
// windows have, asked is the frame's top-left corner; with the static one, the inside's.
QRect insideFor(const QPoint& asked, const QSize& size, std::uint32_t gravity,
                const FrameExtents& extents);
// The reverse: the reference point at which a window whose inside lies at inside would ask to be.
QPoint askedPointOf(const QRect& inside, std::uint32_t gravity, const FrameExtents& extents);

} // namespace scripted_wm
