#pragma once

#include <QColor>
#include <QRectF>

class QPainter;
class QPainterPath;
class QPointF;

namespace framework {

// Base of the vector shapes that are drawn once at a point: the style every shape shares and
// the one drawing routine that places, turns and antialiases it. Shapes are values that the
// caller makes, styles, draws and drops.
//
// Angles are degrees, clockwise on the screen. The rotation turns the shape about its drawing
// point. A shape fills its outline with the fill colour and then strokes the outline with the
// border, centred on the outline, so a wide border reaches half its width outside the shape.
class Object2D {
public:
    static constexpr double opaqueBorder = 100;

    virtual ~Object2D() = default;

    QColor fillColor() const { return m_fillColor; }
    void setFillColor(const QColor& color) { m_fillColor = color; }
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor& color) { m_borderColor = color; }
    double borderWidth() const { return m_borderWidth; }
    void setBorderWidth(double width) { m_borderWidth = width; }
    // The opacity of the border, from 0 (no border, the default) to 100 (opaque); values outside
    // are taken as the nearer end.
    double border() const { return m_border; }
    void setBorder(double opacity) { m_border = opacity; }
    double rotation() const { return m_rotation; }
    void setRotation(double degrees) { m_rotation = degrees; }

    // Draws the shape with its drawing point at point, in the painter's coordinates, and answers
    // the area it may have changed there (antialiased edges included). Leaves the painter as it
    // found it.
    QRectF draw(QPainter& painter, const QPointF& point) const;

protected:
    Object2D() = default;
    Object2D(const Object2D&) = default;
    Object2D& operator=(const Object2D&) = default;

    // The outline around the drawing point (the origin), before the rotation.
    virtual QPainterPath outline() const = 0;
    // Paints the shape with its drawing point at the origin, unrotated, and answers the area it
    // painted there. By default it fills the outline, then strokes its border.
    virtual QRectF paint(QPainter& painter) const;
    // Strokes the border along outline, when the shape has one, and answers the area it painted.
    QRectF paintBorder(QPainter& painter, const QPainterPath& outline) const;
    bool hasBorder() const;

private:
    QColor m_fillColor = Qt::black;
    QColor m_borderColor = Qt::black;
    double m_borderWidth = 1;
    double m_border = 0;
    double m_rotation = 0;
};

} // namespace framework
