#pragma once

#include "framework/drawing/ObjectLayer.h"
#include "framework/Handle.h"

#include <QWidget>

#include <functional>
#include <vector>

namespace framework {

class Object2D;
class Picture;

// A control that keeps what is drawn on it: objects go once into its object layer, a
// screen-sized image, and every paint composites the window's background colour (white when
// the window has none) with that layer. A repaint or an expose therefore never loses an
// object, a background switch keeps them all, and only clear() removes them. Drawing one object
// repaints only the area it touched, so it costs the same however many objects are drawn.
class Canvas final : public QWidget {
    Q_OBJECT
public:
    explicit Canvas(QWidget* parent = nullptr);

    // Draws shape once with its drawing point at (x, y) in the canvas's coordinates and answers
    // the area that it repaints. Throws RuntimeException when the layer cannot grow to a larger
    // screen.
    QRect drawObject(const Object2D& shape, int x, int y);
    // Removes every drawn object; the background shows alone.
    void clear();
    const ObjectLayer& layer() const { return m_layer; }

    // A picture shown at the top-left corner, over the background and under the objects; nil
    // shows none.
    const SharedHandle<Picture>& backdrop() const { return m_backdrop; }
    void setBackdrop(SharedHandle<Picture> backdrop);

    // Runs work from the event loop once the canvas's first paint has gone to the screen (at the
    // next turn of the loop when that has happened already): for what the first picture of a
    // window does not need. Inside the framework's guard, like any entry point.
    void afterFirstPaint(std::function<void()> work);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Grows the layer to the screen and to the canvas, at the canvas's pixel ratio.
    void fitLayer();
    void runAfterFirstPaint();
    QColor backgroundColor() const;

    ObjectLayer m_layer;
    SharedHandle<Picture> m_backdrop;
    bool m_painted = false;
    std::vector<std::function<void()>> m_afterFirstPaint;
};

} // namespace framework
