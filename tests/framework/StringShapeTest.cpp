#include "framework/ObjectLayer.h"
#include "framework/StringShape.h"
#include "support/LayerPixels.h"

#include <QFontInfo>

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
            if (pixel.alpha() < 128)
                continue;
            ++solid;
            ASSERT_NEAR(pixel.red(), 0, 2);
            ASSERT_NEAR(pixel.green(), 128, 2);
            ASSERT_NEAR(pixel.blue(), 255, 2);
        }
    }
    EXPECT_GT(solid, 500);
}

TEST(StringShape, SitsCentredOnItsPointWithTheFirstBaselineThere) {
    const QRect letter = inkedArea(drawn(text(QStringLiteral("H"), 100, Qt::black)));
    // A capital stands on the baseline and is about three quarters of the size high.
    EXPECT_NEAR(letter.bottom(), 199, 1);
    EXPECT_NEAR(letter.height(), 73, 4);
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
    EXPECT_GE(turned.left(), 199);
}

TEST(StringShape, TheAreaItAnswersHoldsAllItsInk) {
    struct Case {
        double rotation;
        double borderWidth;
    };
    for (const Case& test : {Case{0, 0}, Case{33, 0}, Case{200, 8}}) {
        framework::StringShape shape =
            text(QStringLiteral("Wjÿ“Åg”\nqÉ÷—•"), 60, QColor(90, 20, 160));
        shape.setRotation(test.rotation);
        if (test.borderWidth > 0) {
            shape.setBorder(framework::Object2D::opaqueBorder);
            shape.setBorderWidth(test.borderWidth);
        }
        framework::ObjectLayer layer(QSize(400, 400));
        const QRect touched = layer.drawObject(shape, 200, 200);
        const QRect inked = inkedArea(layer.image());
        EXPECT_TRUE(touched.contains(inked))
            << test.rotation << ": " << testing_support::describe(touched) << " "
            << testing_support::describe(inked);
    }
}

TEST(StringShape, AnEmptyTextDrawsNothing) {
    framework::ObjectLayer layer(QSize(50, 50));
    EXPECT_TRUE(layer.drawObject(text({}, 72, Qt::black), 25, 25).isEmpty());
    EXPECT_TRUE(inkedArea(layer.image()).isEmpty());
}
