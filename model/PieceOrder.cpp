#include "model/PieceOrder.h"

#include "model/PieceRecorder.h"

#include <QByteArray>
#include <QPainter>
#include <QRawFont>
#include <QTextLine>
#include <algorithm>
#include <iterator>
#include <utility>

namespace vy {

namespace {

// The glyphs Qt's shaping (HarfBuzz) takes for marks, as ranges of glyph
// indexes in order: those the font's GDEF table classes as marks (glyph class
// 3), and those of the characters Unicode calls non-spacing or enclosing
// marks, which it places as marks where the font does not. It advances them
// by nothing, whatever their own advance, which a monospaced font makes a
// whole cell.
using MarkRanges = std::vector<std::pair<quint32, quint32>>;

MarkRanges MarksOf(const QRawFont& font)
{
    MarkRanges marks;
    const QByteArray gdef = font.fontTable("GDEF");
    const auto u16 = [&gdef](qsizetype at) -> quint32 {
        return at >= 0 && at + 2 <= gdef.size() ? quint32(uchar(gdef[at])) << 8 | uchar(gdef[at + 1]) : 0;
    };
    constexpr quint32 kMark = 3;
    const qsizetype classes = u16(4); // the glyph class definition's offset
    if (classes != 0 && u16(classes) == 1) {
        const quint32 start = u16(classes + 2);
        const quint32 count = u16(classes + 4);
        for (quint32 i = 0; i < count; ++i)
            if (u16(classes + 6 + 2 * qsizetype(i)) == kMark)
                marks.emplace_back(start + i, start + i);
    } else if (classes != 0 && u16(classes) == 2) {
        const quint32 ranges = u16(classes + 2);
        for (quint32 r = 0; r < ranges; ++r) {
            const qsizetype at = classes + 4 + 6 * qsizetype(r);
            if (u16(at + 4) == kMark && u16(at) <= u16(at + 2))
                marks.emplace_back(u16(at), u16(at + 2));
        }
    }
    static const QString unicodeMarks = [] {
        QString all;
        for (char32_t c = 0; c <= QChar::LastValidCodePoint; ++c)
            if (const QChar::Category category = QChar::category(c);
                category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing)
                all += QStringView(QChar::fromUcs4(c));
        return all;
    }();
    for (const quint32 glyph : font.glyphIndexesForString(unicodeMarks))
        if (glyph != 0)
            marks.emplace_back(glyph, glyph);
    // Merged, so the range that starts last at or before a glyph is the one
    // that holds it, if any does.
    std::sort(marks.begin(), marks.end());
    MarkRanges merged;
    for (const auto& range : marks)
        if (!merged.empty() && range.first <= merged.back().second + 1)
            merged.back().second = std::max(merged.back().second, range.second);
        else
            merged.push_back(range);
    return merged;
}

bool IsMark(const MarkRanges& marks, quint32 glyph)
{
    const auto after = std::upper_bound(marks.begin(), marks.end(), std::pair(glyph, ~quint32(0)));
    return after != marks.begin() && glyph <= std::prev(after)->second;
}

// Where a run's glyphs start on the left: the place of its leftmost letter
// (the first one, or the last of a right-to-left run), past the marks that
// advance by nothing after it, and which a font may place off their letter;
// nothing for a run of marks alone. A letter is a glyph the font advances,
// and where marks are given, one not among them.
std::optional<double> LeftPen(const QGlyphRun& run, const MarkRanges* marks = nullptr)
{
    const QList<quint32> glyphs = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    const QRawFont font = run.rawFont();
    const qsizetype count = std::min(glyphs.size(), positions.size());
    const bool rightToLeft = run.isRightToLeft();
    for (qsizetype n = 0; n < count; ++n) {
        const qsizetype i = rightToLeft ? count - 1 - n : n;
        QPointF advance;
        if (font.advancesForGlyphIndexes(&glyphs[i], &advance, 1) && advance.x() != 0.0
            && !(marks && IsMark(*marks, glyphs[i])))
            return positions[i].x();
    }
    return std::nullopt;
}

// How far Qt's shaping advances so many soft hyphens and form feeds in that
// font: a soft hyphen as the font's hyphen, a form feed as its glyph.
double NeverDrawnAdvance(const QRawFont& font, uint32_t softHyphens, uint32_t formFeeds)
{
    const auto advance = [&font](std::initializer_list<char16_t> candidates) {
        quint32 glyph = 0;
        for (const char16_t c : candidates) {
            const QList<quint32> found = font.glyphIndexesForString(QString(QChar(c)));
            glyph = found.isEmpty() ? 0 : found.front();
            if (glyph != 0)
                break;
        }
        QPointF step;
        return font.advancesForGlyphIndexes(&glyph, &step, 1) ? step.x() : 0.0;
    };
    double total = 0.0;
    if (softHyphens > 0)
        total += softHyphens * advance({ u'-', u'\x2010', u'\xAD' });
    if (formFeeds > 0)
        total += formFeeds * advance({ u'\x0C' });
    return total;
}

// The steps of PieceOrder::InDrawingOrder for one line, made and run once by it.
class Ordering
{
public:
    using Drawing = PieceOrder::Drawing;
    using Piece = PieceOrder::Piece;

