#pragma once

#include <QImage>
#include <QRect>
#include <QSize>

namespace framework {

class Object2D;

// The image that objects are drawn onto once and that keeps them: transparent where nothing is
// drawn, so the owner composites it over any background. Sizes and points are logical pixels;
// the image holds devicePixelRatio() device pixels to each of them. Drawing one object touches
// only its own area, however much is drawn already.
class ObjectLayer final {
public:
    // Throws RuntimeException when there is no memory for the image.
    explicit ObjectLayer(const QSize& size, double devicePixelRatio = 1);

    QSize size() const { return m_size; }
    double devicePixelRatio() const { return m_image.devicePixelRatio(); }
    // Borrow it, do not copy it: a copy that is still alive at the next drawing costs a copy of
    // the whole image.
    const QImage& image() const { return m_image; }

    // Draws shape once with its drawing point at (x, y) and answers the area of the layer that
    // it may have changed (empty when it fell outside).
    QRect drawObject(const Object2D& shape, int x, int y);
    // One rectangle around everything drawn since the last clear(); outside it the layer is
    // transparent.
    QRect inkedArea() const { return m_inked; }
    void clear();
    // Grows the layer to at least size and takes on the ratio; what is drawn stays at its place.
    // The layer never shrinks, so a window that shrinks and grows again loses nothing. Throws
    // RuntimeException when there is no memory for the larger image.
    void cover(const QSize& size, double devicePixelRatio);

private:
    static QImage makeImage(const QSize& size, double devicePixelRatio);

    QSize m_size;
    QImage m_image;
    QRect m_inked;
};

} // namespace framework
