#include "model/LabelLine.h"

#include "model/PieceRecorder.h"

#include "platform/RealToInt.h"

#include <QFontInfo>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace vy {

namespace {

// The glyphs' own boxes, united: a run of a text line carries the line's box,
// which marks and overhanging glyphs pass.
QRectF GlyphInk(const QList<QGlyphRun>& runs)
{
    QRectF ink;
    for (QGlyphRun run : runs) {
        if (run.glyphIndexes().isEmpty())
            continue;
        run.setBoundingRect(QRectF());
        ink = ink.united(run.boundingRect());
    }
    return ink;
}

// All the runs' glyphs come from one font.
bool OneFont(const QList<QGlyphRun>& runs)
{
    return std::all_of(
        runs.begin(), runs.end(), [&runs](const QGlyphRun& run) { return run.rawFont() == runs.front().rawFont(); });
}

// QPainter draws glyphs of a font at that size through that transform from
// its cache of glyph pictures, at positions moved by the transform, rather
// than as outlines. Qt 6.4's raster engine chooses so (undocumented, read
// from its code): glyphs of at most 64 pixels, or as many as
// QT_MAX_CACHED_GLYPH_SIZE says, through a transform FreeType turns and
// scales glyphs by. A chunk is drawn the way drawText would draw it, so its
// glyphs land on the same fractions of a pixel.
bool FromGlyphCache(const QTransform& transform, double pixelSize)
{
    static const double cached = [] {
        const int limit = qEnvironmentVariableIntValue("QT_MAX_CACHED_GLYPH_SIZE");
        return limit > 0 ? limit : 64;
    }();
    return transform.type() <= QTransform::TxRotate
        && pixelSize * pixelSize * std::abs(transform.determinant()) <= cached * cached;
}

// How far left of where its runs place them the glyphs of a line drawn whole
// may be drawn. Qt 6.4's QTextLine::glyphRuns places the runs of an item
// after never-drawn characters (soft hyphens, form feeds) of a run of another
// font as if those advanced (it adds up the glyphs' advances between an
// item's runs of several fonts, where the drawings add up what they draw),
// and, for drawText, the runs of a line that reads right to left as if the
// last soft hyphen that ends it showed; the drawings advance them by
// nothing. Each advances by less than an em of the fonts.
double NeverDrawnReach(const QString& text, const QList<QGlyphRun>& runs, const QFont& font)
{
    if (OneFont(runs))
        return 0.0;
    const auto neverDrawn = std::count_if(text.begin(), text.end(), PieceRecorder::NeverDrawn);
    if (neverDrawn == 0)
        return 0.0;
    double em = QFontInfo(font).pixelSize();
    for (const QGlyphRun& run : runs)
        em = std::max(em, run.rawFont().pixelSize());
    return double(neverDrawn) * em;
}

// How much of a long underlined line's start is put in the drawing's order
// before the whole line is.
constexpr qsizetype kTriedStart = 1024;

// The glyphs of the start of a line all come from one font: then most likely
// the whole line's do, and its runs are few.
bool StartOfOneFont(const QString& text, const QFont& font)
{
    QTextLayout layout(text.left(kTriedStart), font);
    const QTextLine shaped = LabelLine::ShapeOneLine(layout);
    return shaped.isValid() && OneFont(shaped.glyphRuns());
}

// Whether the runs of the start of a long underlined line can be put in the
// order the drawing draws its pieces. Where they cannot, neither can the
// whole line's: trying its start first spares the reading of a drawing of
// the whole line (a second of a line of a million characters) where that
// would come to nothing.
bool StartTakesDrawingOrder(PieceOrder::Drawing drawing, const QString& text, const QFont& font)
{
    qsizetype cut = kTriedStart;
    // Not within a character or before its marks; not after a soft hyphen,
    // which drawText draws otherwise where it ends a line.
    while (
        cut < text.size() && (text[cut].isLowSurrogate() || text[cut].isMark() || text[cut - 1] == QChar::SoftHyphen))
        ++cut;
    if (cut * 2 > text.size())
        return true; // little is spared: the whole line is tried
    const QString start = text.left(cut);
    QTextLayout layout(start, font);
    const QTextLine shaped = LabelLine::ShapeOneLine(layout);
    return shaped.isValid() && PieceOrder::InDrawingOrder(drawing, start, font, shaped, shaped.glyphRuns()).has_value();
}

} // namespace

