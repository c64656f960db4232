#include "play/TextPlacement.h"

#include "support/QtPrinting.h"

#include <QRect>
#include <QRectF>
#include <QTransform>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <set>
#include <vector>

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

namespace {

// Boxes of texts at a size in points, as a font gives them: the advance of a line grows with the
// size, in proportion unless each glyph's advance is hinted to whole pixels, and the ink may
// reach past the line by an amount of its own.
enum class Glyphs { Proportional, Hinted };

struct TextBox {
    int glyphs;
    int lines = 1;
    double overhang = 0;
    Glyphs kind = Glyphs::Hinted;

    QRectF operator()(int points) const {
        const auto pixels = [this](double length) {
            return kind == Glyphs::Hinted ? std::round(length) : length;
        };
        const double advance = glyphs * pixels(0.6 * points);
        const double lineSpacing = pixels(1.17 * points);
        return QRectF(-advance / 2 - overhang, -pixels(0.93 * points) - overhang,
                      advance + 2 * overhang, lines * lineSpacing + 2 * overhang);
    }
};

// The window of a 1024 × 768 screen less its margin of 4.
const QRect smallScreen(4, 4, 1016, 760);

// Whether a text whose box is box, turned, can stand wholly inside area once placed.
bool liesInside(const QRectF& box, double rotation, const QRect& area) {
    const QPoint placed = play::keepInside(box, rotation, area.center(), area);
    const QRectF turned =
        QTransform::fromTranslate(placed.x(), placed.y()).rotate(rotation).mapRect(box);
    return QRectF(area).contains(turned);
}

} // namespace

TEST(TextPlacement, ATextTooLargeForTheAreaTakesTheLargestSizeThatFitsFoundInFewMeasurements) {
    const struct {
        const char* what;
        TextBox text;
        int size;
        double rotation;
        QRect area;
        // The most boxes it may measure: the given size, a guess, and the size above it, and one
        // guess more where the first falls short.
        int measurements;
    } cases[] = {
        {"a name that fits", {20}, 72, 0, smallScreen, 1},
        {"a letter turned by 45 degrees", {1}, 256, 45, smallScreen, 1},
        {"an empty text", {0, 1}, 72, 0, smallScreen, 1},
        // Where the box grows in proportion, the first guess is the size.
        {"a symbol's description wider than the area",
         {45, 1, 0, Glyphs::Proportional},
         72,
         0,
         smallScreen,
         3},
        {"a name turned a quarter, higher than the area",
         {30, 1, 0, Glyphs::Proportional},
         72,
         90,
         smallScreen,
         3},
        {"a name turned by 30 degrees", {30, 1, 0, Glyphs::Proportional}, 72, 30, smallScreen, 3},
        {"a verse of eleven lines turned a quarter",
         {50, 11, 0, Glyphs::Proportional},
         36,
         90,
         smallScreen,
         3},
        // Glyphs on whole pixels grow in steps: a guess may fall a step short.
        {"a hinted symbol's description wider than the area", {45}, 72, 0, smallScreen, 4},
        {"a country with ink past its ends", {44, 1, 9}, 72, 0, smallScreen, 4},
        {"a hinted verse of eleven lines, upright", {50, 11}, 36, 0, smallScreen, 4},
        {"a hinted verse of eleven lines turned a quarter", {50, 11}, 36, 90, smallScreen, 4},
        {"a hinted verse of eleven lines turned by 225 degrees", {50, 11}, 36, 225, smallScreen, 4},
        {"a verse of two lines turned a quarter", {48, 2}, 36, 90, QRect(4, 4, 904, 636), 4},
        {"a letter on a tiny window", {1}, 256, 0, QRect(4, 4, 56, 56), 4},
        // Ink that does not grow with the size makes the proportion guess too small.
        {"a line whose ink reaches far past it", {30, 1, 60}, 72, 0, smallScreen, 4},
        {"a window too small for any size", {50, 11}, 36, 0, QRect(4, 4, 10, 10), 4},
    };
    for (const auto& [what, text, size, rotation, area, measurements] : cases) {
        SCOPED_TRACE(what);
        std::vector<int> measured;
        const int fitting =
            play::fittingTextSize(size, rotation, area, [&measured, &text = text](int points) {
                measured.push_back(points);
                return text(points);
            });
        EXPECT_EQ(measured.front(), size);
        EXPECT_LE(static_cast<int>(measured.size()), measurements)
            << ::testing::PrintToString(measured);
        EXPECT_EQ(std::set<int>(measured.begin(), measured.end()).size(), measured.size())
            << "a size measured twice";
        ASSERT_GE(fitting, 1);
        ASSERT_LE(fitting, size);
        // Nothing of it shows, at any size.
        if (text(size).isEmpty()) {
            EXPECT_EQ(fitting, size);
            continue;
        }
        if (fitting == 1 && !liesInside(text(1), rotation, area))
            continue;
        EXPECT_TRUE(liesInside(text(fitting), rotation, area)) << fitting;
        if (fitting < size) {
            EXPECT_FALSE(liesInside(text(fitting + 1), rotation, area)) << fitting + 1;
        }
    }
}
