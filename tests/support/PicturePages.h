#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>

// Release-notes pages full of pictures, and the check that a picture of this computer (a red
// one, as writePng makes it by default) did not show, shared by the viewer's tests and the
// hostile-input benchmark.
namespace testing_support {

// One paragraph of count pictures that the page says are side pixels square, each with an
// address of its own that names nothing.
inline QByteArray pictures(int count, int side) {
    QByteArray page = "<p>";
    for (int picture = 0; picture < count; ++picture)
        page += "<img src=\"x" + QByteArray::number(picture) +
                "\" width=" + QByteArray::number(side) + " height=" + QByteArray::number(side) +
                ">";
    return page + "</p>";
}

// Whether any pixel of image is plainly red.
inline bool hasRed(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            if (colour.red() > 200 && colour.green() < 60 && colour.blue() < 60)
                return true;
        }
    return false;
}

} // namespace testing_support