QTextLine LabelLine::ShapeOneLine(QTextLayout& layout)
{
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid())
        line.setLineWidth(1e6); // no wrapping: only the alignment, left, reads it
    layout.endLayout();
    return line;
}

// A run of glyphs of a long line, placed from where Qt's drawing starts its
// piece: that piece's start, relative to the line's left, and the baseline.
struct LabelLine::Chunk
{
    double x = 0.0;
    double minX = 0.0; // of the glyph positions, relative to the line's left
    double maxX = 0.0;
    // Of a run kept as Qt made it: how far left of its places its glyphs
    // are drawn.
    double shift = 0.0;
    uint32_t first = 0; // its first glyph in mGlyphs and mPlaces, or its run in mRuns
    uint32_t count = 0;
    uint32_t font = 0; // in mFonts
    bool kept = false; // a run of mRuns
};

LabelLine::LabelLine(const QString& text, const QFont& font, Length length, std::vector<QRawFont>* fonts)
{
    const bool isLong = length == Length::Long;
    const bool underlined = font.underline();
    mLayout = std::make_unique<QTextLayout>(text, font);
    mLayout->setCacheEnabled(true);
    const QTextLine shaped = ShapeOneLine(*mLayout);
    if (!shaped.isValid())
        return;
    mValid = true;
    mAscent = shaped.ascent();
    mAdvance = RealToInt(shaped.horizontalAdvance());
    // In Qt 6.4 drawText does not show the soft hyphens that end a line,
    // which QTextLayout does (the last one): a line of several fonts is drawn
    // from the runs of the characters before them. Listing runs takes seconds
    // for a line of millions of characters, and as much memory as its
    // shaping, so a line's runs are listed once: where its start is of
    // several fonts, those of the characters before the soft hyphens, then
    // those of the soft hyphens. A line of one font is drawn from all its
    // runs at once, as QTextLayout lists them, which are few.
    qsizetype shown = text.size();
    if (isLong && underlined)
        while (shown > 0 && text[shown - 1] == QChar::SoftHyphen)
            --shown;
    const bool trimmed = shown < text.size();
    QList<QGlyphRun> runs; // of the line, in the order they show where of one font
    QList<QGlyphRun> shownRuns; // of the characters before those soft hyphens
    if (trimmed && !StartOfOneFont(text, font)) {
        if (shown > 0)
            shownRuns = shaped.glyphRuns(0, int(shown));
        runs = shownRuns + shaped.glyphRuns(int(shown), int(text.size() - shown));
    }
    if (runs.isEmpty() || OneFont(runs)) {
        shownRuns.clear();
        runs.clear(); // let go before they are listed again
        runs = shaped.glyphRuns();
        if (trimmed && !runs.isEmpty() && !OneFont(runs) && shown > 0)
            shownRuns = shaped.glyphRuns(0, int(shown));
    }
    if (fonts)
        for (const QGlyphRun& run : runs)
            if (std::find(fonts->begin(), fonts->end(), run.rawFont()) == fonts->end())
                fonts->push_back(run.rawFont());
    // A long line drawn whole would be shaped again, or drawn glyph by glyph,
    // at every frame: it is drawn from its runs where they show, placed where
    // the whole line's drawing draws them (underlined as drawText draws it,
    // or of one font as QTextLayout does).
    const bool apart = underlined && QtUnderlines::Apart(runs);
    // The layout takes as much memory as the runs: it is let go as soon as
    // the ordering reads it no more, and made again only where the line is
    // drawn whole with it after all.
    const auto letLayoutGo = [this] { mLayout.reset(); };
    std::optional<std::vector<PieceOrder::Piece>> pieces;
    if (!isLong) {
        mDrawn = apart ? Drawn::Text : Drawn::Layout;
    } else if (!underlined) {
        pieces = PieceOrder::InDrawingOrder(PieceOrder::Drawing::Layout, text, font, shaped, runs, letLayoutGo);
        if (pieces)
            mDrawn = Drawn::Chunks;
    } else if (runs.isEmpty() || OneFont(runs)) {
        // A line that draws no glyphs (never-drawn characters alone) was
        // drawn as QTextLayout draws it, like a line of one font.
        if (StartTakesDrawingOrder(PieceOrder::Drawing::Layout, text, font))
            pieces = PieceOrder::InDrawingOrder(PieceOrder::Drawing::Layout, text, font, shaped, runs, letLayoutGo);
        if (pieces)
            mDrawn = Drawn::ChunksUnderlinedLast;
    } else {
        if (StartTakesDrawingOrder(PieceOrder::Drawing::Text, text, font))
            pieces = PieceOrder::InDrawingOrder(
                PieceOrder::Drawing::Text, text, font, shaped, trimmed ? shownRuns : runs, letLayoutGo);
        // Where the fonts underline alike, QTextLayout draws such a line as
        // drawText does, but for a soft hyphen that ends it, which it shows,
        // and for its underlines, which it smooths only where the painter
        // smooths lines: it is drawn from its kept layout where both draw
        // alike, without shaping it again (unless it was let go: drawText
        // then draws it).
        if (pieces)
            mDrawn = Drawn::ChunksUnderlinedEach;
        else if (apart || text.endsWith(QChar::SoftHyphen) || !mLayout)
            mDrawn = Drawn::Text;
        else
            mDrawn = Drawn::TextOrLayout;
    }
    if (!pieces) {
        if (mDrawn == Drawn::Text) {
            mLayout.reset(); // drawText shapes it
        } else if (!mLayout) {
            mLayout = std::make_unique<QTextLayout>(text, font);
            mLayout->setCacheEnabled(true);
            ShapeOneLine(*mLayout);
        }
        mInk = GlyphInk(runs);
        if (!mInk.isNull())
            mInk.setLeft(mInk.left() - NeverDrawnReach(text, runs, font));
        return;
    }
    mLayout.reset();
    // The runs are let go here and each piece's as it is kept: the pieces
    // hold their only copies.
    runs.clear();
    shownRuns.clear();
    KeepChunks(*pieces, underlined);
}