    Ordering(Drawing drawing, const QString& text, const QFont& font, const QTextLine& shaped,
        const QList<QGlyphRun>& runs, const std::function<void()>& shapedDone);

    std::optional<std::vector<Piece>> Pieces();

private:
    // A run and the piece of the drawing it is: its item (a shaped item's
    // runs share its box), where the piece starts and how wide it is.
    struct Part
    {
        QGlyphRun run;
        size_t item;
        double x;
        double width;
        int recorded = -1; // its piece in the drawing read, if one was
        // How far left of where the run places its glyphs the drawing draws
        // them: the run itself is not changed, so it is not copied.
        double shift = 0.0;
    };
    // Where a part's glyphs start on the left, as the drawing draws them.
    static std::optional<double> Pen(const Part& part);
    // The same, past the glyphs Qt's shaping takes for marks.
    std::optional<double> LetterPen(const Part& part);
    // The pieces in drawing order: the index of each one's part, or kLeftOut
    // for a piece the runs leave out.
    static constexpr size_t kLeftOut = size_t(-1);
    enum class DrawnAfter { EachPiece, AllPieces };

    // Runs of several fonts share an item.
    bool FontsWithinItems() const;
    // The runs stand where the drawing draws them, each item one piece.
    bool Placed() const;
    // ReadDrawing reads the shaped line's own drawing.
    bool ReadsShapedDrawing() const;
    bool GroupItems();
    bool ReadDrawing();
    // The shaped line is read no more: the caller may let it go.
    void ShapedDone();
    // A never-drawn character of the text comes from a fallback font.
    bool NeverDrawnOfFallback() const;
    bool Match(std::unique_ptr<PieceRecorder> recorder);
    bool LeavesOut() const;
    // Of the drawing matched.
    bool UnderlinesOf(DrawnAfter after);
    void PlaceBeforeTrimmedRightToLeft();
    // Where the runs after never-drawn glyphs can be placed at their pieces;
    // placed there when move is set.
    bool PlaceAfterNeverDrawn(bool move);
    bool TrimmedPlacesHold() const;
    std::optional<std::vector<Piece>> WithUnderlines();

