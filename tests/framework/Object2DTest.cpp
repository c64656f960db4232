/*
 * Checks how shapes draw onto an ObjectLayer. A parameterised suite puts a rectangle, an oval, a
 * full arc and a picture, each 40 by 20, on a point and checks that it lies centred there both
 * upright and turned a quarter. Two more tests cover a rectangle's border: one checks how its
 * opacity blends over the fill, the other that the area drawObject returns holds every inked pixel
 * with little slack.
 */
#include "framework/ArcShape.h"
#include "framework/drawing/ObjectLayer.h"
#include "framework/OvalShape.h"
#include "framework/PixmapShape.h"
#include "framework/RectShape.h"
#include "support/LayerPixels.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using testing_support::isBlank;
using testing_support::layerPixel;

namespace {

// Every kind that is centred on its point, 40 wide and 20 high, filled red.
struct CentredKind {
    const char* name;
    std::function<std::unique_ptr<framework::Object2D>()> make;
};

// Sets the size and red fill through Object2D's setters; the Rect and Oval kinds and fullArc all
// start from it.
template <class Shape> std::unique_ptr<framework::Object2D> sized() {
    auto shape = std::make_unique<Shape>();
    shape->setWidth(40);
    shape->setHeight(20);
    shape->setFillColor(Qt::red);
    return shape;
}

std::unique_ptr<framework::Object2D> fullArc() {
    auto arc = sized<framework::ArcShape>();
    // A full turn makes the arc cover its whole oval, so it spans the same 40 by 20 as the other
    // kinds.
    static_cast<framework::ArcShape&>(*arc).setArcAngle(360);
    return arc;
}

std::unique_ptr<framework::Object2D> redPicture() {
    QImage image(40, 20, QImage::Format_ARGB32);
    image.fill(Qt::red);
    // Here the size comes from the 40 by 20 red image itself, not from setWidth and setHeight.
    return std::make_unique<framework::PixmapShape>(framework::Picture(image));
}

class CentredTest : public ::testing::TestWithParam<CentredKind> {};

} // namespace

TEST_P(CentredTest, LiesCentredOnItsPointAndTurnsAboutIt) {
    constexpr int x = 100;
    constexpr int y = 80;
    for (const double rotation : {0.0, 90.0}) {
        framework::ObjectLayer layer(QSize(200, 200));
        // A fresh layer and shape for each rotation, so the upright drawing cannot show through
        // the turned one.
        const std::unique_ptr<framework::Object2D> shape = GetParam().make();
        shape->setRotation(rotation);
        layer.drawObject(*shape, x, y);
        // The long side lies along x upright and along y when turned a quarter.
        const int along = rotation == 0 ? 1 : 0;
        const int across = 1 - along;
        SCOPED_TRACE(rotation);
        EXPECT_EQ(layerPixel(layer, x, y), QColor(Qt::red));
        // Half the long side is 20 and half the short side 10, so probes at 16 and 7 lie inside
        // and probes at 23 and 13 lie outside, each 3 or 4 pixels clear of the softened edge.
        // Turned by 90, along is 0 and across is 1, so the probe at 16 moves from (84, 80) to
        // (100, 64).
        EXPECT_FALSE(isBlank(layer, x - 16 * along, y - 16 * across));
        EXPECT_FALSE(isBlank(layer, x + 16 * along, y + 16 * across));
        EXPECT_FALSE(isBlank(layer, x - 7 * across, y - 7 * along));
        EXPECT_FALSE(isBlank(layer, x + 7 * across, y + 7 * along));
        EXPECT_TRUE(isBlank(layer, x - 23 * along, y - 23 * across));
        EXPECT_TRUE(isBlank(layer, x + 23 * along, y + 23 * across));
        EXPECT_TRUE(isBlank(layer, x - 13 * across, y - 13 * along));
        EXPECT_TRUE(isBlank(layer, x + 13 * across, y + 13 * along));
    }
}

// Each instance is named from its kind, for example ending in /Rect, so a failure names the shape.
INSTANTIATE_TEST_SUITE_P(Kinds, CentredTest,
                         ::testing::Values(CentredKind{"Rect", sized<framework::RectShape>},
                                           CentredKind{"Oval", sized<framework::OvalShape>},
                                           CentredKind{"Arc", fullArc},
                                           CentredKind{"Picture", redPicture}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Object2D, TheBorderIsDrawnAtItsOpacityOverTheFill) {
    struct Case {
        double border;
        int expectedAlphaOutside; // in the border's outer half, where only the border lies
    };
    // Border opacity is given out of 100: at 50 the border's alpha is 255 times 0.5, which rounds
    // to 128.
    for (const Case& test : {Case{0, 0}, Case{50, 128}, Case{100, 255}}) {
        framework::ObjectLayer layer(QSize(200, 200));
        framework::RectShape shape;
        shape.setWidth(100);
        shape.setHeight(100);
        shape.setFillColor(Qt::red);
        shape.setBorderColor(Qt::blue);
        shape.setBorderWidth(10);
        shape.setBorder(test.border);
        layer.drawObject(shape, 100, 100);
        SCOPED_TRACE(test.border);
        // The edge runs along x = 50: 45..50 is the border's outer half, 50..55 its inner half.
        const QColor outside = layerPixel(layer, 47, 100);
        EXPECT_NEAR(outside.alpha(), test.expectedAlphaOutside, 2);
        // At alpha 0 nothing was drawn there, so its colour channels say nothing.
        if (test.expectedAlphaOutside > 0) {
            EXPECT_EQ(outside.blue(), 255);
        }
        const QColor inside = layerPixel(layer, 52, 100);
        EXPECT_EQ(inside.alpha(), 255);
        // Over opaque red, a blue border at alpha 128 leaves red near 127 and blue near 128,
        // opaque.
        EXPECT_NEAR(inside.red(), 255 - test.expectedAlphaOutside, 2);
        EXPECT_NEAR(inside.blue(), test.expectedAlphaOutside, 2);
        EXPECT_EQ(layerPixel(layer, 100, 100), QColor(Qt::red));
    }
}

TEST(Object2D, TheAreaItAnswersHoldsEverythingItDrew) {
    framework::RectShape shape;
    shape.setWidth(60);
    shape.setHeight(30);
    shape.setRotation(30);
    // A rotated shape with an opaque 12-wide border inks past its own unturned rectangle, which is
    // where a returned area could fall short.
    shape.setBorder(framework::Object2D::opaqueBorder);
    shape.setBorderWidth(12);
    framework::ObjectLayer layer(QSize(300, 300));
    const QRect touched = layer.drawObject(shape, 150, 140);
    const QRect inked = testing_support::inkedArea(layer.image());
    EXPECT_TRUE(touched.contains(inked))
        << testing_support::describe(touched) << " " << testing_support::describe(inked);
    // Not the whole layer either: a few pixels of slack at most.
    EXPECT_LE(touched.width(), inked.width() + 8);
    EXPECT_LE(touched.height(), inked.height() + 8);
}
