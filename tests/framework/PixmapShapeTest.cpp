/*
 * Checks a PixmapShape drawn into a 100 by 100 ObjectLayer, centred on the given point at the
 * picture's own size. With the picture's transparent flag set, the white half leaves no ink, so
 * the inked area shrinks to the red half at 50..59.
 */
#include "framework/drawing/ObjectLayer.h"
#include "framework/PixmapShape.h"
#include "support/LayerPixels.h"

#include <gtest/gtest.h>

using testing_support::layerPixel;

TEST(PixmapShape, IsDrawnAtItsOwnSizeAndLeavesOutWhiteWhenTransparent) {
    // Left half white, right half red, 20 by 10: centred on (50, 50) it covers 40..59 by 45..54.
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 0; y < 10; ++y) {
        for (int x = 10; x < 20; ++x)
            image.setPixel(x, y, qRgb(200, 0, 0));
    }
    framework::Picture picture(image);
    for (const int transparent : {0, 1}) {
        picture.setTransparent(transparent);
        framework::ObjectLayer layer(QSize(100, 100));
        const QRect touched = layer.drawObject(framework::PixmapShape(picture), 50, 50);
        SCOPED_TRACE(transparent);
        EXPECT_EQ(testing_support::inkedArea(layer.image()),
                  transparent ? QRect(50, 45, 10, 10) : QRect(40, 45, 20, 10));
        // The rectangle drawObject returns must cover the whole picture, even when only the red
        // half is inked.
        EXPECT_TRUE(touched.contains(QRect(40, 45, 20, 10)));
        EXPECT_EQ(layerPixel(layer, 45, 50), transparent ? QColor(Qt::transparent) : Qt::white);
        EXPECT_EQ(layerPixel(layer, 55, 50), QColor(200, 0, 0));
    }
}
