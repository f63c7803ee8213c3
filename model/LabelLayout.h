#pragma once

#include <QFont>
#include <QRect>
#include <QString>
#include <memory>
#include <mutex>
#include <vector>

class QPainter;
class QTextLayout;

namespace vy {

// A label's text shaped once for one font: its lines, their widths, the
// font's measures and the drawing of the lines. Shaping is the costly part of
// a label (seconds for a text of millions of characters), so a label keeps
// its layout until its text or style changes and every frame, hit test and
// box query reuses it. The pixels equal those of QPainter::drawText of each
// line at its baseline.
class LabelLayout
{
public:
    // Lines are cut at CR, LF and CR LF.
    LabelLayout(const QString& text, const QFont& font);
    ~LabelLayout();
    LabelLayout(const LabelLayout&) = delete;
    LabelLayout& operator=(const LabelLayout&) = delete;

    const QFont& Font() const { return mFont; }
    int LineCount() const { return int(mLines.size()); }
    // The widest line's advance, each line's made an integer by truncation.
    int WidestLine() const { return mWidest; }
    int Ascent() const { return mAscent; }
    int Height() const { return mHeight; }
    int LineSpacing() const { return mLineSpacing; }

    // Draws every line in the painter's pen colour, the first line's baseline
    // starting at origin and each further line one line spacing lower.
    void Draw(QPainter& g, QPoint origin) const;
    // Every pixel Draw at that origin may change, within the surface
    // (width x height, both positive) when one is given.
    QRect InkBounds(QPoint origin, QSize surface = QSize()) const;

private:
    struct Line;
    struct Chunk;

    // The ink of a chunk of a long line, relative to the line's top left.
    QRectF ChunkInk(const Chunk& chunk) const;

    QFont mFont;
    std::vector<std::unique_ptr<Line>> mLines;
    int mWidest = 0;
    int mAscent = 0;
    int mDescent = 0;
    int mHeight = 0;
    int mLineSpacing = 0;
    // Ink of the glyphs beyond their lines' boxes, per side.
    int mInkMargin = 0;
    // How far the ink of any short line reaches above and below its baseline.
    double mReachAbove = 0.0;
    double mReachBelow = 0.0;
    // The long lines, drawn chunk by chunk.
    std::vector<int> mLongLines;
    mutable std::mutex mChunkMutex;
};

} // namespace vy
