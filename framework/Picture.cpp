#include "framework/Picture.h"

#include "framework/Exceptions.h"
#include "framework/FolderItem.h"

#include <QImageReader>
#include <QPainter>

namespace framework {

Handle<Picture> Picture::open(const FolderItem& file) {
    if (!file.exists() || file.isDirectory())
        return nullptr;
    QImageReader reader(file.path());
    QImage image = reader.read();
    if (image.isNull())
        return nullptr;
    return makeHandle<Picture>(std::move(image));
}

Picture::Picture(int width, int height) {
    if (width < 1 || width > maxSide || height < 1 || height > maxSide)
        throw OutOfBoundsException(
            QStringLiteral("a picture cannot be %1 by %2 pixels").arg(width).arg(height));
    m_image = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
    if (m_image.isNull())
        throw RuntimeException(
            QStringLiteral("no memory for a picture of %1 by %2 pixels").arg(width).arg(height));
    m_image.fill(Qt::transparent);
}

Picture::Picture(QImage image) : m_image(std::move(image)) {}

QImage Picture::drawnImage() const {
    if (m_transparent != 1)
        return m_image;
    QImage image = m_image.convertToFormat(QImage::Format_ARGB32);
    const QRgb white = qRgb(255, 255, 255);
    constexpr QRgb opaque = 0xff000000u;
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if ((line[x] | opaque) == white)
                line[x] = qRgba(0, 0, 0, 0);
        }
    }
    return image;
}

void Picture::drawPicture(const Picture& source, const QPoint& position) {
    QPainter painter(&m_image);
    painter.drawImage(position, source.drawnImage());
}

} // namespace framework
