/*
 * Tests how a StringShape draws text into an ObjectLayer: its fill colour, its placement with the
 * first baseline on the drawing point and each line centred, rotation about that point, the area
 * drawObject reports, and the box the shape measures. The helpers build a shape from text, size
 * and colour and draw it into a 400 by 400 layer. The tests then read the inked pixels back
 * through inkedArea. One test compares large text with QPainter drawing the same string in DejaVu
 * Sans.
 */
#include "framework/drawing/ObjectLayer.h"
#include "framework/StringShape.h"
#include "support/LayerPixels.h"

#include <QFont>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstdlib>

using testing_support::inkedArea;

namespace {

framework::StringShape text(const QString& content, double size, const QColor& colour) {
    framework::StringShape shape;
    shape.setText(content);
    shape.setTextSize(size);
    shape.setFillColor(colour);
    return shape;
}

// Draws the shape at the given point, by default the centre of a 400 by 400 layer, and returns the
// resulting image.
QImage drawn(const framework::StringShape& shape, int x = 200, int y = 200) {
    framework::ObjectLayer layer(QSize(400, 400));
    layer.drawObject(shape, x, y);
    return layer.image();
}

} // namespace

TEST(StringShape, TheTypefaceIsInstalled) {
    // Without it Qt falls back silently and every text changes its look.
    EXPECT_EQ(QFontInfo(QFont(QStringLiteral("DejaVu Sans"))).family(),
              QStringLiteral("DejaVu Sans"));
}

TEST(StringShape, IsDrawnInItsFillColourWithoutAnOutline) {
    const QImage image = drawn(text(QStringLiteral("W"), 72, QColor(0, 128, 255)));
    int solid = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Pixels below half opacity are antialiased edges with blended colour, so only solid
            // pixels are checked, each within 2 of 0, 128 and 255.
            if (pixel.alpha() < 128)
                continue;
            ++solid;
            ASSERT_NEAR(pixel.red(), 0, 2);
            ASSERT_NEAR(pixel.green(), 128, 2);
            ASSERT_NEAR(pixel.blue(), 255, 2);
        }
    }
    // More than 500 solid pixels shows the letter was filled, not just outlined.
    EXPECT_GT(solid, 500);
}

TEST(StringShape, SitsCentredOnItsPointWithTheFirstBaselineThere) {
    const QRect letter = inkedArea(drawn(text(QStringLiteral("H"), 100, Qt::black)));
    // A capital stands on the baseline and is about three quarters of the size high.
    EXPECT_NEAR(letter.bottom(), 199, 1);
    EXPECT_NEAR(letter.height(), 73, 4);
    // Requiring left + right to be within 2 of 400 puts the ink's centre within a pixel of x =
    // 200.
    EXPECT_LE(std::abs(letter.left() + letter.right() - 2 * 200), 2);

    const QRect wider = inkedArea(drawn(text(QStringLiteral("HHH"), 100, Qt::black)));
    EXPECT_LE(std::abs(wider.left() + wider.right() - 2 * 200), 2);
    EXPECT_GT(wider.width(), 2 * letter.width());
}

TEST(StringShape, LaysOutEveryLineBelowTheFirstAndCentresEachOne) {
    const QImage lf = drawn(text(QStringLiteral("HHHH\nH"), 40, Qt::black), 200, 100);
    for (const QString& lineBreak : {QStringLiteral("\r"), QStringLiteral("\r\n")})
        EXPECT_EQ(
            drawn(text(QStringLiteral("HHHH") + lineBreak + QStringLiteral("H"), 40, Qt::black),
                  200, 100),
            lf)
            << "a CR or CR LF break lays out as LF does";
    const QRect both = inkedArea(lf);
    const QRect first = inkedArea(drawn(text(QStringLiteral("HHHH"), 40, Qt::black), 200, 100));
    EXPECT_EQ(first.top(), both.top());
    // The first baseline is at y = 100, so ink below 130 can only come from the second line.
    EXPECT_GT(both.bottom(), 100 + 30);
    // The short second line is centred under the long first one.
    const QRect second = inkedArea(lf.copy(0, 105, 400, 295)).translated(0, 105);
    EXPECT_LE(std::abs(second.left() + second.right() - 2 * 200), 2);
    EXPECT_LT(second.width(), first.width() / 2);
}

TEST(StringShape, TurnsAboutItsPoint) {
    framework::StringShape shape = text(QStringLiteral("HHHH"), 40, Qt::black);
    shape.setRotation(90);
    const QRect turned = inkedArea(drawn(shape));
    // A quarter turn clockwise stands the line on end, centred on the point's y, with the tops of
    // the letters to the right of the baseline.
    EXPECT_GT(turned.height(), turned.width());
    EXPECT_LE(std::abs(turned.top() + turned.bottom() - 2 * 200), 2);
    // The ink starts at x = 199 or further right, so nothing lies to the left of the point.
    EXPECT_GE(turned.left(), 199);
}

TEST(StringShape, TheAreaItAnswersHoldsAllItsInk) {
    struct Case {
        double rotation;
        double borderWidth;
    };
    // The third case also draws an 8-pixel opaque border, which the reported area must include.
    for (const Case& test : {Case{0, 0}, Case{33, 0}, Case{200, 8}}) {
        framework::StringShape shape =
            text(QStringLiteral("Wjÿ“Åg”\nqÉ÷—•"), 60, QColor(90, 20, 160));
        shape.setRotation(test.rotation);
        if (test.borderWidth > 0) {
            shape.setBorder(framework::Object2D::opaqueBorder);
            shape.setBorderWidth(test.borderWidth);
        }
        framework::ObjectLayer layer(QSize(400, 400));
        // drawObject returns the rectangle it touched, and that rectangle must contain every inked
        // pixel.
        const QRect touched = layer.drawObject(shape, 200, 200);
        const QRect inked = inkedArea(layer.image());
        EXPECT_TRUE(touched.contains(inked))
            << test.rotation << ": " << testing_support::describe(touched) << " "
            << testing_support::describe(inked);
    }
}

