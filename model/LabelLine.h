#pragma once

#include "model/PieceOrder.h"
#include "model/QtUnderlines.h"

#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QRawFont>
#include <QRectF>
#include <QStringView>
#include <memory>
#include <optional>
#include <vector>

class QPainter;
class QTextLayout;
class QTextLine;

namespace vy {

// One line of a label's text shaped for its font (a LabelLayout's line). A
// short line keeps Qt's layout of it and is drawn whole. A long line keeps its
// glyph runs ("chunks") where it can be drawn from them with the pixels of the
// whole line, and then draws only the chunks that can show: a line of
// millions of glyphs shows a few hundred.
class LabelLine
{
public:
    enum class Length { Short, Long };
    // A long line keeps runs of at least this many glyphs as Qt made them:
    // they take little more than their glyphs, and copying them would take
    // time. Shorter ones are copied into a few arrays.
    static constexpr qsizetype kKeptRunGlyphs = 64;
    // Lays the layout's text out as one line that never wraps, as a label's
    // lines are laid out.
    static QTextLine ShapeOneLine(QTextLayout& layout);
    // Shapes the line; the fonts its glyphs come from go to fonts when given.
    LabelLine(const QString& text, const QFont& font, Length length, std::vector<QRawFont>* fonts = nullptr);
    ~LabelLine();
    LabelLine(const LabelLine&) = delete;
    LabelLine& operator=(const LabelLine&) = delete;

    // The shaped line's ascent: its baseline below the layout's top.
    double Ascent() const { return mAscent; }
    // Its advance, made an integer by truncation.
    int Advance() const { return mAdvance; }
    // The glyphs' ink of a line drawn whole, relative to its layout's top
    // left, reaching as far left as its drawing may place glyphs left of its
    // runs; null for a line drawn from its chunks, whose ink ChunkInk tells.
    const QRectF& Ink() const { return mInk; }
    bool Chunked() const
    {
        return mDrawn == Drawn::Chunks || mDrawn == Drawn::ChunksUnderlinedEach
            || mDrawn == Drawn::ChunksUnderlinedLast;
    }
    // Drawn with drawText, which shapes it again.
    bool ShapedWhenDrawn() const { return mDrawn == Drawn::Text || mDrawn == Drawn::TextOrLayout; }

    // What can show of a line: the visible area in the lines' coordinates;
    // the ascent and descent of the line's own box, how far its underline
    // and smoothing reach past that box and past the glyphs' ink, and how far
    // glyphs may reach left and right of their positions.
    struct Shown
    {
        QRectF visible;
        double ascent = 0.0;
        double descent = 0.0;
        double grow = 0.0;
        double reach = 0.0;
    };
    // Draws the line in the painter's pen colour, its baseline starting at
    // start; only what can show when shown is given. text and font are the
    // line's own, for a line drawn with drawText.
    void Draw(QPainter& g, QPointF start, QStringView text, const QFont& font, const Shown* shown) const;
    // The ink of a chunked line's glyphs, its baseline starting at start: of
    // the chunks whose glyphs, reaching that far, can touch the columns 0 to
    // width when a width is given.
    QRectF ChunkInk(QPointF start, double reach, std::optional<double> width) const;

private:
    struct Chunk;
    // Keeps the pieces as the line's chunks, with their underlines where
    // underlined, and the blocks of chunks; the pieces' runs are let go.
    void KeepChunks(std::vector<PieceOrder::Piece>& pieces, bool underlined);
    // A chunk's glyphs as a run, placed from its piece's start on the
    // baseline; valid while the line is.
    QGlyphRun RunOf(const Chunk& chunk) const;
    // The ink of a chunk, relative to the line's top left.
    QRectF InkOf(const Chunk& chunk) const;

    // How the line is drawn. A long line is drawn from its glyph runs, chunk
    // by chunk, where its chunks can be drawn with the pixels of the whole
    // line; an underlined one where they can be drawn as drawText (or, of
    // one font, QTextLayout) draws the line.
    enum class Drawn {
        // Whole, with its kept QTextLayout: a short line not underlined or
        // of fonts that underline alike; a long one whose runs cannot be
        // placed, not underlined or of one font.
        Layout,
        // Whole, with drawText, which draws each font's underline where the
        // font has it: underlined, short with glyphs of fonts whose
        // underlines differ or long with glyphs of several fonts.
        Text,
        // As Text, but of fonts that underline alike and not ending in a
        // soft hyphen: with the kept layout where the painter does not smooth
        // what drawText smooths, where both draw alike.
        TextOrLayout,
        // From its chunks, not underlined.
        Chunks,
        // From its chunks, each underlined after its glyphs, as drawText draws.
        ChunksUnderlinedEach,
        // From its chunks of one font, every underline after all the glyphs,
        // as QTextLayout draws.
        ChunksUnderlinedLast,
    };

    // The shaped line drawn whole with QTextLayout; null for one drawn
    // otherwise.
    std::unique_ptr<QTextLayout> mLayout;
    Drawn mDrawn = Drawn::Layout;
    // The text was laid out as a line (not so for a text of nothing).
    bool mValid = false;
    double mAscent = 0.0;
    int mAdvance = 0;
    QRectF mInk;
    std::vector<Chunk> mChunks;
    // The glyphs and their places, each relative to its piece's start on
    // the baseline, of the chunks of few glyphs, one chunk after another:
    // kept in a few arrays rather than as Qt's runs, which take several
    // times as much for runs of a few glyphs. Longer runs as Qt made them.
    // The chunks' fonts.
    std::vector<quint32> mGlyphs;
    std::vector<QPointF> mPlaces;
    std::vector<QGlyphRun> mRuns;
    std::vector<QRawFont> mFonts;
    // The reach of each kBlockChunks chunks in turn: the least and most of
    // their minX and maxX.
    struct Block
    {
        double minX;
        double maxX;
    };
    static constexpr size_t kBlockChunks = 64;
    std::vector<Block> mBlocks;
    // Of each chunk of an underlined chunked line, in the drawing's order.
    std::vector<QtUnderlines::Underline> mUnderlines;
};

} // namespace vy
