#pragma once

#include "framework/Handle.h"

#include <QImage>
#include <QPoint>

namespace framework {

class FolderItem;

// A picture in memory. Copies share their pixels until one of them is changed.
// With transparent() at 1, its white pixels are left out wherever the picture is drawn.
class Picture {
public:
    static constexpr int maxSide = 32767;

    // Nil when the file is missing or is no picture.
    static Handle<Picture> open(const FolderItem& file);

    // A new, fully transparent picture with an alpha channel. Throws OutOfBoundsException for a
    // width or height outside 1 to maxSide.
    Picture(int width, int height);
    explicit Picture(QImage image);

    int width() const { return m_image.width(); }
    int height() const { return m_image.height(); }
    bool hasAlphaChannel() const { return m_image.hasAlphaChannel(); }
    int transparent() const { return m_transparent; }
    void setTransparent(int transparent) { m_transparent = transparent; }

    const QImage& image() const { return m_image; }
    // The image as drawing shows it, with the transparency setting applied.
    QImage drawnImage() const;
    // Draws source at its own size with its top-left corner at position.
    void drawPicture(const Picture& source, const QPoint& position);

private:
    QImage m_image;
    int m_transparent = 0;
};

} // namespace framework
