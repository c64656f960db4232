#include "framework/ArcShape.h"

#include <QPainterPath>

#include <algorithm>

namespace framework {

QPainterPath ArcShape::outline() const {
    constexpr double fullTurn = 360;
    const double sweep = std::clamp(m_arcAngle, -fullTurn, fullTurn);
    QPainterPath path;
    path.moveTo(0, 0);
    // Qt counts angles anticlockwise on the screen; ours run clockwise.
    path.arcTo(box(), -m_startAngle, -sweep);
    path.closeSubpath();
    return path;
}

} // namespace framework
