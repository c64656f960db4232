#pragma once

#include "framework/Handle.h"

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace framework {

class FolderItem;

// A picture in memory. Copies share their pixels until one of them is changed.
// With transparent() at 1, its white pixels are left out wherever the picture is drawn.
// A picture opened from a file keeps the file's bytes, a fraction of its pixels' size, and
// decodes them each time its pixels are asked for, until it is drawn into.
class Picture {
public:
    static constexpr int maxSide = 32767;

    // Nil when the file is missing or is no picture.
    static Handle<Picture> open(const FolderItem& file);

    // A new, fully transparent picture with an alpha channel. Throws OutOfBoundsException for a
    // width or height outside 1 to maxSide.
    Picture(int width, int height);
    explicit Picture(QImage image);

    int width() const { return m_size.width(); }
    int height() const { return m_size.height(); }
    QRect rect() const { return QRect(QPoint(0, 0), m_size); }
    bool hasAlphaChannel() const { return m_hasAlphaChannel; }
    int transparent() const { return m_transparent; }
    void setTransparent(int transparent) { m_transparent = transparent; }

    QImage image() const;
    // The image as drawing shows it, with the transparency setting applied.
    QImage drawnImage() const;
    // Draws source at its own size with its top-left corner at position.
    void drawPicture(const Picture& source, const QPoint& position);

private:
    Picture(QByteArray encoded, const QImage& decoded);
    static QImage decode(const QByteArray& encoded);

    // Either the pixels or the bytes of the file they come from.
    QImage m_image;
    QByteArray m_encoded;
    QSize m_size;
    bool m_hasAlphaChannel = false;
    int m_transparent = 0;
};

} // namespace framework
