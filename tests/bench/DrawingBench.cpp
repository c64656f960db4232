// Prints how long drawing one object takes on a screen-sized canvas, with 10 and with 10,000
// objects already drawn: the drawing alone, and the drawing with its repaint on the screen.

#include "framework/ArcShape.h"
#include "framework/Canvas.h"
#include "framework/FigureShape.h"
#include "framework/OvalShape.h"
#include "framework/PixmapShape.h"
#include "framework/RectShape.h"
#include "framework/StringShape.h"
#include "framework/Window.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QScreen>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using MakeObject = std::function<std::unique_ptr<framework::Object2D>(QRandomGenerator&)>;

// 400 samples per case and load, so the 99th percentile falls on index 396 of the sorted list and
// the median on index 200.
constexpr int samples = 400;

QColor anyColour(QRandomGenerator& random) {
    return QColor(random.bounded(256), random.bounded(256), random.bounded(256));
}

void style(framework::Object2D& shape, QRandomGenerator& random) {
    // Every shape gets an opaque border 1 to 50 wide, a rotation of 0 to 360 degrees, and random
    // fill and border colours.
    shape.setBorder(framework::Object2D::opaqueBorder);
    shape.setRotation(random.bounded(361));
    shape.setBorderWidth(1 + random.bounded(50));
    shape.setFillColor(anyColour(random));
    shape.setBorderColor(anyColour(random));
}

// A shape as the play window makes them: on a 1920 × 1080 screen, sides of 100 to half the
// screen.
std::unique_ptr<framework::Object2D> anyShape(QRandomGenerator& random) {
    std::unique_ptr<framework::Object2D> shape;
    // Cases 0 to 2 fall through to the shared sizing below. The figure returns early because its
    // size comes from the lines it holds.
    switch (random.bounded(4)) {
    case 0:
        shape = std::make_unique<framework::OvalShape>();
        break;
    case 1:
        shape = std::make_unique<framework::RectShape>();
        break;
    case 2: {
        auto arc = std::make_unique<framework::ArcShape>();
        arc->setArcAngle(random.bounded(361));
        arc->setStartAngle(random.bounded(361));
        shape = std::move(arc);
        break;
    }
    default: {
        auto figure = std::make_unique<framework::FigureShape>();
        // side runs from 100 to 960. The figure is a triangle from (0, 0) to (side, 0) to (side /
        // 2, -side).
        const double side = 100 + random.bounded(861);
        figure->addLine(0, 0, side, 0);
        figure->addLine(side, 0, side / 2, -side);
        style(*figure, random);
        return figure;
    }
    }
    auto& sized = static_cast<framework::RectShape&>(*shape);
    // Width runs from 100 to 960 and height from 100 to 540, which is half of 1920 by 1080.
    sized.setWidth(100 + random.bounded(861));
    sized.setHeight(100 + random.bounded(441));
    style(*shape, random);
    return shape;
}

framework::Picture animal() {
    QImage image(QStringLiteral(BOPPLET_RESOURCES_DIR "/Cow.png"));
    // Without Cow.png, a generated 256 by 256 picture stands in: white, with a gradient square
    // from 40 to 215 on each axis. The case name stays true either way.
    if (image.isNull()) {
        image = QImage(256, 256, QImage::Format_ARGB32);
        image.fill(Qt::white);
        for (int y = 40; y < 216; ++y) {
            for (int x = 40; x < 216; ++x)
                image.setPixel(x, y, qRgba(x, y, 128, 255));
        }
    }
    framework::Picture picture(image);
    picture.setTransparent(1);
    return picture;
}

std::unique_ptr<framework::Object2D> text(const QString& content, double size,
                                          QRandomGenerator& random) {
    // Text objects get only a fill colour and a rotation, without the border styling that shapes
    // get.
    auto shape = std::make_unique<framework::StringShape>();
    shape->setText(content);
    shape->setTextSize(size);
    shape->setFillColor(anyColour(random));
    shape->setRotation(random.bounded(361));
    return shape;
}

struct Case {
    const char* name;
    MakeObject make;
};

std::vector<Case> cases() {
    const framework::Picture picture = animal();
    return {
        {"shape", anyShape},
        {"picture 256x256",
         [picture](QRandomGenerator& random) -> std::unique_ptr<framework::Object2D> {
             // Every sample shares the one loaded picture, so loading time is never part of what
             // is measured.
             auto shape = std::make_unique<framework::PixmapShape>(picture);
             shape->setRotation(random.bounded(361));
             return shape;
         }},
        {"letter 256 pt", [](QRandomGenerator& random) { return text("W", 256, random); }},
        {"equation 72 pt",
         [](QRandomGenerator& random) { return text("7 ÷ 2 = 3.5", 72, random); }},
        {"verse 36 pt, 3 lines",
         [](QRandomGenerator& random) {
             return text("Genesis 1:1 “In the beginning God created the\nheaven and the earth. "
                         "And the earth was without form,\nand void.”",
                         36, random);
         }},
    };
}

