/*
 * Plans one random vector shape for the play window and lists the effect sounds a shape may play.
 * planShape draws the kind, builds the shape through boxedShape or triangle, styles it and fixes
 * its drawing point. Every value comes from the one Random in a fixed order, so a scripted Random
 * reproduces a plan.
 */
#include "play/ShapePlan.h"

#include "framework/ArcShape.h"
#include "framework/FigureShape.h"
#include "framework/Object2D.h"
#include "framework/OvalShape.h"
#include "framework/Random.h"
#include "framework/RectShape.h"

#include <array>
#include <cassert>
#include <type_traits>

namespace play {
namespace {

// Numbered from 1, so the draw of 1 to 4 in planShape casts straight to a kind.
enum class ShapeKind { Oval = 1, Rectangle, Arc, Triangle };

constexpr int minimumSide = 100;
constexpr int margin = 64;
constexpr int fullTurn = 360;
constexpr int maximumBorderWidth = 50;
constexpr int maximumComponent = 255;

constexpr std::array effectSounds = {
    catalogue::Bleenk,       catalogue::Bluup,    catalogue::Boingity, catalogue::Boink,
    catalogue::Dingdingding, catalogue::Floop,    catalogue::Fudd,     catalogue::Moof,
    catalogue::OscarWow,     catalogue::TinkTonk, catalogue::Tok,
};
// Keeps the table and effectSoundCount in step at compile time.
static_assert(effectSounds.size() == effectSoundCount);

QColor drawColour(const framework::Random& random) {
    // Red, green and blue are drawn in this order.
    const int red = random.InRange(0, maximumComponent);
    const int green = random.InRange(0, maximumComponent);
    const int blue = random.InRange(0, maximumComponent);
    return QColor(red, green, blue);
}

// A shape with a box of its own: width and height, then (for the arc) its angles.
template <class Shape>
std::unique_ptr<framework::Object2D> boxedShape(const framework::Random& random,
                                                const QSize& half) {
    auto shape = std::make_unique<Shape>();
    // Each side is drawn from 100 to half the window's side: in an 800 by 600 window, the width
    // runs from 100 to 400 and the height from 100 to 300.
    const int width = random.InRange(minimumSide, half.width());
    const int height = random.InRange(minimumSide, half.height());
    shape->setWidth(width);
    shape->setHeight(height);
    // Only the arc type has angles, so if constexpr keeps these calls out of the other
    // instantiations.
    if constexpr (std::is_same_v<Shape, framework::ArcShape>) {
        const int arcAngle = random.InRange(0, fullTurn);
        const int startAngle = random.InRange(0, fullTurn);
        shape->setArcAngle(arcAngle);
        shape->setStartAngle(startAngle);
    }
    return shape;
}

// Side a serves as base and height: the base runs right from the drawing point, the apex
// stands a above its middle.
std::unique_ptr<framework::Object2D> triangle(int side) {
    auto figure = std::make_unique<framework::FigureShape>();
    const float a = static_cast<float>(side);
    figure->addLine(0, 0, a, 0);
    // With side 200 the base runs from (0, 0) to (200, 0), and the apex stands at (100, -200),
    // above the base's middle.
    figure->addLine(a, 0, a / 2, -a);
    return figure;
}

} // namespace

ShapePlan planShape(const framework::Random& random, const QSize& window, bool rotate,
                    const QPoint& click) {
    const QSize half(window.width() / 2, window.height() / 2);
    const auto kind = static_cast<ShapeKind>(random.InRange(1, 4));
    ShapePlan plan;
    int side = 0;
    switch (kind) {
    case ShapeKind::Oval:
        plan.shape = boxedShape<framework::OvalShape>(random, half);
        break;
    case ShapeKind::Rectangle:
        plan.shape = boxedShape<framework::RectShape>(random, half);
        break;
    case ShapeKind::Arc:
        plan.shape = boxedShape<framework::ArcShape>(random, half);
        break;
    case ShapeKind::Triangle:
        side = random.InRange(minimumSide, half.width());
        plan.shape = triangle(side);
        break;
    }
    framework::Object2D& shape = *plan.shape;
    shape.setBorder(framework::Object2D::opaqueBorder);
    // The rotation draw happens only when rotate is set, so it shifts every later draw.
    if (rotate)
        shape.setRotation(random.InRange(0, fullTurn));
    shape.setBorderWidth(random.InRange(1, maximumBorderWidth));
    shape.setFillColor(drawColour(random));
    shape.setBorderColor(drawColour(random));
    if (click.x() >= 0) {
        // A clicked triangle has its bounding box centred on the click.
        plan.point = kind == ShapeKind::Triangle ? click + QPoint(-side / 2, side / 2) : click;
        return plan;
    }
    // A triangle at a random place starts its base there.
    const int x = random.InRange(margin, window.width() - margin);
    const int y = random.InRange(margin, window.height() - margin);
    plan.point = QPoint(x, y);
    return plan;
}

const catalogue::SoundItem& effectSound(int number) {
    assert(number >= 1 && number <= effectSoundCount && "an effect sound is numbered 1 to 11");
    return effectSounds.at(static_cast<std::size_t>(number - 1));
}

} // namespace play
