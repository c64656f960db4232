#include "play/TextPlacement.h"

#include <QRect>
#include <QRectF>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace play {
namespace {

// One axis: the box reaches from low to high around the point, the area from start to end. The
// first and last whole-pixel points at which the box lies inside, rounded inwards; first is past
// last where it cannot.
struct Span {
    int first;
    int last;
};

Span insideSpan(double low, double high, double start, double end) {
    return {static_cast<int>(std::ceil(start - low)), static_cast<int>(std::floor(end - high))};
}

int placeOnAxis(double low, double high, int point, double start, double end) {
    if (high - low > end - start)
        return static_cast<int>(std::lround((start + end - low - high) / 2));
    const Span span = insideSpan(low, high, start, end);
    // It fits with less than a pixel to spare: that pixel goes over the far edge.
    if (span.first > span.last)
        return span.first;
    return std::clamp(point, span.first, span.last);
}

bool fitsInside(const QRectF& turned, const QRect& area) {
    const Span across =
        insideSpan(turned.left(), turned.right(), area.x(), area.x() + area.width());
    const Span down = insideSpan(turned.top(), turned.bottom(), area.y(), area.y() + area.height());
    return across.first <= across.last && down.first <= down.last;
}

// How many times its size the turned box could have and still fit inside area; 1 for a box
// without area, none for an area without one.
double room(const QRectF& turned, const QRect& area) {
    if (turned.isEmpty())
        return 1;
    const double across = area.width() / turned.width();
    const double down = area.height() / turned.height();
    return std::max(0.0, std::min(across, down));
}

} // namespace

int fittingTextSize(int size, double rotationDegrees, const QRect& area, const BoxAtSize& boxAt) {
    const QTransform turn = QTransform().rotate(rotationDegrees);
    QRectF turned = turn.mapRect(boxAt(size));
    if (turned.isEmpty() || fitsInside(turned, area))
        return size;
    // A text's box grows almost in proportion to its size, but not quite: glyphs are hinted to
    // whole pixels and the ink reaches past the lines by its own amounts. So the proportion
    // gives a guess, and each guess measured narrows the sizes left between the largest known to
    // fit and the smallest known not to, until none is left.
    int fitting = 0;
    int tooLarge = size;
    int measured = size;
    while (tooLarge - fitting > 1) {
        const double proportional = std::floor(measured * room(turned, area));
        measured = static_cast<int>(std::clamp<double>(proportional, fitting + 1, tooLarge - 1));
        turned = turn.mapRect(boxAt(measured));
        if (turned.isEmpty() || fitsInside(turned, area))
            fitting = measured;
        else
            tooLarge = measured;
    }
    return std::max(fitting, 1);
}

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