void LabelLine::KeepChunks(std::vector<PieceOrder::Piece>& pieces, bool underlined)
{
    size_t glyphs = 0;
    for (const PieceOrder::Piece& piece : pieces) {
        const qsizetype count = piece.run.glyphIndexes().size();
        if (count < kKeptRunGlyphs)
            glyphs += size_t(count);
    }
    mGlyphs.reserve(glyphs);
    mPlaces.reserve(glyphs);
    mChunks.reserve(pieces.size());
    if (underlined)
        mUnderlines.reserve(pieces.size());
    uint32_t font = 0;
    for (PieceOrder::Piece& piece : pieces) {
        const QList<quint32> indexes = piece.run.glyphIndexes();
        const QList<QPointF> positions = piece.run.positions();
        const qsizetype count = std::min(indexes.size(), positions.size());
        // A piece without glyphs draws only its underline.
        if (count == 0 && !underlined)
            continue;
        Chunk chunk;
        chunk.x = piece.x;
        chunk.count = uint32_t(count);
        if (count > 0) {
            const QRawFont raw = piece.run.rawFont();
            if (font >= mFonts.size() || !(mFonts[font] == raw)) {
                font = uint32_t(std::find(mFonts.begin(), mFonts.end(), raw) - mFonts.begin());
                if (font == mFonts.size())
                    mFonts.push_back(raw);
            }
            chunk.font = font;
            chunk.minX = chunk.maxX = positions.front().x() - piece.shift;
            for (const QPointF& p : positions) {
                chunk.minX = std::min(chunk.minX, p.x() - piece.shift);
                chunk.maxX = std::max(chunk.maxX, p.x() - piece.shift);
            }
        }
        if (count >= kKeptRunGlyphs) {
            chunk.kept = true;
            chunk.shift = piece.shift;
            chunk.first = uint32_t(mRuns.size());
            mRuns.push_back(std::move(piece.run));
        } else {
            chunk.first = uint32_t(mGlyphs.size());
            for (qsizetype i = 0; i < count; ++i) {
                // Where the drawing draws the glyph, from its piece's start
                // on the baseline: all whole 64ths of a pixel, so exact.
                mGlyphs.push_back(indexes[i]);
                mPlaces.push_back(QPointF(positions[i].x() - piece.shift - piece.x, positions[i].y() - mAscent));
            }
            piece.run = QGlyphRun(); // let go as soon as it is kept
        }
        if (underlined) {
            const QtUnderlines::Underline& underline = piece.underline;
            if (count == 0)
                chunk.minX = chunk.maxX = underline.x;
            chunk.minX = std::min(chunk.minX, underline.x);
            chunk.maxX = std::max(chunk.maxX, underline.x + underline.width);
            mUnderlines.push_back(underline);
        }
        mChunks.push_back(chunk);
    }
    // Blocks of chunks in order, each as wide as its chunks reach: a frame
    // passes over the blocks it does not show and reads only the chunks of
    // the few that it does.
    for (size_t first = 0; first < mChunks.size(); first += kBlockChunks) {
        const size_t end = std::min(first + kBlockChunks, mChunks.size());
        Block block { mChunks[first].minX, mChunks[first].maxX };
        for (size_t k = first + 1; k < end; ++k) {
            block.minX = std::min(block.minX, mChunks[k].minX);
            block.maxX = std::max(block.maxX, mChunks[k].maxX);
        }
        mBlocks.push_back(block);
    }
}

