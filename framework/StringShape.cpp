#include "framework/StringShape.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPixmapCache>
#include <QRawFont>
#include <QRegularExpression>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <optional>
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

// Room around a glyph's box for the antialiased edge and for an outline that the hinted box
// does not quite hold.
constexpr int glyphMargin = 2;
// The largest glyph, in device pixels, that Qt draws from its own glyph cache; above it Qt fills
// the outline at every drawing.
constexpr double largestCachedGlyph = 64;

// A glyph's coverage, black with its antialiased alpha, and where it lies around the glyph's
// origin in logical pixels.
struct GlyphMask {
    QPixmap pixmap;
    QRect box;
};

// Qt draws glyphs over 64 pixels from their outlines, filled anew at every drawing, which costs
// milliseconds for a line of large text. Here each outline is filled once and the mask kept in
// Qt's pixmap cache, so the next drawing costs microseconds. Nothing for a glyph without ink;
// no mask for a glyph without an outline (a bitmap or colour glyph), which Qt must draw itself.
std::optional<GlyphMask> glyphMask(const QRawFont& font, quint32 glyph, double pixelRatio) {
    const QRectF bounds = font.boundingRect(glyph);
    if (bounds.isEmpty())
        return GlyphMask{};
    const QRect box =
        bounds.toAlignedRect().adjusted(-glyphMargin, -glyphMargin, glyphMargin, glyphMargin);
    const QString key = QStringLiteral("framework.StringShape/%1/%2/%3/%4/%5/%6")
                            .arg(font.familyName(), font.styleName())
                            .arg(font.pixelSize())
                            .arg(static_cast<int>(font.weight()))
                            .arg(pixelRatio)
                            .arg(glyph);
    QPixmap pixmap;
    if (!QPixmapCache::find(key, &pixmap)) {
        const QPainterPath outline = font.pathForGlyph(glyph);
        if (outline.isEmpty())
            return std::nullopt;
        QImage image(box.size() * pixelRatio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(pixelRatio);
        image.fill(Qt::transparent);
        QPainter mask(&image);
        mask.setRenderHint(QPainter::Antialiasing);
        mask.translate(-box.topLeft());
        mask.fillPath(outline, Qt::black);
        mask.end();
        pixmap = QPixmap::fromImage(std::move(image));
        QPixmapCache::insert(key, pixmap);
    }
    return GlyphMask{pixmap, box};
}

// The masks of a line's glyphs, each placed around the line's baseline start; nothing when a
// glyph has no outline.
std::optional<std::vector<GlyphMask>> lineMasks(const QString& text, const QFont& font,
                                                double pixelRatio) {
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    std::vector<GlyphMask> masks;
    if (!line.isValid())
        return masks;
    // Shaped runs, each in its own font: a character that DejaVu Sans lacks comes from another.
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QRawFont runFont = run.rawFont();
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype index = 0; index < glyphs.size(); ++index) {
            std::optional<GlyphMask> mask = glyphMask(runFont, glyphs[index], pixelRatio);
            if (!mask)
                return std::nullopt;
            if (mask->pixmap.isNull())
                continue;
            // Whole pixels, as Qt places its cached glyphs.
            const QPointF origin = positions[index] - QPointF(0, line.ascent());
            mask->box.translate(origin.toPoint());
            masks.push_back(std::move(*mask));
        }
    }
    return masks;
}

// Draws one line in colour with its baseline starting at start and answers the area it inked.
QRectF drawLine(QPainter& painter, const QString& text, const QFont& font, QPointF start,
                const QColor& colour) {
    const double pixelRatio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const bool qtCachesGlyphs = font.pixelSize() * pixelRatio <= largestCachedGlyph;
    const std::optional<std::vector<GlyphMask>> masks =
        qtCachesGlyphs ? std::nullopt : lineMasks(text, font, pixelRatio);
    if (!masks) {
        painter.setFont(font);
        painter.setPen(colour);
        painter.drawText(start, text);
        return {};
    }
    QRect inked;
    for (const GlyphMask& mask : *masks)
        inked |= mask.box;
    if (inked.isEmpty())
        return {};
    // The masks go into one image of the line, which is then coloured and drawn once, turned
    // with the painter. On whole pixels, so that an upright line is copied, not resampled.
    QImage lineImage(inked.size() * pixelRatio, QImage::Format_ARGB32_Premultiplied);
    lineImage.setDevicePixelRatio(pixelRatio);
    lineImage.fill(Qt::transparent);
    QPainter linePainter(&lineImage);
    for (const GlyphMask& mask : *masks)
        linePainter.drawPixmap(mask.box.topLeft() - inked.topLeft(), mask.pixmap);
    linePainter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    linePainter.fillRect(QRect(QPoint(0, 0), inked.size()), colour);
    linePainter.end();
    const QPoint place = start.toPoint() + inked.topLeft();
    painter.drawImage(place, lineImage);
    return QRectF(QRect(place, inked.size()));
}

// A line's cell (its advance, centred on the drawing point, by the font's height) with the ink of
// its glyphs, which may reach past the cell: an accent above a capital, a slanted stroke at
// either end.
QRectF lineBox(const PlacedLine& line, const QFontMetricsF& metrics) {
    const QRectF cell(line.start.x(), line.start.y() - metrics.ascent(), -2 * line.start.x(),
                      metrics.height());
    return cell | metrics.boundingRect(line.text).translated(line.start);
}

} // namespace

QRectF StringShape::box() const {
    for (const auto& [size, box] : m_boxes) {
        if (size == m_textSize)
            return box;
    }
    QRectF box;
    if (!m_text.isEmpty()) {
        const QFontMetricsF metrics(textFont(m_textSize));
        for (const PlacedLine& line : layOut(m_text, metrics))
            box |= lineBox(line, metrics);
    }
    m_boxes.emplace_back(m_textSize, box);
    return box;
}

QRectF StringShape::paint(QPainter& painter) const {
    if (m_text.isEmpty())
        return {};
    const QFont font = textFont(m_textSize);
    QRectF painted = box();
    for (const PlacedLine& line : layOut(m_text, QFontMetricsF(font)))
        painted |= drawLine(painter, line.text, font, line.start, fillColor());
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
