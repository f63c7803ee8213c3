#pragma once

#include "model/QtUnderlines.h"

#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QRawFont>
#include <QRectF>
#include <QStringView>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class QPainter;
class QTextLayout;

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
    // left; null for a line drawn from its chunks, whose ink ChunkInk tells.
    const QRectF& Ink() const { return mInk; }
    bool Chunked() const { return mChunked; }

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
    // The chunk of a run whose piece starts at x (relative to the line's
    // left); the run's glyphs are placed from there.
    Chunk ChunkOf(QGlyphRun& run, double x) const;
    // The ink of a chunk, relative to the line's top left, worked out once.
    QRectF InkOf(const Chunk& chunk) const;

    // The shaped line drawn whole; null for a chunked one.
    std::unique_ptr<QTextLayout> mLayout;
    double mAscent = 0.0;
    int mAdvance = 0;
    QRectF mInk;
    // Long: drawn from its glyph runs, chunk by chunk. An underlined one is
    // chunked when its chunks can be drawn as drawText (or, of one font,
    // QTextLayout) draws the line.
    bool mChunked = false;
    // Underlined, not chunked, and short with glyphs from fonts whose
    // underlines differ or long with glyphs of several fonts: drawn with
    // drawText, which draws each font's underline where the font has it.
    // Other lines not chunked are drawn with QTextLayout.
    bool mAsText = false;
    // Drawn with drawText, of fonts that underline alike and not ending in a
    // soft hyphen: drawn from its layout where the painter does not smooth
    // what drawText smooths.
    bool mLayoutAlike = false;
    // Chunked, underlined and of one font: drawn as QTextLayout draws it,
    // which draws every piece's underline after all the glyphs, where
    // drawText draws each piece's underline after its glyphs.
    bool mUnderlinesLast = false;
    std::vector<Chunk> mChunks;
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
    mutable std::mutex mInkMutex;
};

} // namespace vy
