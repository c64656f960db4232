/*
 * Builds a closed outline from the stored segments: segments that meet end to start share one
 * subpath, and each break closes the current subpath and starts another.
 */
#include "framework/FigureShape.h"

#include <QPainterPath>

namespace framework {

void FigureShape::addLine(double x1, double y1, double x2, double y2) {
    m_segments.emplace_back(x1, y1, x2, y2);
}

QPainterPath FigureShape::outline() const {
    QPainterPath path;
    for (const QLineF& segment : m_segments) {
        // Segments (0,0)-(5,0) and (5,0)-(5,5) join; a next one starting at (9,9) closes that
        // part.
        if (path.elementCount() == 0 || path.currentPosition() != segment.p1()) {
            if (path.elementCount() > 0)
                path.closeSubpath();
            path.moveTo(segment.p1());
        }
        path.lineTo(segment.p2());
    }
    if (path.elementCount() > 0)
        path.closeSubpath();
    return path;
}

} // namespace framework
