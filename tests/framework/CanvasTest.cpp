/*
 * Checks a Canvas placed in a Window. One drawing repaints only the area it touches, however many
 * objects are already drawn. Drawn objects survive repaints, hiding and background changes until
 * the canvas is cleared. The canvas layer starts at screen size and grows with the window. A
 * backdrop sits between the background and the objects, and afterFirstPaint work runs once, after
 * the first paint. CanvasWindow provides a shown 400 by 300 window with the canvas locked to every
 * edge, and PaintRecorder collects the regions the canvas paints.
 */
#include "framework/Canvas.h"

#include "framework/OvalShape.h"
#include "framework/Picture.h"
#include "framework/RectShape.h"
#include "framework/Window.h"
#include "support/LayerPixels.h"

#include <QPaintEvent>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

using framework::Lock;
using testing_support::square;

namespace {

// A window covered by a canvas locked to all four edges, as the play window holds it.
struct CanvasWindow {
    CanvasWindow() {
        // As the play window's: white also without a colour of its own.
        window.setPlainBackground(Qt::white);
        window.setContentSize(400, 300);
        // Locking all four edges makes the canvas resize with the window, which the growth test
        // relies on.
        window.place(canvas, {0, 0, 400, 300}, Lock::Left | Lock::Top | Lock::Right | Lock::Bottom);
        window.show();
        // Waits for the window to be exposed, so grabs and paint events come from a real on-screen
        // window.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    // Reads one pixel from a fresh grab of the canvas, so the result includes background, backdrop
    // and objects.
    QColor shown(int x, int y) const { return canvas->grab().toImage().pixelColor(x, y); }

    framework::Window window;
    framework::Canvas* canvas = new framework::Canvas;
};

// Records the areas that the canvas paints.
class PaintRecorder : public QObject {
public:
    explicit PaintRecorder(QWidget* watched) { watched->installEventFilter(this); }
    QRegion painted;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(event)->region();
        // Returning false lets each paint event still reach the canvas.
        return false;
    }
};

// Clears the canvas and draws alreadyDrawn 6 by 6 ovals spread over the window; for example,
// object 100 lands at (10 + 700 % 380, 10 + 1300 % 280) = (330, 190). It flushes their paints
// before recording. It then records only the paints caused by one 30-pixel square at (200, 150)
// and expects them to equal the rectangle that drawObject returns.
QRegion paintedByOneDrawing(framework::Canvas& canvas, int alreadyDrawn) {
    canvas.clear();
    framework::OvalShape small;
    small.setWidth(6);
    small.setHeight(6);
    for (int object = 0; object < alreadyDrawn; ++object) {
        small.setFillColor(QColor::fromHsv(object % 360, 255, 255));
        canvas.drawObject(small, 10 + object * 7 % 380, 10 + object * 13 % 280);
    }
    // Pending paints must be handled before the recorder exists, or they would be counted as part
    // of the single drawing.
    QCoreApplication::processEvents();
    QTest::qWait(20);
    PaintRecorder recorder(&canvas);
    const QRect touched = canvas.drawObject(square(30, Qt::black), 200, 150);
    QCoreApplication::processEvents();
    QTest::qWait(20);
    EXPECT_EQ(recorder.painted, QRegion(touched));
    return recorder.painted;
}

} // namespace

TEST(Canvas, OneDrawingRepaintsOnlyItsAreaHoweverManyObjectsAreDrawn) {
    CanvasWindow fixture;
    const QRegion withTen = paintedByOneDrawing(*fixture.canvas, 10);
    const QRegion withTenThousand = paintedByOneDrawing(*fixture.canvas, 10000);
    EXPECT_FALSE(withTen.isEmpty());
    // Equal regions for 10 and 10000 objects show that the repainted area does not grow with the
    // number of objects.
    EXPECT_EQ(withTen, withTenThousand);
}