LabelLine::~LabelLine() = default;

QGlyphRun LabelLine::RunOf(const Chunk& chunk) const
{
    QGlyphRun run;
    if (chunk.count == 0)
        return run;
    run.setRawFont(mFonts[chunk.font]);
    if (!chunk.kept) {
        run.setRawData(mGlyphs.data() + chunk.first, mPlaces.data() + chunk.first, int(chunk.count));
        return run;
    }
    const QGlyphRun& kept = mRuns[chunk.first];
    QList<QPointF> places = kept.positions();
    for (QPointF& p : places)
        p -= QPointF(chunk.shift + chunk.x, mAscent);
    run.setGlyphIndexes(kept.glyphIndexes());
    run.setPositions(places);
    return run;
}

QRectF LabelLine::InkOf(const Chunk& chunk) const
{
    if (chunk.kept) {
        // Its glyphs' own boxes, where Qt placed them, then where drawn.
        QGlyphRun run = mRuns[chunk.first];
        run.setBoundingRect(QRectF());
        return run.boundingRect().translated(-chunk.shift, 0.0);
    }
    // Made without a box, the run unites its glyphs' own boxes.
    return RunOf(chunk).boundingRect().translated(chunk.x, mAscent);
}

void LabelLine::Draw(QPainter& g, QPointF start, QStringView text, const QFont& font, const Shown* shown) const
{
    const double baseline = start.y();
    const QPointF topLeft(start.x(), baseline - mAscent);
    // The line's own box (its underline) and its glyphs' ink, grown.
    const auto outside = [shown, baseline](const QRectF& ink) {
        const double top = std::min(baseline - shown->ascent, ink.isNull() ? baseline : ink.top()) - shown->grow;
        const double bottom = std::max(baseline + shown->descent, ink.isNull() ? baseline : ink.bottom()) + shown->grow;
        return bottom < shown->visible.top() || top > shown->visible.bottom();
    };
    // A line drawn whole lies wholly left or right of what shows: its glyphs
    // lie along its advance (its underline's length) and reach past their
    // places by less than shown->reach. (The ink of its runs may lie further
    // right: Qt 6.4's QTextLine::glyphRuns places runs after never-drawn
    // glyphs as if those advanced.)
    const auto beside = [this, shown, &topLeft] {
        const double left = topLeft.x() - shown->reach - shown->grow;
        const double right = topLeft.x() + mAdvance + 1 + shown->reach + shown->grow;
        return right < shown->visible.left() || left > shown->visible.right();
    };
    if (!Chunked()) {
        if (!mValid || (shown && (outside(mInk.translated(topLeft)) || beside())))
            return;
        const bool alike = g.pen().style() != Qt::NoPen && !QtUnderlines::SmoothedByDrawText(g);
        if (mDrawn == Drawn::Text || (mDrawn == Drawn::TextOrLayout && !alike)) {
            const QFont before = g.font();
            g.setFont(font);
            g.drawText(start, text.toString());
            g.setFont(before);
        } else {
            mLayout->draw(&g, topLeft);
        }
        return;
    }
    // drawText draws nothing with no pen, underlines neither.
    const bool underlined = mDrawn != Drawn::Chunks;
    if (underlined && g.pen().style() == Qt::NoPen)
        return;
    // QTextLayout draws its lines after all the glyphs, smoothed only where
    // the painter smooths any line.
    const bool last = mDrawn == Drawn::ChunksUnderlinedLast;
    const bool smoothed = underlined && !last && QtUnderlines::SmoothedByDrawText(g);
    if (smoothed)
        g.setRenderHint(QPainter::Antialiasing, true);
    std::vector<size_t> drawn; // the chunks whose lines come last
    const QTransform transform = g.transform();
    const QTransform combined = g.combinedTransform();
    const auto across = [&](double minX, double maxX) {
        return topLeft.x() + maxX + shown->reach >= shown->visible.left()
            && topLeft.x() + minX - shown->reach <= shown->visible.right();
    };
    for (size_t b = 0; b < mBlocks.size(); ++b) {
        if (shown && !across(mBlocks[b].minX, mBlocks[b].maxX))
            continue;
        const size_t end = std::min((b + 1) * kBlockChunks, mChunks.size());
        for (size_t k = b * kBlockChunks; k < end; ++k) {
            const Chunk& chunk = mChunks[k];
            if (shown && (!across(chunk.minX, chunk.maxX) || outside(InkOf(chunk).translated(topLeft))))
                continue;
            if (chunk.count > 0) {
                // Placed as Qt places the glyphs of a piece it draws, so that
                // they land on the same fractions of a pixel: glyphs from its
                // cache are placed by a transform moved to where the piece
                // starts, others as outlines at their places.
                const QPointF piece(start.x() + chunk.x, baseline);
                const QGlyphRun run = RunOf(chunk);
                if (FromGlyphCache(combined, mFonts[chunk.font].pixelSize())) {
                    g.translate(piece);
                    g.drawGlyphRun(QPointF(), run);
                    g.setTransform(transform);
                } else {
                    g.drawGlyphRun(piece, run);
                }
            }
            if (last)
                drawn.push_back(k);
            else if (underlined)
                QtUnderlines::Draw(g, mUnderlines[k], start.x(), baseline);
        }
    }
    for (const size_t k : drawn)
        QtUnderlines::Draw(g, mUnderlines[k], start.x(), baseline);
    if (smoothed)
        g.setRenderHint(QPainter::Antialiasing, false);
}

QRectF LabelLine::ChunkInk(QPointF start, double reach, std::optional<double> width) const
{
    const QPointF topLeft(start.x(), start.y() - mAscent);
    const auto across = [&](double minX, double maxX) {
        return !width || (topLeft.x() + maxX + reach >= 0 && topLeft.x() + minX - reach <= *width);
    };
    QRectF ink;
    for (size_t b = 0; b < mBlocks.size(); ++b) {
        if (!across(mBlocks[b].minX, mBlocks[b].maxX))
            continue;
        const size_t end = std::min((b + 1) * kBlockChunks, mChunks.size());
        for (size_t k = b * kBlockChunks; k < end; ++k)
            if (across(mChunks[k].minX, mChunks[k].maxX))
                ink = ink.united(InkOf(mChunks[k]).translated(topLeft));
    }
    return ink;
}

} // namespace vy
