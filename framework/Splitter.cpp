#include "framework/Splitter.h"

#include "framework/Window.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace framework {

Splitter::Splitter(Window& window) : QWidget(window.content()), m_window(window) {
    setCursor(Qt::SplitVCursor);
}

void Splitter::addControl(QWidget* control, bool beforeSplitter) {
    (beforeSplitter ? m_before : m_after).emplace_back(control);
}

void Splitter::moveBy(int deltaY) {
    // The areas run from the divider to the edges of the window's content, so the design's
    // minimums hold whatever the panes' own sizes are.
    const int lowest = m_minBeforeArea;
    const int highest = parentWidget()->height() - m_minAfterArea - height();
    // A window made too small may have pushed the divider past a limit; a drag then only brings
    // it back towards its limits, never jumps it across.
    const int low = std::min(lowest, y());
    const int high = std::max({highest, y(), low});
    const int newY = std::clamp(y() + deltaY, low, high);
    const int shift = newY - y();
    if (shift == 0)
        return;
    m_window.setControlGeometry(this, geometry().translated(0, shift));
    for (const auto& pane : m_before) {
        if (pane)
            m_window.setControlGeometry(pane, pane->geometry().adjusted(0, 0, 0, shift));
    }
    for (const auto& pane : m_after) {
        if (pane)
            m_window.setControlGeometry(pane, pane->geometry().adjusted(0, shift, 0, 0));
    }
}

void Splitter::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int middle = height() / 2;
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(width() / 2 - 12, middle - 1, width() / 2 + 12, middle - 1);
    painter.drawLine(width() / 2 - 12, middle + 1, width() / 2 + 12, middle + 1);
}

void Splitter::mousePressEvent(QMouseEvent* event) {
    m_dragStartY = event->globalPosition().toPoint().y();
}

void Splitter::mouseMoveEvent(QMouseEvent* event) {
    const int globalY = event->globalPosition().toPoint().y();
    moveBy(globalY - m_dragStartY);
    m_dragStartY = globalY;
}

} // namespace framework