    // The call's arguments, which outlive the ordering.
    const Drawing mDrawing;
    const QString& mText;
    const QFont& mFont;
    const QTextLine& mShaped;
    std::function<void()> mShapedDone;
    const bool mUnderlined;
    // The soft hyphens that end the text, which drawText does not show, are
    // left out of the runs.
    bool mTrimmed = false;
    QList<QGlyphRun> mRuns;
    bool mNeverDrawn = false;
    bool mFontsWithinItems = false;
    std::vector<Part> mParts;
    // The drawing the parts were matched to.
    std::unique_ptr<PieceRecorder> mRecorder;
    std::vector<size_t> mOrder;
    // The underline of each piece in drawing order, where the drawing tells
    // them; else each part's font's, along the part.
    std::vector<QtUnderlines::Underline> mDrawnUnderlines;
    // The marks of each font asked for, read once.
    std::vector<std::pair<QRawFont, MarkRanges>> mMarks;
};

} // namespace

Ordering::Ordering(Drawing drawing, const QString& text, const QFont& font, const QTextLine& shaped,
    const QList<QGlyphRun>& runs, const std::function<void()>& shapedDone)
    : mDrawing(drawing)
    , mText(text)
    , mFont(font)
    , mShaped(shaped)
    , mShapedDone(shapedDone)
    , mUnderlined(font.underline())
{
    // QTextLayout shows the last of the soft hyphens that end the text, which
    // drawText does not: its runs are those of the characters before them
    // (the caller's).
    // At the end of the line they take the line's own direction: in a line
    // that reads left to right they show last, and the runs before them keep
    // their places (one that reads right to left is placed below).
    qsizetype shown = text.size();
    if (drawing == Drawing::Text)
        while (shown > 0 && text[shown - 1] == QChar::SoftHyphen)
            --shown;
    mTrimmed = shown < text.size();
    mRuns = runs;
    mNeverDrawn = std::any_of(text.begin(), text.end(), PieceRecorder::NeverDrawn);
}

std::optional<std::vector<PieceOrder::Piece>> Ordering::Pieces()
{
    mFontsWithinItems = FontsWithinItems();
    // The line's layout takes as much memory as its runs, the parts more
    // again: it goes first where its drawing is not read.
    if (!ReadsShapedDrawing())
        ShapedDone();
    if (!GroupItems() || !ReadDrawing())
        return std::nullopt;
    PlaceBeforeTrimmedRightToLeft();
    if (mNeverDrawn && !PlaceAfterNeverDrawn(true))
        return std::nullopt;
    mRecorder.reset();
    if (!TrimmedPlacesHold())
        return std::nullopt;
    return WithUnderlines();
}

std::optional<double> Ordering::Pen(const Part& part)
{
    const std::optional<double> pen = LeftPen(part.run);
    return pen ? std::optional<double>(*pen - part.shift) : std::nullopt;
}

std::optional<double> Ordering::LetterPen(const Part& part)
{
    const QRawFont font = part.run.rawFont();
    auto known = std::find_if(mMarks.begin(), mMarks.end(), [&font](const auto& marks) { return marks.first == font; });
    if (known == mMarks.end())
        known = mMarks.insert(mMarks.end(), { font, MarksOf(font) });
    const std::optional<double> pen = LeftPen(part.run, &known->second);
    return pen ? std::optional<double>(*pen - part.shift) : std::nullopt;
}

bool Ordering::GroupItems()
{
    // Both drawings draw the shaped items in the order they show, and the
    // pieces of one font within an item in the text's order. The runs come
    // in the order they show; an item's runs share the item's box.
    mParts.reserve(size_t(mRuns.size()));
    size_t items = 0;
    for (qsizetype i = 0; i < mRuns.size(); ++items) {
        const QRectF box = mRuns[i].boundingRect();
        const bool rightToLeft = mRuns[i].isRightToLeft();
        qsizetype end = i + 1;
        // Runs of one item are of fonts in turn; two of one font in a row
        // are of items that show nothing and share their box.
        while (end < mRuns.size() && mRuns[end].isRightToLeft() == rightToLeft
            && mRuns[end].boundingRect().x() == box.x() && mRuns[end].boundingRect().width() == box.width()
            && mRuns[end].rawFont() != mRuns[end - 1].rawFont())
            ++end;
        // Right-to-left items that show nothing, of fonts in turn, cannot be
        // told apart from one item, whose runs come in the other order: the
        // order matters where their glyphs' ink meets.
        if (rightToLeft && end - i > 1 && box.width() == 0.0) {
            std::vector<QRectF> inks;
            for (qsizetype k = i; k < end; ++k) {
                QGlyphRun run = mRuns[k];
                run.setBoundingRect(QRectF());
                const QRectF ink = run.boundingRect();
                if (ink.isEmpty())
                    continue;
                for (const QRectF& other : inks)
                    if (other.intersects(ink))
                        return false;
                inks.push_back(ink);
            }
        }
        const size_t first = mParts.size();
        for (qsizetype k = i; k < end; ++k)
            mParts.push_back({ mRuns[k], items, box.x(), box.width() });
        if (rightToLeft)
            std::reverse(mParts.begin() + ptrdiff_t(first), mParts.end());
        i = end;
    }
    return true;
}

bool Ordering::FontsWithinItems() const
{
    // As GroupItems groups them.
    for (qsizetype i = 1; i < mRuns.size(); ++i)
        if (mRuns[i].isRightToLeft() == mRuns[i - 1].isRightToLeft()
            && mRuns[i].boundingRect().x() == mRuns[i - 1].boundingRect().x()
            && mRuns[i].boundingRect().width() == mRuns[i - 1].boundingRect().width()
            && mRuns[i].rawFont() != mRuns[i - 1].rawFont())
            return true;
    return false;
}

bool Ordering::Placed() const
{
    // The runs stand where the drawing draws their glyphs but after
    // never-drawn characters within an item of runs of several fonts; an
    // underlined line also needs where each piece of such an item starts and
    // how wide it is, and the pieces the runs leave out.
    return !mTrimmed
        && (mUnderlined ? !mFontsWithinItems && !mNeverDrawn && !mRuns.isEmpty() : !(mFontsWithinItems && mNeverDrawn));
}

bool Ordering::ReadsShapedDrawing() const
{
    if (Placed())
        return false;
    if (mDrawing == Drawing::Layout)
        return true;
    return !mTrimmed && (!mUnderlined || !NeverDrawnOfFallback());
}

bool Ordering::ReadDrawing()
{
    if (Placed()) {
        ShapedDone();
        // Each item is one piece, as wide as the item.
        mOrder.resize(mParts.size());
        for (size_t i = 0; i < mParts.size(); ++i)
            mOrder[i] = i;
        return true;
    }
    const PieceRecorder::Lines lines = mUnderlined ? PieceRecorder::Lines::Kept : PieceRecorder::Lines::Dropped;
    if (mDrawing == Drawing::Layout) {
        // Read from the layout's own drawing, which draws the pieces'
        // underlines in their order after all of them; drawn with its
        // baseline at 0, as drawText's.
        auto recorder = std::make_unique<PieceRecorder>(lines, PieceRecorder::NeverDrawnCount::Counted);
        {
            QPainter g(recorder.get());
            mShaped.draw(&g, QPointF(0.0, -mShaped.ascent()));
        }
        ShapedDone();
        return Match(std::move(recorder)) && (!mUnderlined || UnderlinesOf(DrawnAfter::AllPieces));
    }
    const PieceRecorder::NeverDrawnCount counted
        = mNeverDrawn ? PieceRecorder::NeverDrawnCount::Counted : PieceRecorder::NeverDrawnCount::Skipped;
    // Which font underlines a piece the runs leave out depends on the text
    // around it, and the soft hyphens that end the text make pieces of their
    // own or none: drawText's own drawing tells, once. A never-drawn
    // character of a fallback font makes such a piece, unless the characters
    // beside it come from that font too: then drawText's drawing is read
    // alone. Else the layout's own drawing, which places the pieces as
    // drawText does where neither leaves anything out, is read first.
    if (!mTrimmed && (!mUnderlined || !NeverDrawnOfFallback())) {
        auto recorder = std::make_unique<PieceRecorder>(PieceRecorder::Lines::Dropped, counted);
        {
            QPainter g(recorder.get());
            mShaped.draw(&g, QPointF(0.0, 0.0));
        }
        ShapedDone();
        if (!Match(std::move(recorder)))
            return false;
        if (!mUnderlined || !LeavesOut())
            return true;
        // drawText's drawing places its pieces as the layout's does (only
        // the font of those the runs leave out differs): where the runs
        // cannot be placed at the layout's pieces, the line is not shaped
        // again to find out.
        if (mNeverDrawn && !PlaceAfterNeverDrawn(false))
            return false;
    }
    // At the recorder's resolution only a size in pixels is the same.
    if (mFont.pixelSize() <= 0)
        return false;
    // The layout and its drawing are let go first: the line is shaped again.
    ShapedDone();
    mRecorder.reset();
    auto drawnText = std::make_unique<PieceRecorder>(lines, counted);
    {
        QPainter g(drawnText.get());
        g.setFont(mFont);
        g.drawText(QPointF(0.0, 0.0), mText);
    }
    return Match(std::move(drawnText)) && (!mUnderlined || UnderlinesOf(DrawnAfter::EachPiece));
}

void Ordering::ShapedDone()
{
    if (mShapedDone)
        std::exchange(mShapedDone, {})();
}

bool Ordering::NeverDrawnOfFallback() const
{
    const QRawFont own = QRawFont::fromFont(mFont);
    QString asked; // each never-drawn character once
    for (const QChar c : mText) {
        if (!PieceRecorder::NeverDrawn(c) || asked.contains(c))
            continue;
        if (!own.supportsCharacter(c))
            return true;
        asked += c;
    }
    return false;
}

bool Ordering::Match(std::unique_ptr<PieceRecorder> drawing)
{
    // The pieces of a drawing matched to the runs in order: where each piece
    // of an item starts, and which pieces of never-drawn characters the runs
    // leave out.
    mRecorder = std::move(drawing);
    const PieceRecorder& recorder = *mRecorder;
    mOrder.clear();
    mOrder.reserve(recorder.Pieces().size());
    mDrawnUnderlines.clear();
    size_t next = 0;
    for (size_t i = 0; i < recorder.Pieces().size(); ++i) {
        const PieceRecorder::Piece& d = recorder.Pieces()[i];
        const bool empty = next < mParts.size() && mParts[next].run.positions().isEmpty();
        if (d.neverDrawn && !empty) {
            mOrder.push_back(kLeftOut);
            continue;
        }
        if (next == mParts.size() || empty != d.neverDrawn || mParts[next].run.isRightToLeft() != d.rightToLeft)
            return false;
        mParts[next].x = d.x;
        mParts[next].width = d.width;
        mParts[next].recorded = int(i);
        mOrder.push_back(next++);
    }
    return next == mParts.size();
}

bool Ordering::LeavesOut() const
{
    return std::find(mOrder.begin(), mOrder.end(), kLeftOut) != mOrder.end();
}

bool Ordering::UnderlinesOf(DrawnAfter after)
{
    // The underlines a drawing drew, one for each of its pieces in order,
    // right after each piece's glyphs (drawText) or after all of them
    // (QTextLayout).
    const std::vector<PieceRecorder::Line>& lines = mRecorder->DrawnLines();
    if (lines.size() != mOrder.size())
        return false;
    mDrawnUnderlines.resize(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].piece != (after == DrawnAfter::EachPiece ? i : mOrder.size() - 1))
            return false;
        // Drawn from whole pixels, as Draw draws them from the line's left.
        const QLineF& line = lines[i].line;
        mDrawnUnderlines[i] = QtUnderlines::Underline { line.x1(), line.x2() - line.x1(), line.y1(), lines[i].width };
    }
    return true;
}

