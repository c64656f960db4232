/*
 * Checks ObjectLayer, an image that drawObject paints shapes onto. drawObject returns the area it
 * touched and leaves every pixel outside that area unchanged. The returned area is clipped to the
 * layer, and inkedArea grows as the union of those areas until clear empties it. cover only ever
 * grows the logical size and sets the device pixel ratio, keeping what was drawn in place.
 */
#include "framework/drawing/ObjectLayer.h"
#include "framework/RectShape.h"
#include "support/LayerPixels.h"

#include <gtest/gtest.h>

using testing_support::isBlank;
using testing_support::layerPixel;
using testing_support::square;

TEST(ObjectLayer, DrawingOneObjectLeavesEverythingOutsideItsAreaAsItWas) {
    framework::ObjectLayer layer(QSize(300, 200));
    // A blue backdrop over nearly the whole layer, so any change outside the touched area would
    // show.
    layer.drawObject(square(280, Qt::blue), 150, 100);
    // A deep copy, so the next draw on the layer cannot alter what is compared against.
    const QImage before = layer.image().copy();
    const QRect touched = layer.drawObject(square(20, Qt::red), 60, 70);
    // The square is centred on its point: 20 wide at (60, 70) covers x 50 to 70 and y 60 to 80.
    EXPECT_TRUE(touched.contains(QRect(50, 60, 20, 20))) << testing_support::describe(touched);
    EXPECT_LE(touched.width(), 24);
    const QImage& after = layer.image();
    for (int y = 0; y < after.height(); ++y) {
        for (int x = 0; x < after.width(); ++x) {
            if (!touched.contains(x, y)) {
                ASSERT_EQ(after.pixel(x, y), before.pixel(x, y)) << x << ", " << y;
            }
        }
    }
}

TEST(ObjectLayer, AnObjectPartlyOutsideIsClippedAndItsAreaStaysInside) {
    framework::ObjectLayer layer(QSize(100, 100));
    // The 40-wide square at (0, 0) reaches from -20 to 20; clipped, it keeps pixels 0 to 20, which
    // is 21 each way.
    EXPECT_EQ(layer.drawObject(square(40, Qt::red), 0, 0), QRect(0, 0, 21, 21));
    EXPECT_TRUE(layer.drawObject(square(10, Qt::red), -50, -50).isEmpty());
}

TEST(ObjectLayer, ClearEmptiesIt) {
    framework::ObjectLayer layer(QSize(100, 100));
    layer.drawObject(square(60, Qt::red), 50, 50);
    layer.clear();
    EXPECT_TRUE(testing_support::inkedArea(layer.image()).isEmpty());
    layer.drawObject(square(10, Qt::red), 50, 50);
    EXPECT_FALSE(isBlank(layer, 50, 50));
}

TEST(ObjectLayer, GrowingKeepsWhatIsDrawnWhereItWasAndNeverShrinks) {
    framework::ObjectLayer layer(QSize(100, 80));
    layer.drawObject(square(10, Qt::red), 90, 70);
    // Only sizes that are larger count: the width grows to 300 but the height stays 80, since 60
    // is less.
    layer.cover(QSize(300, 60), 1);
    EXPECT_EQ(layer.size(), QSize(300, 80));
    EXPECT_EQ(layerPixel(layer, 90, 70), QColor(Qt::red));
    EXPECT_TRUE(isBlank(layer, 250, 50));
    layer.drawObject(square(10, Qt::green), 250, 50);
    EXPECT_FALSE(isBlank(layer, 250, 50));

    layer.cover(QSize(50, 50), 1);
    EXPECT_EQ(layer.size(), QSize(300, 80));
    EXPECT_EQ(layerPixel(layer, 90, 70), QColor(Qt::red));
}

TEST(ObjectLayer, HoldsDevicePixelsAndKeepsTheDrawingWhenTheRatioChanges) {
    // At ratio 2 the image holds device pixels, 200 by 100 for 100 by 50. The square at 20 covers
    // 15 to 25, which is device 30 to 50, so 31 is inside and 51 outside.
    framework::ObjectLayer layer(QSize(100, 50), 2);
    EXPECT_EQ(layer.image().size(), QSize(200, 100));
    layer.drawObject(square(10, Qt::red), 20, 20);
    EXPECT_EQ(layer.image().pixelColor(31, 31), QColor(Qt::red));
    EXPECT_TRUE(layer.image().pixelColor(51, 51).alpha() == 0);

    // Back to ratio 1, the image shrinks to logical size and the square is kept at its logical
    // place: 27 lies past its edge at 25.
    layer.cover(QSize(100, 50), 1);
    EXPECT_EQ(layer.image().size(), QSize(100, 50));
    EXPECT_EQ(layerPixel(layer, 20, 20), QColor(Qt::red));
    EXPECT_TRUE(isBlank(layer, 27, 27));
}

TEST(ObjectLayer, ItsInkedAreaHoldsEveryObjectUntilAClear) {
    framework::ObjectLayer layer(QSize(300, 200));
    EXPECT_TRUE(layer.inkedArea().isEmpty());
    const QRect first = layer.drawObject(square(20, Qt::red), 60, 70);
    const QRect second = layer.drawObject(square(10, Qt::blue), 250, 150);
    EXPECT_EQ(layer.inkedArea(), first.united(second));
    // The union of returned areas also holds every pixel actually inked.
    EXPECT_EQ(testing_support::inkedArea(layer.image()).united(layer.inkedArea()),
              layer.inkedArea());
    layer.clear();
    EXPECT_TRUE(layer.inkedArea().isEmpty());
}
