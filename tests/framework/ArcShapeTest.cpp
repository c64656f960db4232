/*
 * Checks that an arc draws as a filled wedge that starts at its start angle, runs clockwise by its
 * arc angle and is turned by its rotation. filledQuarters draws one 100 by 100 arc and reads one
 * pixel in each quarter, so each case reduces to four yes-or-no answers. A second check shows that
 * a bordered wedge with no arc angle set draws a single radius line.
 */
#include "framework/ArcShape.h"
#include "framework/drawing/ObjectLayer.h"
#include "support/LayerPixels.h"

#include <gtest/gtest.h>

using testing_support::isBlank;

namespace {

// Which quarters of the oval around (100, 100) a wedge fills, probed 20 pixels out on the
// diagonals.
struct Quarters {
    bool lowerRight;
    bool lowerLeft;
    bool upperLeft;
    bool upperRight;
};

// The arc is centred at (100, 100) on a fresh 200 by 200 layer, so the oval spans 50 to 150 and
// every probe falls inside it. A probe that is not blank marks its quarter as filled.
Quarters filledQuarters(const framework::ArcShape& arc) {
    framework::ObjectLayer layer(QSize(200, 200));
    layer.drawObject(arc, 100, 100);
    return {!isBlank(layer, 120, 120), !isBlank(layer, 80, 120), !isBlank(layer, 80, 80),
            !isBlank(layer, 120, 80)};
}

} // namespace

TEST(ArcShape, IsAWedgeFromItsStartAngleClockwiseAndTurnsWithTheRotation) {
    struct Case {
        double start;
        double arc;
        double rotation;
        Quarters expected;
    };
    // Start 0 with arc 90 fills only the lower right, so angle 0 points right and clockwise turns
    // downward on screen. Rotation 90 with start 0 gives the same result as start 90. Start 270
    // with arc 180 covers the upper right and the lower right. Arc 720 fills the same as 360, arc
    // -90 runs the other way into the upper right, and arc 0 fills nothing.
    const Case cases[] = {
        {0, 90, 0, {true, false, false, false}},  {90, 90, 0, {false, true, false, false}},
        {0, 90, 90, {false, true, false, false}}, {270, 180, 0, {true, false, false, true}},
        {0, 360, 0, {true, true, true, true}},    {0, 720, 0, {true, true, true, true}},
        {0, -90, 0, {false, false, false, true}}, {45, 0, 0, {false, false, false, false}},
    };
    for (const Case& test : cases) {
        framework::ArcShape arc;
        arc.setWidth(100);
        arc.setHeight(100);
        arc.setStartAngle(test.start);
        arc.setArcAngle(test.arc);
        arc.setRotation(test.rotation);
        const Quarters quarters = filledQuarters(arc);
        // Names the case in any failure reported by the four checks below.
        SCOPED_TRACE(::testing::Message() << "start " << test.start << ", arc " << test.arc
                                          << ", rotation " << test.rotation);
        EXPECT_EQ(quarters.lowerRight, test.expected.lowerRight);
        EXPECT_EQ(quarters.lowerLeft, test.expected.lowerLeft);
        EXPECT_EQ(quarters.upperLeft, test.expected.upperLeft);
        EXPECT_EQ(quarters.upperRight, test.expected.upperRight);
    }
}

TEST(ArcShape, AnEmptyWedgeShowsOnlyTheRadiusLineOfItsBorder) {
    // Only the start and arc angles are left as constructed, and this case expects an empty wedge
    // from them.
    framework::ArcShape arc;
    arc.setWidth(100);
    arc.setHeight(100);
    arc.setBorder(framework::Object2D::opaqueBorder);
    arc.setBorderWidth(4);
    framework::ObjectLayer layer(QSize(200, 200));
    layer.drawObject(arc, 100, 100);
    // (130, 100) lies 30 pixels right of the centre, on the start ray, so the radius line covers
    // it. (130, 110) is 10 pixels off that line, beyond half the 4-pixel border. (70, 100) is on
    // the far side, so no diameter or oval outline is drawn.
    EXPECT_FALSE(isBlank(layer, 130, 100));
    EXPECT_TRUE(isBlank(layer, 130, 110));
    EXPECT_TRUE(isBlank(layer, 70, 100));
}
