/*
 * Keeps fill, border and corner settings, and each setter schedules a repaint. paintEvent draws
 * one antialiased rounded rectangle over the whole widget.
 */
#include "framework/RoundRectangle.h"

#include <QPainter>

namespace framework {

RoundRectangle::RoundRectangle(QWidget* parent) : QWidget(parent) {}

void RoundRectangle::setFillColor(const QColor& color) {
    m_fillColor = color;
    update();
}

void RoundRectangle::setBorderColor(const QColor& color) {
    m_borderColor = color;
    update();
}

void RoundRectangle::setBorderWidth(int pixels) {
    m_borderWidth = pixels;
    update();
}

void RoundRectangle::setCornerSize(int width, int height) {
    m_cornerWidth = width;
    m_cornerHeight = height;
    update();
}

void RoundRectangle::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(m_fillColor);
    painter.setPen(m_borderWidth > 0 ? QPen(m_borderColor, m_borderWidth) : QPen(Qt::NoPen));
    // A pen is centred on the path, so insetting by half its width keeps the whole border inside
    // the widget: a 4-pixel border insets by 2.
    const qreal inset = m_borderWidth / 2.0;
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset),
                            m_cornerWidth / 2.0, m_cornerHeight / 2.0);
}

} // namespace framework
