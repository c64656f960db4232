/*
 * Builds the rectangle's outline from box(): its size centred on the drawing point, with a
 * negative size clamped to 0.
 */
#include "framework/RectShape.h"

#include <QPainterPath>

#include <algorithm>

namespace framework {

QPainterPath RectShape::outline() const {
    QPainterPath path;
    path.addRect(box());
    return path;
}

QRectF RectShape::box() const {
    const double width = std::max(0.0, m_width);
    const double height = std::max(0.0, m_height);
    return {-width / 2, -height / 2, width, height};
}

} // namespace framework
