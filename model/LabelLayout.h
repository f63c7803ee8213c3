#pragma once

#include <QFont>
#include <QRawFont>
#include <QRect>
#include <QRectF>
#include <QString>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

class QPainter;

namespace vy {

class LabelLine;

// A label's text shaped for one font: its lines' measures, where its ink can
// reach and the drawing of the lines. Shaping is the costly part of a label
// (seconds for a text of millions of characters), so a label keeps its
// layout until its text or style changes and every frame, hit test and box
// query reuses it. Every line is measured once; of the short lines only those
// drawn last are kept shaped, a bounded number, so a text of a million lines
// takes little more memory than the text. Lines longer than kLongLine
// characters keep their glyphs and draw only those that can show (LabelLine).
// The pixels equal those of QPainter::drawText of each line at its baseline
// (those of QTextLayout's drawing of an underlined line of one font, and of a
// short one whose fonts underline alike), and do not depend on what was drawn
// before. What a layout takes is counted from its text by LabelMemoryNeed.
class LabelLayout
{
public:
    // Lines longer than this are drawn chunk by chunk, only the chunks that
    // can show: drawing a whole line of millions of glyphs takes a third of a
    // second even where all of them are clipped away.
    static constexpr int kLongLine = 2000;
    // Short lines kept shaped for drawing: enough for the lines a frame shows.
    static constexpr size_t kKeptLines = 1024;
    static constexpr int64_t kKeptChars = 128 * 1024;
    // A mark is set every so many lines or characters, so finding a line reads
    // little of the text.
    static constexpr int kMarkLines = 64;
    static constexpr int kMarkChars = 4096;
    // Where a line starts in the text, for every few lines.
    struct Mark
    {
        int line;
        int offset;
    };

    // Lines are cut at CR, LF and CR LF, and at the line and paragraph
    // separators (U+2028, U+2029) that text from a word processor breaks its
    // lines with, where QTextLayout ends a line and drawText does not.
    LabelLayout(const QString& text, const QFont& font);
    ~LabelLayout();
    LabelLayout(const LabelLayout&) = delete;
    LabelLayout& operator=(const LabelLayout&) = delete;

    // The end of the line starting at offset in the text and where the next
    // one starts (-1 after the last line).
    static int LineEnd(const QString& text, int offset, int* next);

    const QFont& Font() const { return mFont; }
    int LineCount() const { return mLineCount; }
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
    using LinePtr = std::shared_ptr<const LabelLine>;
    struct LongLine
    {
        int index;
        int offset;
        int length;
        int next; // where the next line starts, -1 after the last
        LinePtr line;
    };
    struct KeptLine
    {
        LinePtr line;
        int chars;
        uint64_t used;
    };

    // The short line starting at offset in the text: the kept shaping, or a
    // new one, shaped with its fonts' faces set afresh (see FreshenFaces).
    LinePtr Fetch(int index, int offset, int length, bool& facesFresh) const;
    int LineStart(int index) const;
    void Keep(int index, const LinePtr& line, int chars) const;
    // How far a chunk's glyphs may reach left and right of their positions.
    double GlyphReach() const;
    // Makes the glyphs' fonts draw their outlines as in a new process, where
    // the painter draws them from outlines: true when it did.
    bool ResetFacesForOutlines(const QPainter& g) const;
    // Makes the glyphs' fonts shape and draw as in a new process, unless
    // facesFresh says they are so (nothing was drawn since); then they are.
    void FreshenFaces(bool& facesFresh) const;

    QString mText;
    QFont mFont;
    int mLineCount = 0;
    int mWidest = 0;
    int mAscent = 0;
    int mDescent = 0;
    int mHeight = 0;
    int mLineSpacing = 0;
    // How far underlines reach beyond a line's box.
    int mUnderlineReach = 0;
    // The glyphs' ink of every line measured whole, relative to the origin;
    // null when no line has any (a null rectangle adds nothing to a union).
    QRectF mInk;
    // How far the ink of any such line reaches above and below its baseline.
    double mReachAbove = 0.0;
    double mReachBelow = 0.0;
    std::vector<Mark> mMarks;
    // Lines longer than kLongLine characters, in order; kept shaped.
    std::vector<LongLine> mLongLines;
    // The fonts the glyphs come from (the label's font and its fallbacks).
    std::vector<QRawFont> mFonts;

    mutable std::mutex mMutex;
    // Short lines shaped for drawing, by index; the least recently used go first.
    mutable std::unordered_map<int, KeptLine> mKept;
    mutable int64_t mKeptChars = 0;
    mutable uint64_t mUses = 0;
};

} // namespace vy
