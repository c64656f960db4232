/*
 * Draws a picture at its own size around the drawing point, and frame() gives the one box that the
 * outline, the image and its border all share.
 */
#include "framework/PixmapShape.h"

#include <QPainter>
#include <QPainterPath>

namespace framework {

PixmapShape::PixmapShape(const Picture& picture) : m_picture(picture) {}

QPainterPath PixmapShape::outline() const {
    QPainterPath path;
    path.addRect(frame());
    return path;
}

QRectF PixmapShape::paint(QPainter& painter) const {
    const QRectF picture = frame();
    painter.drawImage(picture.topLeft(), m_picture.drawnImage());
    return picture.united(paintBorder(painter, outline()));
}

// Integer halving: a picture 5 pixels wide spans -2 to 3, and one 4 wide spans -2 to 2.
QRectF PixmapShape::frame() const {
    // Whole-pixel corners keep an upright picture sharp.
    return {static_cast<double>(-(m_picture.width() / 2)),
            static_cast<double>(-(m_picture.height() / 2)), static_cast<double>(m_picture.width()),
            static_cast<double>(m_picture.height())};
}

} // namespace framework
