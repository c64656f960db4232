#pragma once

#include "framework/Object2D.h"

#include <QLineF>

#include <vector>

namespace framework {

// A figure made of straight segments whose ends are relative to its drawing point. It is filled
// as a closed figure and its border follows the closing side too. A segment that does not start
// where the previous one ended begins a new part of the figure.
class FigureShape final : public Object2D {
public:
    void addLine(double x1, double y1, double x2, double y2);

protected:
    QPainterPath outline() const override;

private:
    std::vector<QLineF> m_segments;
};

} // namespace framework