// Large glyphs are drawn from masks kept between drawings; they must look as Qt draws the text
// itself, also for characters from another font, for right-to-left text and at a second drawing.
TEST(StringShape, LargeTextLooksAsQtDrawsItItself) {
    const QSize size(1600, 300);
    for (const QString& line :
         {QStringLiteral("\u03A9 (greek capital letter omega)"),
          QStringLiteral("\u2200 \u05D0\u05D1 \u041F\u0440\u0438\u0432\u0435\u0442 \u00A9"),
          QStringLiteral("Wj\u00FF\u201C\u00C5g\u201D")}) {
        for (const double points : {72.0, 150.0}) {
            QImage reference(size, QImage::Format_ARGB32_Premultiplied);
            reference.fill(Qt::transparent);
            QFont font(QStringLiteral("DejaVu Sans"));
            // The reference uses the size as a pixel size, so the test expects the shape's text
            // size to mean pixels too.
            font.setPixelSize(static_cast<int>(points));
            {
                QPainter painter(&reference);
                painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
                painter.setFont(font);
                painter.setPen(Qt::black);
                // The reference line is centred on x = 800 with its baseline at y = 200, the same
                // point the shape is drawn at below.
                painter.drawText(
                    QPointF(800 - QFontMetricsF(font).horizontalAdvance(line) / 2, 200), line);
            }
            for (int drawing = 0; drawing < 2; ++drawing) {
                framework::ObjectLayer layer(size);
                layer.drawObject(text(line, points, Qt::black), 800, 200);
                const QRect expected = inkedArea(reference);
                const QRect inked = inkedArea(layer.image());
                const auto near = [](int a, int b) { return std::abs(a - b) <= 1; };
                // Each edge of the ink must lie within a pixel of the matching edge of the
                // reference.
                EXPECT_TRUE(
                    near(inked.left(), expected.left()) && near(inked.right(), expected.right()) &&
                    near(inked.top(), expected.top()) && near(inked.bottom(), expected.bottom()))
                    << line.toStdString() << " " << points << ": "
                    << testing_support::describe(inked) << " for "
                    << testing_support::describe(expected);
                double ink = 0;
                double expectedInk = 0;
                for (int y = 0; y < size.height(); ++y) {
                    for (int x = 0; x < size.width(); ++x) {
                        ink += qAlpha(layer.image().pixel(x, y));
                        expectedInk += qAlpha(reference.pixel(x, y));
                    }
                }
                // Total alpha over the whole image must be within 3 per cent of the reference's,
                // which catches glyphs drawn too heavy, too light or partly missing.
                EXPECT_NEAR(ink / expectedInk, 1.0, 0.03) << line.toStdString() << " " << points;
            }
        }
    }
}

TEST(StringShape, AnEmptyTextDrawsNothing) {
    framework::ObjectLayer layer(QSize(50, 50));
    // An empty text reports an empty touched area and leaves no ink.
    EXPECT_TRUE(layer.drawObject(text({}, 72, Qt::black), 25, 25).isEmpty());
    EXPECT_TRUE(inkedArea(layer.image()).isEmpty());
}

// The play window keeps a text on screen by its box, so any ink outside it would be cut off.
TEST(StringShape, ItsBoxHoldsItsLinesAndAllTheirInk) {
    const struct {
        const char* text;
        double size;
    } cases[] = {
        {"x", 12}, {"Wjÿ“Åg”\nqÉ÷—•", 60}, {"•—•— (ż)", 72}, {"Åg", 256}, {"W", 256},
    };
    for (const auto& [content, size] : cases) {
        const framework::StringShape shape = text(QString::fromUtf8(content), size, Qt::black);
        framework::ObjectLayer layer(QSize(800, 800));
        layer.drawObject(shape, 400, 400);
        // The box is relative to the drawing point, so it is moved to 400, 400 and widened to
        // whole pixels before the comparison.
        const QRect box = shape.box().translated(400, 400).toAlignedRect();
        const QRect inked = inkedArea(layer.image());
        EXPECT_TRUE(box.contains(inked))
            << content << " " << size << ": " << testing_support::describe(box) << " for "
            << testing_support::describe(inked);
        // The box is that of the lines, one line spacing each, not of the ink alone.
        const int lines = 1 + static_cast<int>(QString::fromUtf8(content).count(u'\n'));
        EXPECT_GE(box.height(), lines * size) << content;
        // For "x" at 12, the box must be at least 12 and under 15.6 pixels high; for the two-line
        // case at 60, at least 120 and under 156.
        EXPECT_LT(box.height(), lines * size * 1.3) << content;
    }
    EXPECT_TRUE(text({}, 72, Qt::black).box().isEmpty());

    // Measured once, and again after a change of text or size.
    framework::StringShape changed = text(QStringLiteral("x"), 12, Qt::black);
    const QRectF small = changed.box();
    changed.setText(QStringLiteral("WWW"));
    const QRectF wider = changed.box();
    // More than three times the width of "x" shows the box was measured again after setText.
    EXPECT_GT(wider.width(), 3 * small.width());
    changed.setTextSize(24);
    // Doubling the size from 12 to 24 must double the width, within 2 pixels.
    EXPECT_NEAR(changed.box().width(), 2 * wider.width(), 2);
}
