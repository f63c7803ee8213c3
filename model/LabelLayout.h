#pragma once

#include <QFont>
#include <QList>
#include <QRawFont>
#include <QRect>
#include <QString>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

class QGlyphRun;
class QPainter;
class QTextLine;

namespace vy {

// A label's text shaped for one font: its lines' measures, where its ink can
// reach and the drawing of the lines. Shaping is the costly part of a label
// (seconds for a text of millions of characters), so a label keeps its
// layout until its text or style changes and every frame, hit test and box
// query reuses it. Every line is measured once; of the short lines only those
// drawn last are kept shaped, a bounded number, so a text of a million lines
// takes little more memory than the text. Lines longer than 2000 characters
// keep their glyphs; those without decorations, underlined ones of glyphs of
// several fonts (each underlined where its font has its underline) and
// decorated ones of one font draw only the glyphs that can show. The pixels
// equal those of QPainter::drawText of each line at its baseline (those of
// QTextLayout's drawing of a decorated line whose fonts underline alike), and
// do not depend on what was drawn before.
class LabelLayout
{
public:
    // Lines are cut at CR, LF and CR LF.
    LabelLayout(const QString& text, const QFont& font);
    ~LabelLayout();
    LabelLayout(const LabelLayout&) = delete;
    LabelLayout& operator=(const LabelLayout&) = delete;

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

    // Memory a layout of the text takes at most, from the text alone: what
    // it keeps while it lives, and how much more it takes while it is made.
    // Counted before any shaping, so a text too large to shape is refused
    // instead of ending the program. font is asked for only when a line is
    // long enough for the font's characters to matter.
    struct MemoryNeed
    {
        int64_t kept = 0;
        int64_t making = 0;
    };
    static MemoryNeed Need(const QString& text, const std::function<QFont()>& font);

private:
    struct Line;
    struct Chunk;
    struct Decoration;
    using LinePtr = std::shared_ptr<const Line>;
    // Where a line starts in the text, for every few lines.
    struct Mark
    {
        int line;
        int offset;
    };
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

    // Shapes one line; a long one is chunked where it can be, and then keeps
    // only its glyph runs. The runs go to glyphRuns when given.
    LinePtr Shape(const QString& text, bool isLong, QList<QGlyphRun>* glyphRuns = nullptr) const;
    static Chunk ChunkOf(const QGlyphRun& run);
    // Chunks a decorated line of the runs of its shaped line in the order
    // drawText draws them, each with its piece's decoration; false where
    // drawText's pieces cannot be told apart, and the line is left as it was.
    bool Decorate(const QString& text, const QTextLine& shaped, const QList<QGlyphRun>& runs, Line& line) const;
    // The lines drawText draws for a piece of text of that font.
    static std::optional<Decoration> DecorationOf(const QRawFont& font);
    // The short line starting at offset in the text: the kept shaping, or a new one.
    LinePtr Fetch(int index, int offset, int length) const;
    int LineStart(int index) const;
    void Keep(int index, const LinePtr& line, int chars) const;
    // How far a chunk's glyphs may reach left and right of its positions.
    double GlyphReach() const;
    // The ink of a chunk of a long line, relative to the line's top left.
    QRectF ChunkInk(const Chunk& chunk) const;
    // Draws a chunk's underline where drawText draws it, its line's left and
    // baseline given.
    void DrawDecoration(QPainter& g, const Decoration& decoration, double left, double baseline) const;
    // Makes the glyphs' fonts draw their outlines as in a new process.
    void ResetFaces(const QPainter& g) const;

    QString mText;
    QFont mFont;
    int mLineCount = 0;
    int mWidest = 0;
    int mAscent = 0;
    int mDescent = 0;
    int mHeight = 0;
    int mLineSpacing = 0;
    // How far underlines reach beyond a line's box.
    int mDecorationReach = 0;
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
