#pragma once

#include "services/Catalogue.h"

#include <QPoint>
#include <QSize>

#include <memory>

namespace framework {
class Object2D;
class Random;
} // namespace framework

namespace play {

// One vector shape of the play window with its random size, style and place, ready to be drawn
// once and dropped.
struct ShapePlan {
    std::unique_ptr<framework::Object2D> shape;
    QPoint point;
};

// Plans an oval, rectangle, arc or triangle for a window of the given size. The draws come in a
// fixed order that tests script: kind, size, the arc's angles, the rotation (only when rotate),
// border width, fill and border colours, and the place (only when click.x() is below 0; a
// click's point is used as it is, also with a negative y).
ShapePlan planShape(const framework::Random& random, const QSize& window, bool rotate,
                    const QPoint& click);

// The effect sounds that a shape picks from, numbered 1 to effectSoundCount.
inline constexpr int effectSoundCount = 11;
const catalogue::SoundItem& effectSound(int number);

} // namespace play
