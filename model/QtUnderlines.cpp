#include "model/QtUnderlines.h"

#include "model/PieceRecorder.h"

#include <QFont>
#include <QPainter>
#include <QRawFont>
#include <QTextLine>
#include <algorithm>
#include <cmath>

namespace vy {

namespace {

// Where a run's glyphs start on the left: the place of its leftmost letter
// (the first one, or the last of a right-to-left run), past the marks that
// advance by nothing after it, and which a font may place off their letter.
double LeftPen(const QGlyphRun& run)
{
    const QList<quint32> glyphs = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    const QRawFont font = run.rawFont();
    const qsizetype count = std::min(glyphs.size(), positions.size());
    if (count == 0)
        return 0.0;
    const bool rightToLeft = run.isRightToLeft();
    for (qsizetype n = 0; n < count; ++n) {
        const qsizetype i = rightToLeft ? count - 1 - n : n;
        QPointF advance;
        if (font.advancesForGlyphIndexes(&glyphs[i], &advance, 1) && advance.x() != 0.0)
            return positions[i].x();
    }
    return positions[rightToLeft ? count - 1 : 0].x();
}

// How far Qt's shaping advances the never-drawn characters among those, in
// that font: a soft hyphen as the font's hyphen, a form feed as its glyph.
double NeverDrawnAdvance(const QRawFont& font, const QString& characters)
{
    double advance = 0.0;
    for (const QChar c : characters) {
        if (!PieceRecorder::NeverDrawn(c))
            continue;
        quint32 glyph = 0;
        if (c == u'\xAD') {
            for (const char16_t hyphen : { u'-', u'\x2010', u'\xAD' }) {
                const QList<quint32> found = font.glyphIndexesForString(QString(QChar(hyphen)));
                glyph = found.isEmpty() ? 0 : found.front();
                if (glyph != 0)
                    break;
            }
        } else {
            const QList<quint32> found = font.glyphIndexesForString(QString(c));
            glyph = found.isEmpty() ? 0 : found.front();
        }
        QPointF step;
        if (font.advancesForGlyphIndexes(&glyph, &step, 1))
            advance += step.x();
    }
    return advance;
}

} // namespace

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

std::optional<std::vector<QtUnderlines::Piece>> QtUnderlines::InDrawTextOrder(
    const QString& text, const QFont& font, const QTextLine& shaped, const QList<QGlyphRun>& runs)
{
    // QTextLayout ends a line at a line or paragraph separator, where drawText
    // goes on, and shows a soft hyphen that ends it, which drawText does not.
    if (text.contains(QChar::LineSeparator) || text.contains(QChar::ParagraphSeparator)
        || text.endsWith(QChar::SoftHyphen))
        return std::nullopt;
    // drawText draws the shaped items in the order they show, and the pieces
    // of one font within an item in the text's order. The runs come in the
    // order they show; an item's runs share the item's box.
    struct Part
    {
        QGlyphRun run;
        size_t item;
        double x;
        double width;
        QString neverDrawn; // the piece's characters, when some are never drawn
    };
    std::vector<Part> pieces;
    pieces.reserve(size_t(runs.size()));
    bool fontsWithinItems = false;
    size_t items = 0;
    for (qsizetype i = 0; i < runs.size(); ++items) {
        const QRectF box = runs[i].boundingRect();
        const bool rightToLeft = runs[i].isRightToLeft();
        qsizetype end = i + 1;
        while (end < runs.size() && runs[end].isRightToLeft() == rightToLeft && runs[end].boundingRect().x() == box.x()
            && runs[end].boundingRect().width() == box.width())
            ++end;
        fontsWithinItems = fontsWithinItems || end - i > 1;
        const size_t first = pieces.size();
        for (qsizetype k = i; k < end; ++k)
            pieces.push_back({ runs[k], items, box.x(), box.width(), QString() });
        if (rightToLeft)
            std::reverse(pieces.begin() + ptrdiff_t(first), pieces.end());
        i = end;
    }
    const bool neverDrawn = std::any_of(text.begin(), text.end(), PieceRecorder::NeverDrawn);
    // QTextLine::glyphRuns places the runs of an item after never-drawn
    // glyphs of another run as if those advanced as their glyphs do, where
    // drawText advances them by nothing: such runs are moved back by those
    // advances, which their leftmost letters must then confirm.
    const auto placeAfterNeverDrawn = [&pieces] {
        for (size_t first = 0; first < pieces.size();) {
            size_t end = first;
            while (end < pieces.size() && pieces[end].item == pieces[first].item)
                ++end;
            const bool rightToLeft = pieces[first].run.isRightToLeft();
            double shift = 0.0;
            for (size_t n = 0; n < end - first; ++n) { // as they show, left to right
                Part& piece = pieces[rightToLeft ? end - 1 - n : first + n];
                if (shift != 0.0 && !piece.run.positions().isEmpty()) {
                    QList<QPointF> positions = piece.run.positions();
                    for (QPointF& p : positions)
                        p.rx() -= shift;
                    piece.run.setPositions(positions);
                    if (LeftPen(piece.run) != piece.x)
                        return false;
                }
                if (!piece.neverDrawn.isEmpty())
                    shift += NeverDrawnAdvance(piece.run.rawFont(), piece.neverDrawn);
            }
            first = end;
        }
        return true;
    };

    // The pieces in drawText's order: the index of a piece of the runs, or
    // the place and underline of a piece the runs leave out.
    struct Drawn
    {
        size_t piece;
        Underline leftOut;
    };
    constexpr size_t kLeftOut = size_t(-1);
    std::vector<Drawn> order;
    if (!fontsWithinItems && !neverDrawn) {
        // Each item is one piece, as wide as the item.
        for (size_t i = 0; i < pieces.size(); ++i)
            order.push_back({ i, Underline() });
    } else {
        // Where each piece of an item starts, and the pieces of never-drawn
        // characters the runs leave out, are read from the layout's own
        // drawing, which places them as drawText does.
        PieceRecorder recorder(
            PieceRecorder::Lines::Dropped, neverDrawn ? PieceRecorder::Texts::Kept : PieceRecorder::Texts::Dropped);
        {
            QPainter g(&recorder);
            shaped.draw(&g, QPointF(0.0, 0.0));
        }
        order.reserve(recorder.Pieces().size());
        std::vector<size_t> leftOut; // their indexes in the drawing
        size_t next = 0;
        for (size_t i = 0; i < recorder.Pieces().size(); ++i) {
            const PieceRecorder::Piece& d = recorder.Pieces()[i];
            const bool empty = next < pieces.size() && pieces[next].run.positions().isEmpty();
            if (d.neverDrawn && !empty) {
                leftOut.push_back(i);
                order.push_back({ kLeftOut, Underline() });
                continue;
            }
            if (next == pieces.size() || empty != d.neverDrawn || pieces[next].run.isRightToLeft() != d.rightToLeft)
                return std::nullopt;
            pieces[next].x = d.x;
            pieces[next].width = d.width;
            pieces[next].neverDrawn = recorder.TextOf(i);
            order.push_back({ next++, Underline() });
        }
        if (next != pieces.size())
            return std::nullopt;
        if (neverDrawn && !placeAfterNeverDrawn())
            return std::nullopt;
        if (!leftOut.empty()) {
            // Which font underlines a piece the runs leave out depends on the
            // text around it: drawText's own drawing tells its lines, once.
            // At the recorder's resolution only a size in pixels is the same.
            if (font.pixelSize() <= 0)
                return std::nullopt;
            PieceRecorder drawnText(PieceRecorder::Lines::Kept, PieceRecorder::Texts::Dropped);
            {
                QPainter g(&drawnText);
                g.setFont(font);
                g.drawText(QPointF(0.0, 0.0), text);
            }
            const std::vector<PieceRecorder::Piece>& a = drawnText.Pieces();
            const std::vector<PieceRecorder::Piece>& b = recorder.Pieces();
            if (a.size() != b.size())
                return std::nullopt;
            for (size_t i = 0; i < a.size(); ++i)
                if (a[i].x != b[i].x || a[i].width != b[i].width || a[i].rightToLeft != b[i].rightToLeft)
                    return std::nullopt;
            size_t k = 0;
            for (Drawn& d : order) {
                if (d.piece != kLeftOut)
                    continue;
                const size_t index = leftOut[k++];
                // drawText draws a piece's underline after its glyphs.
                const PieceRecorder::Line* underline = nullptr;
                for (const PieceRecorder::Line& l : drawnText.Lines())
                    if (l.piece == index) {
                        if (underline)
                            return std::nullopt;
                        underline = &l;
                    }
                if (!underline)
                    return std::nullopt;
                d.leftOut.x = b[index].x;
                d.leftOut.thickness = underline->width;
                d.leftOut.offset = underline->line.y1();
            }
        }
    }

    std::vector<Piece> drawn;
    drawn.reserve(order.size());
    for (const Drawn& d : order) {
        if (d.piece == kLeftOut) {
            drawn.push_back({ QGlyphRun(), d.leftOut });
            continue;
        }
        std::optional<Underline> underline = Of(pieces[d.piece].run.rawFont());
        if (!underline)
            return std::nullopt;
        underline->x = pieces[d.piece].x;
        underline->width = pieces[d.piece].width;
        drawn.push_back({ pieces[d.piece].run, *underline });
    }
    return drawn;
}

void QtUnderlines::Draw(QPainter& g, const Underline& underline, double left, double baseline)
{
    // As QPainter underlines each piece of text of one font that drawText
    // draws: a line of the font's thickness in the pen's colour, from the
    // whole pixel at or left of the piece's start to the one at or left of
    // its end, with flat ends.
    const QPen pen = g.pen();
    const QBrush brush = g.brush();
    g.setBrush(Qt::NoBrush);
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
    g.setBrush(brush);
}

} // namespace vy
