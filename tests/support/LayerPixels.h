#pragma once

#include "framework/drawing/ObjectLayer.h"
#include "framework/RectShape.h"

#include <QColor>
#include <QImage>
#include <QRect>

#include <ostream>
#include <sstream>
#include <string>

// Lets GoogleTest show colours and rectangles readably in failure messages.
inline void PrintTo(const QColor& colour, std::ostream* out) {
    *out << "rgba(" << colour.red() << ", " << colour.green() << ", " << colour.blue() << ", "
         << colour.alpha() << ")";
}

inline void PrintTo(const QRect& rect, std::ostream* out) {
    *out << rect.width() << "x" << rect.height() << " at (" << rect.x() << ", " << rect.y() << ")";
}

// Reading what a drawing left in an object layer, in its logical pixels.
namespace testing_support {

// A filled square of side pixels, the simplest object to draw and find again.
inline framework::RectShape square(int side, const QColor& colour) {
    framework::RectShape shape;
    shape.setWidth(side);
    shape.setHeight(side);
    shape.setFillColor(colour);
    return shape;
}

inline QColor layerPixel(const framework::ObjectLayer& layer, int x, int y) {
    const double ratio = layer.devicePixelRatio();
    return layer.image().pixelColor(static_cast<int>(x * ratio), static_cast<int>(y * ratio));
}

inline bool isBlank(const framework::ObjectLayer& layer, int x, int y) {
    return layerPixel(layer, x, y).alpha() == 0;
}

// The device pixels that hold anything, as one rectangle; empty for a blank layer.
inline QRect inkedArea(const QImage& image) {
    QRect area;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) != 0)
                area |= QRect(x, y, 1, 1);
        }
    }
    return area;
}

inline std::string describe(const QRect& rect) {
    std::ostringstream out;
    PrintTo(rect, &out);
    return out.str();
}

} // namespace testing_support
