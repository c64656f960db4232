#pragma once

#include "framework/OvalShape.h"

namespace framework {

// A filled wedge of the oval of the shape's width and height, centred on its drawing point, with
// its tip at that point. Both angles are degrees counted clockwise from the three o'clock
// direction. An arc angle of 0 leaves only the border's radius line; a full turn or more gives
// the whole oval; a negative arc angle runs anticlockwise.
class ArcShape final : public OvalShape {
public:
    double startAngle() const { return m_startAngle; }
    void setStartAngle(double degrees) { m_startAngle = degrees; }
    double arcAngle() const { return m_arcAngle; }
    void setArcAngle(double degrees) { m_arcAngle = degrees; }

protected:
    QPainterPath outline() const override;

private:
    double m_startAngle = 0;
    double m_arcAngle = 0;
};

} // namespace framework