struct Figures {
    double medianMs = 0;
    double p99Ms = 0;
};

Figures figuresOf(std::vector<double> durations) {
    std::sort(durations.begin(), durations.end());
    // Sorts a copy, then reads the middle element and the element at 99 percent of the size. With
    // 400 samples those are indices 200 and 396.
    return {durations[durations.size() / 2], durations[durations.size() * 99 / 100]};
}

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void fill(framework::Canvas& canvas, int objects, QRandomGenerator& random) {
    // Clears first, so the second load of 10,000 does not sit on top of the 10 drawn earlier.
    canvas.clear();
    const QSize size = canvas.size();
    for (int object = 0; object < objects; ++object) {
        canvas.drawObject(*anyShape(random), random.bounded(size.width()),
                          random.bounded(size.height()));
        // The canvas repaints as it goes, as the play window does between key releases.
        if (object % 100 == 0)
            QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();
}

// One drawing at a random place inside the margins, timed alone and with its repaint.
void measure(framework::Canvas& canvas, const Case& test, int alreadyDrawn,
             QRandomGenerator& random) {
    std::vector<double> drawing;
    std::vector<double> shown;
    const QSize size = canvas.size();
    for (int sample = 0; sample < samples; ++sample) {
        const std::unique_ptr<framework::Object2D> object = test.make(random);
        // Keeps the drawing point at least 64 pixels inside each edge. On a 1920-wide canvas, x
        // falls between 64 and 1855.
        const int x = 64 + random.bounded(size.width() - 128);
        const int y = 64 + random.bounded(size.height() - 128);
        const Clock::time_point start = Clock::now();
        const QRect touched = canvas.drawObject(*object, x, y);
        drawing.push_back(millisecondsSince(start));
        // repaint paints the touched rectangle at once, unlike a queued update, so the second time
        // includes putting the drawing on screen.
        canvas.repaint(touched);
        shown.push_back(millisecondsSince(start));
        QCoreApplication::processEvents();
    }
    const Figures drawn = figuresOf(drawing);
    const Figures onScreen = figuresOf(shown);
    // The columns line up with the two header lines printed in main.
    std::printf("%-22s %7d   %6.3f %6.3f     %6.3f %6.3f\n", test.name, alreadyDrawn,
                drawn.medianMs, drawn.p99Ms, onScreen.medianMs, onScreen.p99Ms);
}

// Reads the VmRSS line of /proc/self/status, which exists only on Linux. Elsewhere, or if the line
// is missing, it answers -1. For "VmRSS:   123456 kB", the text after the six-character label is
// trimmed and its first word gives 123456.
long residentKilobytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    framework::Window window;
    auto* canvas = new framework::Canvas;
    // The window is at least 1920 by 1080 in each direction, even on a smaller screen, so that
    // figures from different machines compare.
    const QSize screen = window.screen()->size().expandedTo(QSize(1920, 1080));
    window.setContentSize(screen.width(), screen.height());
    window.place(canvas, QRect(QPoint(0, 0), screen),
                 framework::Lock::Left | framework::Lock::Top | framework::Lock::Right |
                     framework::Lock::Bottom);
    window.show();
    // Timing before the window is exposed would measure painting to nothing, so the benchmark
    // stops with exit code 1.
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;

    // A fixed seed gives the same objects and places on every run. The generator continues from
    // the first load into the second rather than restarting.
    QRandomGenerator random(20240501);
    std::printf("platform %s, canvas %dx%d, layer %dx%d at ratio %.2f, %d samples each\n",
                qPrintable(QGuiApplication::platformName()), canvas->width(), canvas->height(),
                canvas->layer().image().width(), canvas->layer().image().height(),
                canvas->layer().devicePixelRatio(), samples);
    std::printf("%-22s %7s   %-13s    %-13s\n", "object", "drawn", "draw ms", "draw+paint ms");
    std::printf("%-22s %7s   %6s %6s     %6s %6s\n", "", "before", "median", "p99", "median",
                "p99");
    const std::vector<Case> all = cases();
    // Each load refills the canvas and then measures every case at that load, before printing the
    // memory in use.
    for (const int alreadyDrawn : {10, 10000}) {
        fill(*canvas, alreadyDrawn, random);
        for (const Case& test : all)
            measure(*canvas, test, alreadyDrawn, random);
        std::printf("resident memory with %d objects drawn: %ld kB\n", alreadyDrawn,
                    residentKilobytes());
    }
    return 0;
}