TEST(Canvas, KeepsItsObjectsOverEveryRepaintAndBackgroundSwitchUntilCleared) {
    CanvasWindow fixture;
    fixture.canvas->drawObject(square(20, Qt::red), 100, 100);
    EXPECT_EQ(fixture.shown(100, 100), QColor(Qt::red));
    EXPECT_EQ(fixture.shown(300, 200), QColor(Qt::white));

    fixture.window.setBackColor(Qt::black);
    fixture.window.setHasBackColor(true);
    fixture.window.hide();
    fixture.window.show();
    // Hiding, showing and refresh(false) each force a full repaint, which must redraw the kept red
    // square over the new black background.
    fixture.window.refresh(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(fixture.shown(100, 100), QColor(Qt::red));
    EXPECT_EQ(fixture.shown(300, 200), QColor(Qt::black));

    fixture.canvas->clear();
    EXPECT_EQ(fixture.shown(100, 100), QColor(Qt::black));
    fixture.window.setHasBackColor(false);
    // With the back colour turned off, the plain white background from the constructor shows
    // again.
    EXPECT_EQ(fixture.shown(100, 100), QColor(Qt::white));
}

TEST(Canvas, ItsLayerCoversTheScreenAndFollowsTheWindowAsItGrows) {
    CanvasWindow fixture;
    const QSize screen = fixture.canvas->screen()->size();
    EXPECT_EQ(fixture.canvas->layer().size(), screen);
    fixture.canvas->drawObject(square(20, Qt::red), 100, 100);

    const QSize larger = screen + QSize(200, 100);
    // Making the window larger than the screen forces the layer to grow. The red square must
    // survive, and a square near the new far corner must draw.
    fixture.window.setContentSize(larger.width(), larger.height());
    QCoreApplication::processEvents();
    EXPECT_EQ(fixture.canvas->size(), larger);
    EXPECT_EQ(fixture.canvas->layer().size(), larger);
    EXPECT_EQ(fixture.shown(100, 100), QColor(Qt::red));
    fixture.canvas->drawObject(square(20, Qt::blue), larger.width() - 20, larger.height() - 20);
    EXPECT_EQ(fixture.shown(larger.width() - 20, larger.height() - 20), QColor(Qt::blue));
}

TEST(Canvas, ShowsItsBackdropOverTheBackgroundAndUnderTheObjects) {
    CanvasWindow shown;
    QImage picture(50, 40, QImage::Format_RGB32);
    picture.fill(Qt::red);
    shown.canvas->setBackdrop(framework::SharedHandle<framework::Picture>(
        framework::makeHandle<framework::Picture>(picture)));
    shown.canvas->drawObject(square(10, Qt::blue), 10, 10);
    // The 50 by 40 red picture covers (30, 30) but not (60, 30), and the blue square at (10, 10)
    // is drawn over it.
    EXPECT_EQ(shown.shown(30, 30), QColor(Qt::red));
    EXPECT_EQ(shown.shown(10, 10), QColor(Qt::blue));
    EXPECT_EQ(shown.shown(60, 30), QColor(Qt::white));
    shown.canvas->setBackdrop(nullptr);
    EXPECT_EQ(shown.shown(30, 30), QColor(Qt::white));
}

TEST(Canvas, RunsWorkForAfterTheFirstPaintOnlyOnceThatPaintIsDone) {
    // A window is built by hand here so that work can be queued before the canvas is ever shown.
    framework::Window window;
    auto* canvas = new framework::Canvas;
    window.setContentSize(400, 300);
    window.place(canvas, {0, 0, 400, 300}, Lock::Left | Lock::Top | Lock::Right | Lock::Bottom);
    int runs = 0;
    canvas->afterFirstPaint([&runs] { ++runs; });
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 0) << "ran before the canvas was ever shown";

    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // qWaitFor keeps the event loop turning until the first queued work has run once.
    EXPECT_TRUE(QTest::qWaitFor([&runs] { return runs == 1; }));
    // Once painted, new work runs at the next turn of the event loop, and earlier work never again.
    canvas->afterFirstPaint([&runs] { runs += 10; });
    // Work queued after the first paint does not run at once; it waits for the event loop.
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(QTest::qWaitFor([&runs] { return runs == 11; }));
    canvas->repaint();
    QCoreApplication::processEvents();
    // A later repaint runs neither piece of work again.
    EXPECT_EQ(runs, 11);
}
