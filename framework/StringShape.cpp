#include "framework/StringShape.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>

#include <algorithm>
#include <vector>

namespace framework {
namespace {

QFont textFont(double points) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    // Pixels, not points: a point of the drawing is one logical pixel, whatever the screen's
    // dots per inch.
    font.setPixelSize(std::max(1, qRound(points)));
    return font;
}

// One line of the text and where its baseline starts, relative to the drawing point.
struct PlacedLine {
    QString text;
    QPointF start;
};

std::vector<PlacedLine> layOut(const QString& text, const QFontMetricsF& metrics) {
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    std::vector<PlacedLine> lines;
    double baseline = 0;
    for (const QString& line : text.split(lineBreak)) {
        lines.push_back({line, QPointF(-metrics.horizontalAdvance(line) / 2, baseline)});
        baseline += metrics.lineSpacing();
    }
    return lines;
}

} // namespace

QRectF StringShape::paint(QPainter& painter) const {
    if (m_text.isEmpty())
        return {};
    const QFont font = textFont(m_textSize);
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    painter.setPen(fillColor());
    QRectF painted;
    // Drawn as text, not as an outline: the glyph cache makes a long text many times faster.
    for (const PlacedLine& line : layOut(m_text, metrics)) {
        painter.drawText(line.start, line.text);
        const QRectF cell(line.start.x(), line.start.y() - metrics.ascent(),
                          metrics.horizontalAdvance(line.text), metrics.height());
        painted |= cell | metrics.boundingRect(line.text).translated(line.start);
    }
    if (hasBorder())
        painted |= paintBorder(painter, outline());
    return painted;
}

QPainterPath StringShape::outline() const {
    QPainterPath path;
    if (m_text.isEmpty())
        return path;
    const QFont font = textFont(m_textSize);
    for (const PlacedLine& line : layOut(m_text, QFontMetricsF(font)))
        path.addText(line.start, font, line.text);
    return path;
}

} // namespace framework