void Ordering::PlaceBeforeTrimmedRightToLeft()
{
    // A line that reads right to left shows the soft hyphens that end the
    // text first, left of every run, which Qt 6.4's QTextLine::glyphRuns
    // places as if the last one showed: all are moved back by as much as puts
    // the first letter of an item where drawText starts its piece. Marks
    // alone, placed by whatever they follow, cannot be confirmed there.
    if (!mTrimmed || !mText.isRightToLeft())
        return;
    for (size_t first = 0; first < mParts.size();) {
        size_t end = first;
        while (end < mParts.size() && mParts[end].item == mParts[first].item)
            ++end;
        const Part& shown = mParts[mParts[first].run.isRightToLeft() ? end - 1 : first];
        const std::optional<double> pen = Pen(shown);
        if (pen) {
            const double shift = *pen - shown.x;
            for (Part& part : mParts)
                part.shift += shift;
            return;
        }
        first = end;
    }
}

bool Ordering::PlaceAfterNeverDrawn(bool move)
{
    // Qt 6.4's QTextLine::glyphRuns places the runs of an item after
    // never-drawn glyphs of another run as if those advanced as their glyphs
    // do, where the drawing advances them by nothing: such runs are moved
    // back by those advances (as Qt's shaping advances the characters), which
    // their leftmost letter (or mark, of marks alone) must then confirm. A
    // run whose letter is already where the drawing starts its piece starts
    // an item of its own, which shares the box of the one before it where
    // items show nothing.
    for (size_t first = 0; first < mParts.size();) {
        size_t end = first;
        while (end < mParts.size() && mParts[end].item == mParts[first].item)
            ++end;
        const bool rightToLeft = mParts[first].run.isRightToLeft();
        double shift = 0.0;
        for (size_t n = 0; n < end - first; ++n) { // as they show, left to right
            Part& part = mParts[rightToLeft ? end - 1 - n : first + n];
            if (shift != 0.0 && !part.run.positions().isEmpty()) {
                const std::optional<double> pen = Pen(part);
                if (!pen) {
                    // Marks alone: the first must confirm the advances.
                    const QList<QPointF> positions = part.run.positions();
                    if (positions[rightToLeft ? positions.size() - 1 : 0].x() - part.shift - shift != part.x)
                        return false;
                    if (move)
                        part.shift += shift;
                } else {
                    // The leftmost glyph its font advances may be a mark
                    // placed off its letter (a monospaced font advances its
                    // marks): the leftmost glyph its font does not class as
                    // a mark confirms, where it can.
                    double at = *pen;
                    const std::optional<double> letter = LetterPen(part);
                    if (letter && (*letter == part.x || *letter - shift == part.x))
                        at = *letter;
                    if (at == part.x) {
                        shift = 0.0;
                    } else if (at - shift == part.x) {
                        if (move)
                            part.shift += shift;
                    } else {
                        return false;
                    }
                }
            }
            if (part.recorded >= 0) {
                const PieceRecorder::Piece& drawn = mRecorder->Pieces()[size_t(part.recorded)];
                if (drawn.softHyphens > 0 || drawn.formFeeds > 0)
                    shift += NeverDrawnAdvance(part.run.rawFont(), drawn.softHyphens, drawn.formFeeds);
            }
        }
        first = end;
    }
    return true;
}

