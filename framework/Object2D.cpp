/*
 * Implements the drawing routine shared by the 2D shapes. draw sets up a translated and rotated
 * painter and lets the virtual paint draw at the origin. It then maps the painted area back into
 * the caller's coordinates. paint fills outline() and strokes it through paintBorder, and each
 * step reports the rectangle it touched.
 */
#include "framework/Object2D.h"

#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>

#include <algorithm>

namespace framework {
namespace {

// Antialiasing may tint the pixel row just outside the exact outline.
constexpr double antialiasMargin = 1;

QPen borderPen(const QColor& color, double width, double opacity) {
    QColor translucent = color;
    // The border setting scales the colour's own alpha after clamping to 0 to 100: a colour at
    // half alpha with border 50 ends at a quarter alpha.
    translucent.setAlphaF(
        static_cast<float>(color.alphaF() * std::clamp(opacity, 0.0, Object2D::opaqueBorder) /
                           Object2D::opaqueBorder));
    QPen pen(translucent, width);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

} // namespace

QRectF Object2D::draw(QPainter& painter, const QPointF& point) const {
    QTransform placement;
    placement.translate(point.x(), point.y());
    placement.rotate(m_rotation);

    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform |
                           QPainter::TextAntialiasing);
    // Combined with the painter's current transform, so a transform the caller already set still
    // applies.
    painter.setTransform(placement, true);
    const QRectF painted = paint(painter);
    painter.restore();

    if (painted.isEmpty())
        return {};
    // mapRect gives the bounding box of the rotated rectangle, which then grows by one pixel on
    // every side.
    return placement.mapRect(painted).adjusted(-antialiasMargin, -antialiasMargin, antialiasMargin,
                                               antialiasMargin);
}

QRectF Object2D::paint(QPainter& painter) const {
    const QPainterPath shape = outline();
    painter.fillPath(shape, m_fillColor);
    const QRectF border = paintBorder(painter, shape);
    // Control points bound every curve of the path, so this area may exceed the shape but never
    // falls short of it.
    return shape.isEmpty() ? border : shape.controlPointRect().united(border);
}

QRectF Object2D::paintBorder(QPainter& painter, const QPainterPath& outline) const {
    if (!hasBorder())
        return {};
    const QPen pen = borderPen(m_borderColor, m_borderWidth, m_border);
    painter.strokePath(outline, pen);
    // Measured from the stroke itself, so mitred corners that reach past half the pen width are
    // covered.
    return QPainterPathStroker(pen).createStroke(outline).controlPointRect();
}

bool Object2D::hasBorder() const {
    return m_border > 0 && m_borderWidth > 0 && m_borderColor.alpha() > 0;
}

} // namespace framework
