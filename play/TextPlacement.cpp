#include "play/TextPlacement.h"

#include <QRect>
#include <QRectF>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace play {
namespace {

// One axis: the box reaches from low to high around the point, the area from start to end.
int placeOnAxis(double low, double high, int point, double start, double end) {
    if (high - low > end - start)
        return static_cast<int>(std::lround((start + end - low - high) / 2));
    // Whole pixels, rounded inwards.
    const int first = static_cast<int>(std::ceil(start - low));
    const int last = static_cast<int>(std::floor(end - high));
    // It fits with less than a pixel to spare: that pixel goes over the far edge.
    if (first > last)
        return first;
    return std::clamp(point, first, last);
}

} // namespace

QPoint keepInside(const QRectF& box, double rotationDegrees, QPoint point, const QRect& area) {
    if (box.isEmpty())
        return point;
    const QRectF turned = QTransform().rotate(rotationDegrees).mapRect(box);
    const int x =
        placeOnAxis(turned.left(), turned.right(), point.x(), area.x(), area.x() + area.width());
    const int y =
        placeOnAxis(turned.top(), turned.bottom(), point.y(), area.y(), area.y() + area.height());
    return {x, y};
}

} // namespace play
