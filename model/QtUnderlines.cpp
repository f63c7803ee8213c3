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
// advance by nothing after it, and which a font may place off their letter;
// nothing for a run of marks alone.
std::optional<double> LeftPen(const QGlyphRun& run)
{
    const QList<quint32> glyphs = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    const QRawFont font = run.rawFont();
    const qsizetype count = std::min(glyphs.size(), positions.size());
    const bool rightToLeft = run.isRightToLeft();
    for (qsizetype n = 0; n < count; ++n) {
        const qsizetype i = rightToLeft ? count - 1 - n : n;
        QPointF advance;
        if (font.advancesForGlyphIndexes(&glyphs[i], &advance, 1) && advance.x() != 0.0)
            return positions[i].x();
    }
    return std::nullopt;
}

// Moves a run's glyphs left by shift.
void MoveLeft(QGlyphRun& run, double shift)
{
    QList<QPointF> positions = run.positions();
    for (QPointF& p : positions)
        p.rx() -= shift;
    run.setPositions(positions);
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

std::optional<std::vector<QtUnderlines::Piece>> QtUnderlines::InDrawingOrder(
    Drawing drawing, const QString& text, const QFont& font, const QTextLine& shaped, const QList<QGlyphRun>& lineRuns)
{
    // QTextLayout shows the last of the soft hyphens that end the text, which
    // drawText does not: its runs are those of the characters before them.
    // At the end of the line they take the line's own direction: in a line
    // that reads left to right they show last, and the runs before them keep
    // their places (one that reads right to left is placed below).
    qsizetype shown = text.size();
    if (drawing == Drawing::Text)
        while (shown > 0 && text[shown - 1] == QChar::SoftHyphen)
            --shown;
    const bool trimmed = shown < text.size();
    const QList<QGlyphRun> runs = !trimmed ? lineRuns
        : shown > 0                        ? shaped.glyphRuns(0, int(shown))
                                           : QList<QGlyphRun>();
    // Both draw the shaped items in the order they show, and the pieces of
    // one font within an item in the text's order. The runs come in the order
    // they show; an item's runs share the item's box.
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
        // Runs of one item are of fonts in turn; two of one font in a row
        // are of items that show nothing and share their box.
        while (end < runs.size() && runs[end].isRightToLeft() == rightToLeft && runs[end].boundingRect().x() == box.x()
            && runs[end].boundingRect().width() == box.width() && runs[end].rawFont() != runs[end - 1].rawFont())
            ++end;
        fontsWithinItems = fontsWithinItems || end - i > 1;
        // Right-to-left items that show nothing, of fonts in turn, cannot be
        // told apart from one item, whose runs come in the other order: the
        // order matters where their glyphs' ink meets.
        if (rightToLeft && end - i > 1 && box.width() == 0.0) {
            std::vector<QRectF> inks;
            for (qsizetype k = i; k < end; ++k) {
                QGlyphRun run = runs[k];
                run.setBoundingRect(QRectF());
                const QRectF ink = run.boundingRect();
                if (ink.isEmpty())
                    continue;
                for (const QRectF& other : inks)
                    if (other.intersects(ink))
                        return std::nullopt;
                inks.push_back(ink);
            }
        }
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
    // the drawing advances them by nothing: such runs are moved back by those
    // advances (as Qt's shaping advances the characters), which their
    // leftmost letter (or mark, of marks alone) must then confirm. A run
    // whose letter is already where the drawing starts its piece starts an
    // item of its own, which shares the box of the one before it where items
    // show nothing.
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
                    const std::optional<double> pen = LeftPen(piece.run);
                    if (!pen) {
                        // Marks alone: the first must confirm the advances.
                        MoveLeft(piece.run, shift);
                        const QList<QPointF> positions = piece.run.positions();
                        if (positions[rightToLeft ? positions.size() - 1 : 0].x() != piece.x)
                            return false;
                    } else if (*pen == piece.x) {
                        shift = 0.0;
                    } else if (*pen - shift == piece.x) {
                        MoveLeft(piece.run, shift);
                    } else {
                        return false;
                    }
                }
                if (!piece.neverDrawn.isEmpty())
                    shift += NeverDrawnAdvance(piece.run.rawFont(), piece.neverDrawn);
            }
            first = end;
        }
        return true;
    };

    // The pieces in drawing order: the index of a piece of the runs (or
    // kLeftOut for a piece they leave out), and its underline where the
    // drawing tells it.
    struct Drawn
    {
        size_t piece;
        std::optional<Underline> underline;
    };
    constexpr size_t kLeftOut = size_t(-1);
    std::vector<Drawn> order;
    // The pieces of a drawing matched to the runs in order: where each piece
    // of an item starts, and which pieces of never-drawn characters the runs
    // leave out.
    const auto match = [&](const PieceRecorder& recorder) {
        order.clear();
        order.reserve(recorder.Pieces().size());
        size_t next = 0;
        for (size_t i = 0; i < recorder.Pieces().size(); ++i) {
            const PieceRecorder::Piece& d = recorder.Pieces()[i];
            const bool empty = next < pieces.size() && pieces[next].run.positions().isEmpty();
            if (d.neverDrawn && !empty) {
                order.push_back({ kLeftOut, std::nullopt });
                continue;
            }
            if (next == pieces.size() || empty != d.neverDrawn || pieces[next].run.isRightToLeft() != d.rightToLeft)
                return false;
            pieces[next].x = d.x;
            pieces[next].width = d.width;
            pieces[next].neverDrawn = recorder.TextOf(i);
            order.push_back({ next++, std::nullopt });
        }
        return next == pieces.size();
    };
    const auto leavesOut = [&order] {
        return std::any_of(order.begin(), order.end(), [](const Drawn& d) { return d.piece == kLeftOut; });
    };
    // The underlines a drawing drew, one for each of its pieces in order,
    // right after each piece's glyphs (drawText) or after all of them
    // (QTextLayout).
    enum class DrawnAfter { EachPiece, AllPieces };
    const auto underlinesOf = [&order](const PieceRecorder& recorder, DrawnAfter after) {
        const std::vector<PieceRecorder::Line>& lines = recorder.Lines();
        if (lines.size() != order.size())
            return false;
        for (size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].piece != (after == DrawnAfter::EachPiece ? i : order.size() - 1))
                return false;
            // Drawn from whole pixels, as Draw draws them from the line's left.
            const QLineF& line = lines[i].line;
            order[i].underline = Underline { line.x1(), line.x2() - line.x1(), line.y1(), lines[i].width };
        }
        return true;
    };
    if (!fontsWithinItems && !neverDrawn && !trimmed && !runs.isEmpty()) {
        // Each item is one piece, as wide as the item.
        for (size_t i = 0; i < pieces.size(); ++i)
            order.push_back({ i, std::nullopt });
    } else if (drawing == Drawing::Layout) {
        // Read from the layout's own drawing, which draws the pieces'
        // underlines in their order after all of them; drawn with its
        // baseline at 0, as drawText's.
        PieceRecorder recorder(PieceRecorder::Lines::Kept, PieceRecorder::Texts::Kept);
        {
            QPainter g(&recorder);
            shaped.draw(&g, QPointF(0.0, -shaped.ascent()));
        }
        if (!match(recorder) || !underlinesOf(recorder, DrawnAfter::AllPieces))
            return std::nullopt;
    } else {
        const PieceRecorder::Texts texts = neverDrawn ? PieceRecorder::Texts::Kept : PieceRecorder::Texts::Dropped;
        // The layout's own drawing places the pieces as drawText does, where
        // neither leaves anything out.
        PieceRecorder recorder(PieceRecorder::Lines::Dropped, texts);
        {
            QPainter g(&recorder);
            shaped.draw(&g, QPointF(0.0, 0.0));
        }
        if (!match(recorder) && !trimmed)
            return std::nullopt;
        if (trimmed || leavesOut()) {
            // Which font underlines a piece the runs leave out depends on the
            // text around it, and the soft hyphens that end the text make
            // pieces of their own or none: drawText's own drawing tells, once.
            // At the recorder's resolution only a size in pixels is the same.
            if (font.pixelSize() <= 0)
                return std::nullopt;
            PieceRecorder drawnText(PieceRecorder::Lines::Kept, texts);
            {
                QPainter g(&drawnText);
                g.setFont(font);
                g.drawText(QPointF(0.0, 0.0), text);
            }
            if (!match(drawnText) || !underlinesOf(drawnText, DrawnAfter::EachPiece))
                return std::nullopt;
        }
    }
    // A line that reads right to left shows the soft hyphens that end the
    // text first, left of every run, which QTextLine::glyphRuns places as if
    // the last one showed: all are moved back by as much as puts the first
    // letter of an item where drawText starts its piece. Marks alone, placed
    // by whatever they follow, cannot be confirmed there.
    const bool trimmedRightToLeft = trimmed && text.isRightToLeft();
    if (trimmedRightToLeft)
        for (size_t first = 0; first < pieces.size();) {
            size_t end = first;
            while (end < pieces.size() && pieces[end].item == pieces[first].item)
                ++end;
            const Part& shown = pieces[pieces[first].run.isRightToLeft() ? end - 1 : first];
            const std::optional<double> pen = LeftPen(shown.run);
            if (pen) {
                const double shift = *pen - shown.x;
                for (Part& piece : pieces)
                    if (!piece.run.positions().isEmpty())
                        MoveLeft(piece.run, shift);
                break;
            }
            first = end;
        }
    if (neverDrawn && !placeAfterNeverDrawn())
        return std::nullopt;
    // Where the soft hyphens that end the text join an item that shows
    // right to left, the runs of the characters before them, and those right
    // of them, are placed as if the last one showed: the letters must start
    // where drawText starts their pieces.
    if (trimmed)
        for (const Part& piece : pieces) {
            const std::optional<double> pen = LeftPen(piece.run);
            if (pen ? *pen != piece.x : trimmedRightToLeft && !piece.run.positions().isEmpty())
                return std::nullopt;
        }

    std::vector<Piece> drawn;
    drawn.reserve(order.size());
    for (const Drawn& d : order) {
        std::optional<Underline> underline = d.underline;
        if (!underline && d.piece != kLeftOut) {
            underline = Of(pieces[d.piece].run.rawFont());
            if (underline) {
                underline->x = pieces[d.piece].x;
                underline->width = pieces[d.piece].width;
            }
        }
        if (!underline)
            return std::nullopt;
        drawn.push_back({ d.piece == kLeftOut ? QGlyphRun() : pieces[d.piece].run, *underline });
    }
    return drawn;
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
