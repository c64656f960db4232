#pragma once

#include "framework/Object2D.h"

#include <QRectF>
#include <QString>

#include <utility>
#include <vector>

namespace framework {

// A text drawn as a shape, in the fill colour, with one layout for every text of the program:
// DejaVu Sans, upright and regular; each line centred horizontally on the drawing point; the
// first line's baseline on the drawing point and the next lines below it, one line spacing
// apart. Line breaks may be LF, CR or CR LF. A text size is in points of the drawing's
// coordinates, one point to a logical pixel.
class StringShape final : public Object2D {
public:
    static constexpr double defaultTextSize = 12;

    const QString& text() const { return m_text; }
    void setText(const QString& text) {
        m_text = text;
        m_boxes.clear();
    }
    double textSize() const { return m_textSize; }
    // A size under one point draws at one point.
    void setTextSize(double points) { m_textSize = points; }

    // The box of the lines and of all their ink around the drawing point, before the rotation,
    // at the text size; empty for the empty text. Callers keep a text on screen with it, and
    // may try several sizes to find one that fits: each is measured once for the text.
    QRectF box() const;

protected:
    // The outline of the glyphs, which only a border needs.
    QPainterPath outline() const override;
    QRectF paint(QPainter& painter) const override;

private:
    QString m_text;
    double m_textSize = defaultTextSize;
    // The box at each size measured for the text, when a caller asked for it or the shape was
    // drawn: a text is sized and placed by its box and then drawn, and measuring a long text
    // costs as much as a glyph run. A handful at most, so a list.
    mutable std::vector<std::pair<double, QRectF>> m_boxes;
};

} // namespace framework
