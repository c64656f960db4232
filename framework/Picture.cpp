/*
 * Holds a picture either as decoded pixels or as the encoded bytes of its file. open keeps the
 * bytes and takes the size and alpha flag from one trial decode. image() decodes the bytes again
 * on every call. The first drawPicture into such a picture decodes once and keeps pixels from then
 * on.
 */
#include "framework/Picture.h"

#include "framework/Exceptions.h"
#include "framework/FolderItem.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>

namespace framework {

Handle<Picture> Picture::open(const FolderItem& file) {
    if (!file.exists() || file.isDirectory())
        return nullptr;
    QFile source(file.path());
    if (!source.open(QIODevice::ReadOnly))
        return nullptr;
    QByteArray encoded = source.readAll();
    // The decoded image serves only for its size and alpha flag and is then dropped; the bytes
    // stay.
    const QImage decoded = decode(encoded);
    if (decoded.isNull())
        return nullptr;
    return Handle<Picture>(std::unique_ptr<Picture>(new Picture(std::move(encoded), decoded)));
}

Picture::Picture(QByteArray encoded, const QImage& decoded)
    : m_encoded(std::move(encoded)), m_size(decoded.size()),
      m_hasAlphaChannel(decoded.hasAlphaChannel()) {}

QImage Picture::decode(const QByteArray& encoded) {
    QBuffer buffer;
    buffer.setData(encoded);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer).read();
}

QImage Picture::image() const {
    // An opened picture has no pixels until it is drawn into, and any other picture has no bytes,
    // so one of the two holds the picture.
    return m_encoded.isEmpty() ? m_image : decode(m_encoded);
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
    m_size = m_image.size();
    m_hasAlphaChannel = true;
}

Picture::Picture(QImage image)
    : m_image(std::move(image)), m_size(m_image.size()),
      m_hasAlphaChannel(m_image.hasAlphaChannel()) {}

QImage Picture::drawnImage() const {
    // Only the value 1 turns white into transparency; any other value draws the image unchanged.
    if (m_transparent != 1)
        return image();
    // Unpremultiplied ARGB32 lets each pixel's colour be compared directly.
    QImage image = this->image().convertToFormat(QImage::Format_ARGB32);
    const QRgb white = qRgb(255, 255, 255);
    constexpr QRgb opaque = 0xff000000u;
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Or-ing in the alpha bits ignores alpha, so a pure white pixel of any opacity becomes
            // fully transparent.
            if ((line[x] | opaque) == white)
                line[x] = qRgba(0, 0, 0, 0);
        }
    }
    return image;
}

void Picture::drawPicture(const Picture& source, const QPoint& position) {
    // Decoding first gives an opened picture pixels to paint on, and clearing the bytes makes
    // image() return those pixels from now on.
    if (!m_encoded.isEmpty()) {
        m_image = decode(m_encoded);
        m_encoded.clear();
    }
    QPainter painter(&m_image);
    painter.drawImage(position, source.drawnImage());
}

} // namespace framework
