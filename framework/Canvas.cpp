#include "framework/Canvas.h"

#include "framework/Guard.h"
#include "framework/Object2D.h"
#include "framework/Picture.h"
#include "framework/Window.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include <utility>

namespace framework {
namespace {

QSize screenSize(const QWidget& widget) {
    const QScreen* screen = widget.screen();
    return screen ? screen->size() : QSize();
}

} // namespace

Canvas::Canvas(QWidget* parent)
    : QWidget(parent), m_layer(screenSize(*this).expandedTo(size()), devicePixelRatio()) {
    // Every paint covers its whole area with the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QRect Canvas::drawObject(const Object2D& shape, int x, int y) {
    fitLayer();
    const QRect touched = m_layer.drawObject(shape, x, y);
    update(touched);
    return touched;
}

void Canvas::clear() {
    m_layer.clear();
    update();
}

void Canvas::setBackdrop(SharedHandle<Picture> backdrop) {
    m_backdrop = std::move(backdrop);
    update();
}

void Canvas::afterFirstPaint(std::function<void()> work) {
    m_afterFirstPaint.push_back(std::move(work));
    if (m_painted)
        runAfterFirstPaint();
}

void Canvas::runAfterFirstPaint() {
    // Queued: the paint is flushed to the screen when the paint event has returned.
    for (std::function<void()>& work : std::exchange(m_afterFirstPaint, {}))
        QTimer::singleShot(0, this, [work = std::move(work)] {
            dispatch("work after a canvas's first paint", work);
        });
}

void Canvas::paintEvent(QPaintEvent* event) {
    dispatch("a canvas's Paint event", [&] {
        fitLayer();
        const QColor background = backgroundColor();
        const QImage& image = m_layer.image();
        const double ratio = m_layer.devicePixelRatio();
        QPainter painter(this);
        // Made once for all the areas: a picture opened from a file decodes at every call.
        QImage backdrop;
        for (const QRect& area : event->region()) {
            painter.fillRect(area, background);
            if (m_backdrop && area.intersects(m_backdrop->rect())) {
                painter.save();
                painter.setClipRect(area);
                if (backdrop.isNull())
                    backdrop = m_backdrop->drawnImage();
                painter.drawImage(QPoint(0, 0), backdrop);
                painter.restore();
            }
            // Where nothing is drawn the layer is transparent: there is nothing to composite.
            const QRect drawn = area.intersected(m_layer.inkedArea());
            if (drawn.isEmpty())
                continue;
            const QRectF source(QPointF(drawn.topLeft()) * ratio, QSizeF(drawn.size()) * ratio);
            painter.drawImage(QRectF(drawn), image, source);
        }
    });
    if (!m_painted) {
        m_painted = true;
        runAfterFirstPaint();
    }
}

void Canvas::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    dispatch("a canvas's Resize event", [this] { fitLayer(); });
}

void Canvas::fitLayer() {
    m_layer.cover(screenSize(*this).expandedTo(size()), devicePixelRatio());
}

QColor Canvas::backgroundColor() const {
    // The window's background switch changes its palette, which repaints this canvas too.
    const auto* owner = qobject_cast<const Window*>(window());
    return owner ? owner->backgroundColour() : QColor(Qt::white);
}

} // namespace framework
