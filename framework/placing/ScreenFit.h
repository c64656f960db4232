#pragma once

#include <QMargins>
#include <QtGlobal>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace framework {

// Where a window goes so that it lies wholly inside a screen's available area, frame included.
struct ScreenFit {
    // The size inside the frame.
    QSize clientSize;
    // The frame's top-left corner.
    QPoint framePosition;
    // The content does not fit and scrolls: the client size has room for the scroll bars.
    bool scrolls = false;
};

// Fits a window whose content wants the client size wanted, in a frame of the given margins whose
// top-left corner is now at framePosition, into area. A window that fits keeps its size and moves
// only as far as it must; one that does not gets the room there is, less its frame, and gives its
// content scroll bars of scrollBarExtent pixels, one along each side that is too short. A frame
// that cannot fit at all starts at the area's top-left corner, so that its title bar and menus
// stay reachable.
ScreenFit fitIntoArea(const QRect& area, const QMargins& frame, const QSize& wanted,
                      const QPoint& framePosition, int scrollBarExtent);

// Where the top-left corner of a frame of frameSize goes: in the middle of area, a screen's
// available area; or against the area's right edge with the frame's top at top from the top of the
// screen that holds the area, whatever panels take of it.
QPoint centredIn(const QRect& area, const QSize& frameSize);
QPoint atRightEdgeOf(const QRect& screen, const QRect& area, const QSize& frameSize, int top);

// The most whole points that still fit into a length of pixels where Qt scales its points to
// pixelsPerPoint pixels: Qt rounds a window's size to the nearest pixel, and asks the window
// manager to size the window in steps of a point, rounded to whole pixels, which a window manager
// (mutter) rounds the size up to. None for a length of none or less.
int wholePointsIn(int pixels, qreal pixelsPerPoint);

} // namespace framework
