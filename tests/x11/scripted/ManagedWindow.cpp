/*
 * Moves between the reference point a client asks for and where its inside lies, using ICCCM
 * gravity and the frame extents, and grows an inside into its frame rectangle. offsetOf is shared
 * by insideFor, which adds the offset, and askedPointOf, which subtracts it, so each undoes the
 * other.
 */
#include "scripted/ManagedWindow.h"

namespace scripted_wm {
namespace {

// How far the inside lies from the reference point that the gravity names, across and down.
QPoint offsetOf(std::uint32_t gravity, const FrameExtents& extents) {
    // North-west and any unlisted gravity keep these values, so the inside sits inside the frame's
    // corner.
    int across = extents.left;
    int down = extents.top;
    switch (gravity) {
    case XCB_GRAVITY_NORTH:
    case XCB_GRAVITY_CENTER:
    case XCB_GRAVITY_SOUTH:
        // With titledFrame this is (2 - 2) / 2 = 0.
        across = (extents.left - extents.right) / 2;
        break;
    case XCB_GRAVITY_NORTH_EAST:
    case XCB_GRAVITY_EAST:
    case XCB_GRAVITY_SOUTH_EAST:
        across = -extents.right;
        break;
    case XCB_GRAVITY_STATIC:
        across = 0;
        break;
    default:
        break;
    }
    switch (gravity) {
    case XCB_GRAVITY_WEST:
    case XCB_GRAVITY_CENTER:
    case XCB_GRAVITY_EAST:
        // With titledFrame this is (22 - 2) / 2 = 10.
        down = (extents.top - extents.bottom) / 2;
        break;
    case XCB_GRAVITY_SOUTH_WEST:
    case XCB_GRAVITY_SOUTH:
    case XCB_GRAVITY_SOUTH_EAST:
        down = -extents.bottom;
        break;
    case XCB_GRAVITY_STATIC:
        down = 0;
        break;
    default:
        break;
    }
    return {across, down};
}

} // namespace

QRect ManagedWindow::frameRect() const {
    const FrameExtents around = extents();
    // Example: a rect of (100,100) with size 200x150 and a titled frame gives (98,78) with size
    // 204x174.
    return rect.adjusted(-around.left, -around.top, around.right, around.bottom);
}

QRect insideFor(const QPoint& asked, const QSize& size, std::uint32_t gravity,
                const FrameExtents& extents) {
    return {asked + offsetOf(gravity, extents), size};
}

QPoint askedPointOf(const QRect& inside, std::uint32_t gravity, const FrameExtents& extents) {
    // Example: with north-west gravity and a titled frame, an inside at (102,122) was asked for at
    // (100,100).
    return inside.topLeft() - offsetOf(gravity, extents);
}

} // namespace scripted_wm