bool Ordering::TrimmedPlacesHold() const
{
    // Where the soft hyphens that end the text join an item that shows right
    // to left, the runs of the characters before them, and those right of
    // them, are placed as if the last one showed: the letters must start
    // where drawText starts their pieces.
    if (!mTrimmed)
        return true;
    const bool rightToLeft = mText.isRightToLeft();
    return std::all_of(mParts.begin(), mParts.end(), [rightToLeft](const Part& part) {
        const std::optional<double> pen = Pen(part);
        return pen ? *pen == part.x : !(rightToLeft && !part.run.positions().isEmpty());
    });
}

std::optional<std::vector<PieceOrder::Piece>> Ordering::WithUnderlines()
{
    std::vector<Piece> drawn;
    drawn.reserve(mOrder.size());
    for (size_t i = 0; i < mOrder.size(); ++i) {
        const size_t part = mOrder[i];
        if (!mUnderlined) {
            // A piece the runs leave out draws nothing.
            if (part != kLeftOut)
                drawn.push_back({ mParts[part].run, QtUnderlines::Underline(), mParts[part].x, mParts[part].shift });
            continue;
        }
        std::optional<QtUnderlines::Underline> underline;
        if (!mDrawnUnderlines.empty()) {
            underline = mDrawnUnderlines[i];
        } else if (part != kLeftOut) {
            underline = QtUnderlines::Of(mParts[part].run.rawFont());
            if (underline) {
                underline->x = mParts[part].x;
                underline->width = mParts[part].width;
            }
        }
        if (!underline)
            return std::nullopt;
        if (part == kLeftOut)
            drawn.push_back({ QGlyphRun(), *underline, underline->x, 0.0 });
        else
            drawn.push_back({ mParts[part].run, *underline, mParts[part].x, mParts[part].shift });
    }
    return drawn;
}

std::optional<std::vector<PieceOrder::Piece>> PieceOrder::InDrawingOrder(Drawing drawing, const QString& text,
    const QFont& font, const QTextLine& shaped, const QList<QGlyphRun>& runs, const std::function<void()>& shapedDone)
{
    return Ordering(drawing, text, font, shaped, runs, shapedDone).Pieces();
}

} // namespace vy
