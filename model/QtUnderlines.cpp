#include "model/QtUnderlines.h"

#include <QPainter>
#include <QRawFont>
#include <algorithm>
#include <cmath>

namespace vy {

std::optional<QtUnderlines::Underline> QtUnderlines::Of(const QRawFont& font)
{
    if (!font.isValid())
        return std::nullopt;
    // As QPainter places them for a piece of text of that font: the underline
    // a whole pixel below the font's underline position and half a pixel
    // more, yet within the font's descent.
    Underline underline;
    const double position = font.underlinePosition();
    underline.offset = std::ceil(position) + 0.5;
    if (position <= font.descent())
        underline.offset = std::min(underline.offset, font.descent() - 0.5);
    underline.thickness = font.lineThickness();
    return underline;
}

bool QtUnderlines::Apart(const QList<QGlyphRun>& runs)
{
    // Where they do, QTextLayout draws the touching underlines of a line at
    // one height and thickness, the deepest and thickest of them, where
    // drawText draws each font's own.
    std::optional<QRawFont> first;
    for (const QGlyphRun& run : runs) {
        const QRawFont font = run.rawFont();
        if (!first)
            first = font;
        else if (font.underlinePosition() != first->underlinePosition()
            || font.lineThickness() != first->lineThickness() || font.descent() != first->descent())
            return true;
    }
    return false;
}

bool QtUnderlines::SmoothedByDrawText(const QPainter& g)
{
    // Where the painter turns, scales, shears or projects the text, unless
    // only by a quarter, half or three quarters of a turn.
    const QTransform m = g.combinedTransform();
    if (g.testRenderHint(QPainter::Antialiasing) || m.type() < QTransform::TxScale)
        return false;
    if (m.type() >= QTransform::TxShear)
        return true;
    const bool quarterTurns
        = (qFuzzyIsNull(m.m11()) && qFuzzyIsNull(m.m12() - 1.0) && qFuzzyIsNull(m.m21() + 1.0) && qFuzzyIsNull(m.m22()))
        || (qFuzzyIsNull(m.m11() + 1.0) && qFuzzyIsNull(m.m12()) && qFuzzyIsNull(m.m21())
            && qFuzzyIsNull(m.m22() + 1.0))
        || (qFuzzyIsNull(m.m11()) && qFuzzyIsNull(m.m12() + 1.0) && qFuzzyIsNull(m.m21() - 1.0)
            && qFuzzyIsNull(m.m22()));
    return !quarterTurns;
}

void QtUnderlines::Draw(QPainter& g, const Underline& underline, double left, double baseline)
{
    // As QPainter underlines each piece of text of one font that drawText
    // draws: a line of the font's thickness in the pen's colour, from the
    // whole pixel at or left of the piece's start to the one at or left of
    // its end, with flat ends. A line takes no brush.
    const QPen pen = g.pen();
    QPen line = pen;
    line.setStyle(Qt::SolidLine);
    line.setWidthF(underline.thickness);
    line.setCapStyle(Qt::FlatCap);
    g.setPen(line);
    const double start = left + underline.x;
    const double x1 = qFloor(start);
    const double x2 = qFloor(start + underline.width);
    g.drawLine(QLineF(x1, baseline + underline.offset, x2, baseline + underline.offset));
    g.setPen(pen);
}

} // namespace vy
