#pragma once

#include "framework/RectShape.h"

namespace framework {

// An ellipse of the shape's width and height, centred on its drawing point.
class OvalShape : public RectShape {
protected:
    QPainterPath outline() const override;
};

} // namespace framework
