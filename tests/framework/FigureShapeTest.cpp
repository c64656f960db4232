#include "framework/FigureShape.h"
#include "framework/drawing/ObjectLayer.h"
#include "support/LayerPixels.h"

#include <gtest/gtest.h>

using testing_support::isBlank;

namespace {

// The triangle of side a that the play window draws: base to the right of the point, apex a
// above the base, halfway along it.
framework::FigureShape triangle(double side) {
    framework::FigureShape figure;
    figure.addLine(0, 0, side, 0);
    figure.addLine(side, 0, side / 2, -side);
    figure.setFillColor(Qt::darkGreen);
    return figure;
}

} // namespace

TEST(FigureShape, ItsCornersAreRelativeToItsPointAndItIsFilledClosed) {
    // Drawn at (40, 160) with side 100: corners (40, 160), (140, 160) and (90, 60).
    framework::ObjectLayer layer(QSize(200, 200));
    layer.drawObject(triangle(100), 40, 160);
    EXPECT_EQ(testing_support::layerPixel(layer, 90, 130), QColor(Qt::darkGreen));
    EXPECT_FALSE(isBlank(layer, 43, 158));
    EXPECT_FALSE(isBlank(layer, 137, 158));
    EXPECT_FALSE(isBlank(layer, 90, 64));
    EXPECT_TRUE(isBlank(layer, 37, 158));
    EXPECT_TRUE(isBlank(layer, 143, 158));
    EXPECT_TRUE(isBlank(layer, 90, 56));
    EXPECT_TRUE(isBlank(layer, 90, 163));
    // The closing side from the apex back to the first corner bounds the fill.
    EXPECT_TRUE(isBlank(layer, 55, 100));
}

TEST(FigureShape, ItsBorderFollowsEverySideTheClosingOneToo) {
    framework::FigureShape figure = triangle(100);
    figure.setBorder(framework::Object2D::opaqueBorder);
    figure.setBorderWidth(6);
    figure.setBorderColor(Qt::blue);
    framework::ObjectLayer layer(QSize(200, 200));
    layer.drawObject(figure, 40, 160);
    // Two pixels outside the middle of each side: the closing side, the slope and the base.
    for (const QPoint& outside : {QPoint(63, 109), QPoint(117, 109), QPoint(90, 162)}) {
        const QColor pixel = testing_support::layerPixel(layer, outside.x(), outside.y());
        EXPECT_GT(pixel.alpha(), 200) << outside.x() << ", " << outside.y();
        EXPECT_EQ(pixel.blue(), 255) << outside.x() << ", " << outside.y();
    }
}

TEST(FigureShape, TurnsAboutItsPointWhichIsItsFirstCorner) {
    // A half turn about (100, 100): corners (100, 100), (40, 100) and (70, 160).
    framework::FigureShape figure = triangle(60);
    figure.setRotation(180);
    framework::ObjectLayer layer(QSize(200, 200));
    layer.drawObject(figure, 100, 100);
    EXPECT_FALSE(isBlank(layer, 70, 130));
    EXPECT_FALSE(isBlank(layer, 97, 102));
    EXPECT_TRUE(isBlank(layer, 130, 70));
    EXPECT_TRUE(isBlank(layer, 103, 102));
}

TEST(FigureShape, WithoutSegmentsDrawsNothing) {
    framework::FigureShape figure;
    figure.setBorder(framework::Object2D::opaqueBorder);
    framework::ObjectLayer layer(QSize(50, 50));
    EXPECT_TRUE(layer.drawObject(figure, 25, 25).isEmpty());
    EXPECT_TRUE(testing_support::inkedArea(layer.image()).isEmpty());
}
