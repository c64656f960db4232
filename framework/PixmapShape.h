#pragma once

#include "framework/Object2D.h"
#include "framework/Picture.h"

namespace framework {

// A picture drawn at its own size, centred on its drawing point (an odd side puts the extra
// pixel right of or below the point). It honours the picture's transparent() setting: at 1 its
// white pixels are left out. The fill colour is not used; a border, when set, frames the picture.
class PixmapShape final : public Object2D {
public:
    // Keeps a copy of picture, which shares its pixels.
    explicit PixmapShape(const Picture& picture);

protected:
    QPainterPath outline() const override;
    QRectF paint(QPainter& painter) const override;

private:
    QRectF frame() const;

    Picture m_picture;
};

} // namespace framework
