#include "framework/Splitter.h"

#include "framework/Window.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <climits>

namespace framework {

Splitter::Splitter(Window& window) : QWidget(window.content()), m_window(window) {
    setCursor(Qt::SplitVCursor);
}

void Splitter::addControl(QWidget* control, bool beforeSplitter) {
    (beforeSplitter ? m_before : m_after).emplace_back(control);
}

void Splitter::moveBy(int deltaY) {
    int areaTop = INT_MAX;
    for (const auto& pane : m_before) {
        if (pane)
            areaTop = std::min(areaTop, pane->y());
    }
    int areaBottom = INT_MIN;
    for (const auto& pane : m_after) {
        if (pane)
            areaBottom = std::max(areaBottom, pane->geometry().bottom() + 1);
    }
    if (areaTop == INT_MAX)
        areaTop = 0;
    if (areaBottom == INT_MIN)
        areaBottom = parentWidget()->height();

    const int lowest = areaTop + m_minBeforeArea;
    const int highest = areaBottom - m_minAfterArea - height();
    const int newY = std::clamp(y() + deltaY, lowest, std::max(lowest, highest));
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
