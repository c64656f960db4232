#include "framework/placing/ScreenFit.h"

#include <QtMath>

#include <algorithm>

namespace framework {
namespace {

// The start along one axis at which a span of length stays inside [areaStart, areaStart + room),
// moved from start only as far as it must; the area's start when the span is longer than room.
int keepInside(int start, int length, int areaStart, int room) {
    return std::max(areaStart, std::min(start, areaStart + room - length));
}

} // namespace

ScreenFit fitIntoArea(const QRect& area, const QMargins& frame, const QSize& wanted,
                      const QPoint& framePosition, int scrollBarExtent) {
    const QSize room = area.size().shrunkBy(frame).expandedTo(QSize(0, 0));
    ScreenFit fit{wanted, framePosition, false};
    const bool tooWide = wanted.width() > room.width();
    const bool tooTall = wanted.height() > room.height();
    if (tooWide || tooTall) {
        fit.scrolls = true;
        // A scroll bar along one side takes room across the other.
        if (tooTall)
            fit.clientSize.rwidth() += scrollBarExtent;
        if (tooWide)
            fit.clientSize.rheight() += scrollBarExtent;
        fit.clientSize = fit.clientSize.boundedTo(room);
    }
    const QSize frameSize = fit.clientSize.grownBy(frame);
    fit.framePosition =
        QPoint(keepInside(framePosition.x(), frameSize.width(), area.left(), area.width()),
               keepInside(framePosition.y(), frameSize.height(), area.top(), area.height()));
    return fit;
}

QPoint centredIn(const QRect& area, const QSize& frameSize) {
    QRect frame(QPoint(0, 0), frameSize);
    frame.moveCenter(area.center());
    return frame.topLeft();
}

QPoint atRightEdgeOf(const QRect& screen, const QRect& area, const QSize& frameSize, int top) {
    return {area.x() + area.width() - frameSize.width(), screen.y() + top};
}

int wholePointsIn(int pixels, qreal pixelsPerPoint) {
    const int step = std::max(1, qRound(pixelsPerPoint));
    const auto shownPixels = [&](int points) {
        return (qRound(points * pixelsPerPoint) + step - 1) / step * step;
    };
    // Half a pixel or more rounds up; then at most a step less.
    int points = std::max(0, qCeil((pixels + 0.5) / pixelsPerPoint) - 1);
    while (points > 0 && shownPixels(points) > pixels)
        --points;
    return points;
}

} // namespace framework
