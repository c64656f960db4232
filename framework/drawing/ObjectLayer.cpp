#include "framework/drawing/ObjectLayer.h"

#include "framework/Exceptions.h"
#include "framework/Object2D.h"

#include <QPainter>

#include <cmath>
#include <cstdlib>

namespace framework {

ObjectLayer::ObjectLayer(const QSize& size, double devicePixelRatio)
    : m_size(size.expandedTo(QSize(1, 1))), m_image(makeImage(m_size, devicePixelRatio)) {}

QRect ObjectLayer::drawObject(const Object2D& shape, int x, int y) {
    QPainter painter(&m_image);
    const QRectF drawn = shape.draw(painter, QPointF(x, y));
    const QRect touched = drawn.toAlignedRect().intersected(QRect(QPoint(0, 0), m_size));
    m_inked |= touched;
    return touched;
}

void ObjectLayer::clear() {
    m_image.fill(Qt::transparent);
    m_inked = QRect();
}

void ObjectLayer::cover(const QSize& size, double devicePixelRatio) {
    const QSize wanted = size.expandedTo(m_size);
    const double ratio = devicePixelRatio > 0 ? devicePixelRatio : 1;
    if (wanted == m_size && ratio == this->devicePixelRatio())
        return;
    QImage larger = makeImage(wanted, ratio);
    QPainter painter(&larger);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Both images know their ratio, so the old one lands at its logical size.
    painter.drawImage(QPointF(0, 0), m_image);
    painter.end();
    m_image = std::move(larger);
    m_size = wanted;
}

QImage ObjectLayer::makeImage(const QSize& size, double devicePixelRatio) {
    const double ratio = devicePixelRatio > 0 ? devicePixelRatio : 1;
    const QSize pixels(static_cast<int>(std::ceil(size.width() * ratio)),
                       static_cast<int>(std::ceil(size.height() * ratio)));
    // Zeroed memory is already transparent, and the system hands out its pages only as they are
    // drawn on: a screen-sized layer costs no time and no memory at start-up.
    constexpr qsizetype bytesPerPixel = 4;
    const qsizetype bytesPerLine = qsizetype(pixels.width()) * bytesPerPixel;
    void* memory = std::calloc(static_cast<std::size_t>(bytesPerLine) * pixels.height(), 1);
    if (!memory)
        throw RuntimeException(QStringLiteral("no memory for a drawing layer of %1 by %2 pixels")
                                   .arg(pixels.width())
                                   .arg(pixels.height()));
    QImage image(static_cast<uchar*>(memory), pixels.width(), pixels.height(), bytesPerLine,
                 QImage::Format_ARGB32_Premultiplied, &std::free, memory);
    image.setDevicePixelRatio(ratio);
    return image;
}

} // namespace framework
