#pragma once

#include "framework/Object2D.h"

namespace framework {

// A rectangle centred on its drawing point. The oval and the arc take their size from it.
class RectShape : public Object2D {
public:
    double width() const { return m_width; }
    void setWidth(double width) { m_width = width; }
    double height() const { return m_height; }
    void setHeight(double height) { m_height = height; }

protected:
    QPainterPath outline() const override;
    // The width × height box centred on the drawing point; a negative size counts as 0.
    QRectF box() const;

private:
    double m_width = 0;
    double m_height = 0;
};

} // namespace framework
