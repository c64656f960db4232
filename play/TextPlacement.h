#pragma once

#include <QPoint>

class QRect;
class QRectF;

// Where a text stands on the play window. The random draws and the clicks give its point; the
// text moves from there only as far as it must to be seen whole.
namespace play {

// The drawing point nearest to point at which box (a text's box around its drawing point, before
// the rotation), turned by rotationDegrees about the drawing point as the shape turns, lies inside
// area. On an axis where the turned box is larger than area, it is centred on area instead. A box
// without area leaves the point as it is: nothing of it shows.
QPoint keepInside(const QRectF& box, double rotationDegrees, QPoint point, const QRect& area);

} // namespace play
