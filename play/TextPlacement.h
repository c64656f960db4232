#pragma once

#include <QPoint>

#include <functional>

class QRect;
class QRectF;

// Where a text stands on the play window, and how large. The random draws and the clicks give
// its point; the text moves from there only as far as it must to be seen whole, and one too
// large for the window anywhere is drawn smaller.
namespace play {

// The box of a text around its drawing point, before the rotation, at a text size in points.
using BoxAtSize = std::function<QRectF(int points)>;

// The text size at which a text whose box boxAt measures, turned by rotationDegrees about its
// drawing point, can lie wholly inside area once keepInside has placed it: size itself where it
// can, else the largest whole size below it that can, and 1 where none can. Measures the box at
// size first and then as few other sizes as it can: one more, and the size above that one to
// prove it the largest, where the box grows in proportion to the size.
int fittingTextSize(int size, double rotationDegrees, const QRect& area, const BoxAtSize& boxAt);

// The drawing point nearest to point at which box (a text's box around its drawing point, before
// the rotation), turned by rotationDegrees about the drawing point as the shape turns, lies inside
// area. On an axis where the turned box is larger than area, it is centred on area instead. A box
// without area leaves the point as it is: nothing of it shows.
QPoint keepInside(const QRectF& box, double rotationDegrees, QPoint point, const QRect& area);

} // namespace play
