/*
 * Gives RectShape's box an elliptical outline; everything else is inherited.
 */
#include "framework/OvalShape.h"

#include <QPainterPath>

namespace framework {

QPainterPath OvalShape::outline() const {
    QPainterPath path;
    path.addEllipse(box());
    return path;
}

} // namespace framework
