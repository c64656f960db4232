#include "play/TextPlacement.h"

#include "support/QtPrinting.h"

#include <QRect>
#include <QRectF>

#include <gtest/gtest.h>

#include <ostream>

static void PrintTo(const QPoint& point, std::ostream* out) {
    *out << "(" << point.x() << ", " << point.y() << ")";
}

namespace {

// A line of text around its drawing point: centred on it, 70 above the baseline and 20 below.
const QRectF line(-50, -70, 100, 90);
const QRectF square(-50, -50, 100, 100);
// Wider than the window, and turned a quarter higher than it.
const QRectF longLine(-700, -70, 1400, 90);
const QRect window(0, 0, 1000, 600);

} // namespace

TEST(TextPlacement, MovesTheTextOnlyAsFarAsItMustToLieWhollyInsideOrCentresWhatCannotFit) {
    const struct {
        const char* what;
        QRectF box;
        double rotation;
        QPoint point;
        QRect area;
        QPoint placed;
    } cases[] = {
        {"well inside", line, 0, {500, 300}, window, {500, 300}},
        {"just inside every edge", line, 0, {50, 70}, window, {50, 70}},
        {"near the left edge", line, 0, {10, 300}, window, {50, 300}},
        {"near the right edge", line, 0, {990, 300}, window, {950, 300}},
        {"near the top", line, 0, {500, 20}, window, {500, 70}},
        {"near the bottom", line, 0, {500, 590}, window, {500, 580}},
        {"the top left corner", line, 0, {0, 0}, window, {50, 70}},
        {"the bottom right corner", line, 0, {1000, 600}, window, {950, 580}},
        {"off the window", line, 0, {-300, 900}, window, {50, 580}},
        // Turned a quarter clockwise, the line reaches 20 left and 70 right of its point, 50 up
        // and 50 down.
        {"turned a quarter at the top left", line, 90, {0, 0}, window, {20, 50}},
        {"turned a quarter at the bottom right", line, 90, {1000, 600}, window, {930, 550}},
        {"turned three quarters at the top left", line, 270, {0, 0}, window, {70, 50}},
        // Turned by 45 degrees, the square's corners reach 50√2 from its point.
        {"turned by 45 degrees at the top left", square, 45, {0, 0}, window, {71, 71}},
        {"turned by 45 degrees at the bottom right", square, 45, {1000, 600}, window, {929, 529}},
        {"wider than the window", longLine, 0, {100, 590}, window, {500, 580}},
        {"higher than the window once turned", longLine, 90, {990, 10}, window, {930, 300}},
        {"an area inside the window", line, 0, {0, 700}, QRect(4, 4, 992, 592), {54, 576}},
        {"a box with fractions, rounded inwards",
         QRectF(-10.4, -20.6, 20.8, 30),
         0,
         {0, 600},
         window,
         {11, 590}},
        {"nothing to show", QRectF(), 0, {-5, 900}, window, {-5, 900}},
    };
    for (const auto& [what, box, rotation, point, area, placed] : cases)
        EXPECT_EQ(play::keepInside(box, rotation, point, area), placed) << what;
}
