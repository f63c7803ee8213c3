#include "model/LabelLayout.h"

#include "model/GraphicsExtensions.h"
#include "model/PieceRecorder.h"

#include "platform/RealToInt.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <optional>

namespace vy {

namespace {

// Lines longer than this are drawn chunk by chunk, only the chunks that can
// show: drawing a whole line of millions of glyphs takes a third of a second
// even where all of them are clipped away.
constexpr int kLongLine = 2000;
// Glyph boxes are whole pixels around a glyph placed on a pixel; placed at a
// fraction of one and smoothed, its ink reaches at most a pixel further, and
// one more pixel covers rounding.
constexpr int kInkMargin = 2;
// A mark is set every so many lines or characters, so finding a line reads
// little of the text.
constexpr int kMarkLines = 64;
constexpr int kMarkChars = 4096;
// Short lines kept shaped for drawing: enough for the lines a frame shows.
constexpr size_t kKeptLines = 1024;
constexpr int64_t kKeptChars = 128 * 1024;
// Lines measured alike are measured once while the layout is made.
constexpr int kMeasuredLength = 256;
constexpr int kMeasuredLines = 4096;

// What layouts take, measured with Qt 6.4 on x86-64 and rounded up. A long
// line keeps its glyph runs: a glyph's index and place, and for every run Qt's
// run object and its lists. A decorated long line drawn whole keeps Qt's
// whole layout. Shaping a line takes Qt's item and glyph arrays besides.
// Short lines keep Qt's layouts of at most kKeptLines lines or kKeptChars
// characters.
constexpr int64_t kLongLineBytes = 1024;
constexpr int64_t kGlyphBytes = 32;
constexpr int64_t kRunBytes = 448;
constexpr int64_t kDecoratedGlyphBytes = 48;
constexpr int64_t kDecoratedRunBytes = 128;
constexpr int64_t kShapingGlyphBytes = 64;
constexpr int64_t kShapingRunBytes = 400;
constexpr int64_t kShortLineBytes = 2048;
constexpr int64_t kShortCharBytes = 112;
// A decorated long line drawn from its glyph runs keeps each run's
// decoration; one with glyphs of fallback fonts reads where Qt draws its
// pieces into a list of them while it is made.
constexpr int64_t kDecorationBytes = 48;
constexpr int64_t kRecordedPieceBytes = 64;
// Listing a line's pieces and decorations beside its whole layout, for each
// glyph run.
constexpr int64_t kDecoratingRunBytes = 384;
// The lines measured alike, and one short line shaped, while a layout is made.
constexpr int64_t kMeasuringBytes = 4 * 1024 * 1024;
// Qt shapes a line in items of at most this many characters.
constexpr int kShapedItemLength = 4096;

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

// The most glyph runs a decorated line of that many characters may have to be
// kept as its runs and their decorations: then it takes no more than its
// whole layout does, which is what its text is counted to need.
int64_t MostRunsKept(int64_t length)
{
    return (kDecoratedGlyphBytes - kGlyphBytes) * length / (kRunBytes + kDecorationBytes - kDecoratedRunBytes);
}

// The runs' glyphs come from fonts whose underlines lie at other heights or
// have other thicknesses. QTextLayout draws the touching underlines of a line
// at one height and thickness, the deepest and thickest of them, where
// drawText draws each font's own.
bool UnderlinesApart(const QList<QGlyphRun>& runs)
{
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

// QPainter smooths the text it draws, decorations with it, where the painter
// does not smooth and turns, scales, shears or projects it, unless only by
// a quarter, half or three quarters of a turn.
bool SmoothsDecorations(const QPainter& g)
{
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

// The end of the line starting at offset and where the next one starts (-1
// after the last line).
int LineEnd(const QString& text, int offset, int* next)
{
    const QChar* data = text.constData();
    const int size = int(text.size());
    for (int i = offset; i < size; ++i) {
        const char16_t c = data[i].unicode();
        if (c == u'\r' || c == u'\n') {
            *next = c == u'\r' && i + 1 < size && data[i + 1] == u'\n' ? i + 2 : i + 1;
            return i;
        }
    }
    *next = -1;
    return size;
}

// What bounding a line's glyph runs needs to know of a character: its script
// and a few flags, worked out once for each character of the Basic
// Multilingual Plane.
class CharacterKinds
{
public:
    enum : uint16_t {
        kScript = 0xFF,
        kKnown = 0x100,
        kInFont = 0x200,
        kRightToLeft = 0x400, // right-to-left letters and Arabic digits
        kDirectionControl = 0x800,
        kDigit = 0x1000,
        kMark = 0x2000, // combining: takes the script of what it combines with
        kOwnItem = 0x4000, // tab, object, line and paragraph separator
    };
    static_assert(QChar::ScriptCount <= kScript + 1);

    explicit CharacterKinds(const QRawFont& font)
        : mFont(font)
        , mKinds(0x10000, 0)
    { }
    uint16_t Of(char32_t c)
    {
        if (c >= mKinds.size())
            return Work(c);
        uint16_t& kind = mKinds[c];
        if (!kind)
            kind = Work(c);
        return kind;
    }

private:
    uint16_t Work(char32_t c) const
    {
        uint16_t kind = kKnown | uint16_t(QChar::script(c));
        if (mFont.supportsCharacter(c))
            kind |= kInFont;
        switch (QChar::direction(c)) {
        case QChar::DirR:
        case QChar::DirAL:
        case QChar::DirAN:
            kind |= kRightToLeft;
            break;
        case QChar::DirLRE:
        case QChar::DirLRO:
        case QChar::DirRLE:
        case QChar::DirRLO:
        case QChar::DirPDF:
        case QChar::DirLRI:
        case QChar::DirRLI:
        case QChar::DirFSI:
        case QChar::DirPDI:
            kind |= kDirectionControl;
            break;
        case QChar::DirEN:
            kind |= kDigit;
            break;
        default:
            break;
        }
        switch (QChar::category(c)) {
        case QChar::Mark_NonSpacing:
        case QChar::Mark_SpacingCombining:
        case QChar::Mark_Enclosing:
            kind |= kMark;
            break;
        default:
            break;
        }
        if (c == u'\t' || c == 0xFFFC || c == 0x2028 || c == 0x2029)
            kind |= kOwnItem;
        return kind;
    }

    QRawFont mFont;
    std::vector<uint16_t> mKinds;
};

// The most glyph runs shaping the line can give. Qt shapes it in items of one
// script and one direction, and a run ends also where the font changes.
// Characters of another script than the line's first, right-to-left ones (and
// digits among them), direction controls, tabs and characters the font lacks
// (drawn from a fallback font) may each cut a run in two and take one of their
// own; so may the characters that follow one of another script, which join
// its item. Other characters stay in the run they are in. lacking tells
// whether any character is missing from the font.
int64_t RunsBound(const QChar* data, int length, CharacterKinds& kinds, bool* lacking)
{
    *lacking = false;
    int64_t alone = 0;
    int64_t digits = 0;
    bool rightToLeft = false;
    int lineScript = QChar::Script_Unknown;
    bool otherScript = false;
    for (int i = 0; i < length; ++i) {
        char32_t c = data[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < length && data[i + 1].isLowSurrogate())
            c = QChar::surrogateToUcs4(char16_t(c), data[++i].unicode());
        const uint16_t kind = kinds.Of(c);
        bool own = false;
        if (kind & CharacterKinds::kRightToLeft) {
            rightToLeft = true;
            own = true;
        } else if (kind & CharacterKinds::kDirectionControl) {
            ++alone; // it changes the direction of what follows it, too
            own = true;
        } else if (kind & CharacterKinds::kDigit) {
            ++digits;
        }
        const int script = kind & CharacterKinds::kScript;
        if (script > QChar::Script_Common && !(kind & CharacterKinds::kMark)) {
            if (lineScript == QChar::Script_Unknown)
                lineScript = script;
            otherScript = script != lineScript;
        }
        if (!(kind & CharacterKinds::kInFont))
            *lacking = true;
        if (otherScript || (kind & CharacterKinds::kOwnItem) || !(kind & CharacterKinds::kInFont))
            own = true;
        alone += own ? 1 : 0;
    }
    if (rightToLeft)
        alone += digits;
    return std::min<int64_t>(length, 3 + length / kShapedItemLength + 2 * alone);
}

} // namespace

LabelLayout::MemoryNeed LabelLayout::Need(const QString& text, const std::function<QFont()>& font)
{
    MemoryNeed need;
    if (text.isEmpty())
        return need;
    std::optional<QFont> shown;
    std::optional<CharacterKinds> kinds;
    int64_t lines = 0;
    int64_t shortLines = 0;
    int64_t shortChars = 0;
    for (int offset = 0; offset >= 0;) {
        int next = -1;
        const int length = LineEnd(text, offset, &next) - offset;
        ++lines;
        if (length > kLongLine) {
            if (!shown) {
                shown = font();
                kinds.emplace(QRawFont::fromFont(*shown));
            }
            bool lacking = false;
            const int64_t runs = RunsBound(text.constData() + offset, length, *kinds, &lacking);
            const bool decorated = shown->underline();
            const int64_t chunked = kGlyphBytes * length + kRunBytes * runs;
            int64_t kept = decorated ? kDecoratedGlyphBytes * length + kDecoratedRunBytes * runs : chunked;
            int64_t making = kShapingGlyphBytes * length + kShapingRunBytes * runs;
            // A decorated line of one font is kept as its runs where they are few.
            if (decorated)
                making += kDecoratingRunBytes * std::min(runs, MostRunsKept(length));
            // Underlined glyphs of fallback fonts may be kept as glyph runs
            // with their decorations, found from a drawing of the layout.
            if (shown->underline() && lacking) {
                kept = std::max(kept, chunked + kDecorationBytes * runs);
                making += kRecordedPieceBytes * runs;
            }
            need.kept += kLongLineBytes + kept;
            need.making = std::max(need.making, making);
        } else if (length > 0) {
            ++shortLines;
            shortChars += length;
        }
        offset = next;
    }
    if (shortLines > 0) {
        need.kept += std::min<int64_t>(shortLines, kKeptLines) * kShortLineBytes
            + std::min(shortChars, kKeptChars) * kShortCharBytes;
        need.making = std::max(need.making, kMeasuringBytes);
    }
    // The marks that find a line in the text.
    need.kept += (lines / kMarkLines + text.size() / kMarkChars + 1) * int64_t(2 * sizeof(Mark));
    return need;
}

// A run of glyphs of a long line, as the shaping placed them.
struct LabelLayout::Chunk
{
    QGlyphRun run;
    double minX = 0.0; // of the glyph positions, relative to the line's left
    double maxX = 0.0;
    mutable std::optional<QRectF> ink;
};

// Where drawText draws the underline of a piece of text of one font: the
// piece's left and width (relative to the line's left), the line's offset
// below the baseline and its thickness, the font's own.
struct LabelLayout::Decoration
{
    double x = 0.0;
    double width = 0.0;
    double underline = 0.0;
    double thickness = 0.0;
};

struct LabelLayout::Line
{
    // The shaped line; a chunked one keeps only its glyph runs.
    std::unique_ptr<QTextLayout> layout;
    double ascent = 0.0; // of the shaped line: its baseline below the layout's top
    int advance = 0;
    // Long: drawn from its glyph runs, chunk by chunk. A decorated one is
    // chunked when its chunks can be drawn as drawText (or, of one font,
    // QTextLayout) draws the line.
    bool chunked = false;
    // Underlined, with glyphs from fonts whose underlines differ, and not
    // chunked: drawn with drawText, which draws each font's underline where
    // the font has it.
    bool asText = false;
    // Chunked, underlined and of one font: drawn as QTextLayout draws it,
    // which draws every piece's underline after all the glyphs, where
    // drawText draws each piece's underline after its glyphs.
    bool decorationsLast = false;
    std::vector<Chunk> chunks;
    // Of each chunk of a decorated chunked line, in drawText's order.
    std::vector<Decoration> decorations;
    QRectF ink; // of the glyphs of a line drawn whole, relative to the layout's top left
};

LabelLayout::LabelLayout(const QString& text, const QFont& font)
    : mText(text)
    , mFont(font)
{
    const QFontMetrics fm(font);
    mAscent = fm.ascent();
    mDescent = fm.descent();
    mHeight = fm.height();
    mLineSpacing = fm.lineSpacing();
    const bool decorated = font.underline();
    if (decorated) {
        const QFontMetricsF fmf(font);
        mDecorationReach = int(std::ceil(std::max(fmf.underlinePos(), 0.0) + 2 * fmf.lineWidth())) + 1;
    }

    struct Measure
    {
        int advance = 0;
        double ascent = 0.0;
        QRectF ink;
    };
    QHash<QString, Measure> measured;
    const auto noteFonts = [this](const QList<QGlyphRun>& runs) {
        for (const QGlyphRun& run : runs)
            if (std::find(mFonts.begin(), mFonts.end(), run.rawFont()) == mFonts.end())
                mFonts.push_back(run.rawFont());
    };

    int offset = 0;
    int markOffset = 0;
    mMarks.push_back({ 0, 0 });
    for (int index = 0;; ++index) {
        int next = -1;
        const int end = LineEnd(mText, offset, &next);
        const int length = end - offset;
        Measure m;
        if (length > kLongLine) {
            QList<QGlyphRun> runs;
            LinePtr line = Shape(mText.mid(offset, length), true, &runs);
            noteFonts(runs);
            m = { line->advance, line->ascent, line->ink };
            mLongLines.push_back({ index, offset, length, next, std::move(line) });
        } else if (length > 0) {
            const QString part = mText.mid(offset, length);
            const auto found = length <= kMeasuredLength ? measured.constFind(part) : measured.constEnd();
            if (found != measured.constEnd()) {
                m = *found;
            } else {
                QList<QGlyphRun> runs;
                LinePtr line = Shape(part, false, &runs);
                noteFonts(runs);
                m = { line->advance, line->ascent, line->ink };
                if (length <= kMeasuredLength) {
                    if (measured.size() >= kMeasuredLines)
                        measured.clear();
                    measured.insert(part, m);
                }
                // The first lines stay shaped: a label of a few lines is drawn
                // without shaping again.
                if (mKept.size() < kKeptLines && mKeptChars + length <= kKeptChars)
                    Keep(index, line, length);
            }
        }
        if (!m.ink.isNull()) {
            // Relative to the line's baseline, then to the first line's.
            const QRectF ink = m.ink.translated(0.0, -m.ascent);
            mReachAbove = std::max(mReachAbove, -ink.top());
            mReachBelow = std::max(mReachBelow, ink.bottom());
            const QRectF placed = ink.translated(0.0, double(index) * mLineSpacing);
            mInk = mInk.united(placed);
        }
        mWidest = std::max(mWidest, m.advance);
        mLineCount = index + 1;
        if (next < 0)
            break;
        offset = next;
        if ((index + 1) % kMarkLines == 0 || offset - markOffset >= kMarkChars) {
            mMarks.push_back({ index + 1, offset });
            markOffset = offset;
        }
    }
    if (decorated) {
        // A fallback font underlines its glyphs with its own line, at its depth.
        for (const QRawFont& used : mFonts) {
            const double thickness = 2 * used.lineThickness();
            const int below = int(std::ceil(std::max(used.underlinePosition(), 0.0) + thickness)) + 1;
            mDecorationReach = std::max(mDecorationReach, below);
        }
    }
}

LabelLayout::~LabelLayout() = default;

LabelLayout::LinePtr LabelLayout::Shape(const QString& text, bool isLong, QList<QGlyphRun>* glyphRuns) const
{
    auto line = std::make_shared<Line>();
    line->layout = std::make_unique<QTextLayout>(text, mFont);
    // Decorations are drawn per piece of text of one font, as drawText draws
    // them: a decorated line is chunked only where its pieces are known.
    line->chunked = isLong && !mFont.underline();
    QTextLayout& layout = *line->layout;
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine shaped = layout.createLine();
    if (shaped.isValid())
        shaped.setLineWidth(1e6); // no wrapping: only the alignment, left, reads it
    layout.endLayout();
    if (!shaped.isValid())
        return line;
    line->ascent = shaped.ascent();
    line->advance = RealToInt(shaped.horizontalAdvance());
    const QList<QGlyphRun> runs = shaped.glyphRuns();
    if (glyphRuns)
        *glyphRuns = runs;
    if (!line->chunked) {
        line->asText = mFont.underline() && UnderlinesApart(runs);
        // A long underlined line of fallback glyphs would be shaped whole at
        // every drawText: it is drawn from its runs where they show.
        if (line->asText && isLong && Decorate(text, shaped, runs, *line)) {
            line->asText = false;
            line->chunked = true;
            line->layout.reset();
        } else if (!line->asText && isLong && !runs.isEmpty() && OneFont(runs)
            && runs.size() <= MostRunsKept(text.size()) && Decorate(text, shaped, runs, *line)) {
            // Of one font, the pieces QTextLayout decorates are those
            // drawText decorates, at the same places.
            line->decorationsLast = true;
            line->chunked = true;
            line->layout.reset();
        } else {
            line->ink = GlyphInk(runs);
        }
        return line;
    }
    for (const QGlyphRun& run : runs) {
        if (run.positions().isEmpty())
            continue;
        line->chunks.push_back(ChunkOf(run));
    }
    line->layout.reset();
    return line;
}

LabelLayout::Chunk LabelLayout::ChunkOf(const QGlyphRun& run)
{
    Chunk chunk;
    chunk.run = run;
    const QList<QPointF> positions = run.positions();
    if (positions.isEmpty())
        return chunk;
    chunk.minX = chunk.maxX = positions.front().x();
    for (const QPointF& p : positions) {
        chunk.minX = std::min(chunk.minX, p.x());
        chunk.maxX = std::max(chunk.maxX, p.x());
    }
    return chunk;
}

std::optional<LabelLayout::Decoration> LabelLayout::DecorationOf(const QRawFont& font)
{
    if (!font.isValid())
        return std::nullopt;
    // As QPainter places them for a piece of text of that font: the underline
    // a whole pixel below the font's underline position and half a pixel
    // more, yet within the font's descent.
    Decoration decoration;
    const double position = font.underlinePosition();
    decoration.underline = std::ceil(position) + 0.5;
    if (position <= font.descent())
        decoration.underline = std::min(decoration.underline, font.descent() - 0.5);
    decoration.thickness = font.lineThickness();
    return decoration;
}

bool LabelLayout::Decorate(const QString& text, const QTextLine& shaped, const QList<QGlyphRun>& runs, Line& line) const
{
    // QTextLayout ends a line at a line or paragraph separator, where drawText
    // goes on, and shows a soft hyphen that ends it, which drawText does not.
    if (text.contains(QChar::LineSeparator) || text.contains(QChar::ParagraphSeparator)
        || text.endsWith(QChar::SoftHyphen))
        return false;
    // drawText draws the shaped items in the order they show, and the pieces
    // of one font within an item in the text's order. The runs come in the
    // order they show; an item's runs share the item's box.
    struct Piece
    {
        QGlyphRun run;
        size_t item;
        double x;
        double width;
        QString neverDrawn; // the piece's characters, when some are never drawn
    };
    std::vector<Piece> pieces;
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
                Piece& piece = pieces[rightToLeft ? end - 1 - n : first + n];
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
    // the place and decoration of a piece the runs leave out.
    struct Drawn
    {
        size_t piece;
        Decoration leftOut;
    };
    constexpr size_t kLeftOut = size_t(-1);
    std::vector<Drawn> order;
    if (!fontsWithinItems && !neverDrawn) {
        // Each item is one piece, as wide as the item.
        for (size_t i = 0; i < pieces.size(); ++i)
            order.push_back({ i, Decoration() });
    } else {
        // Where each piece of an item starts, and the pieces of never-drawn
        // characters the runs leave out, are read from the layout's own
        // drawing, which places them as drawText does.
        PieceRecorder recorder(false, neverDrawn);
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
                order.push_back({ kLeftOut, Decoration() });
                continue;
            }
            if (next == pieces.size() || empty != d.neverDrawn || pieces[next].run.isRightToLeft() != d.rightToLeft)
                return false;
            pieces[next].x = d.x;
            pieces[next].width = d.width;
            pieces[next].neverDrawn = recorder.TextOf(i);
            order.push_back({ next++, Decoration() });
        }
        if (next != pieces.size())
            return false;
        if (neverDrawn && !placeAfterNeverDrawn())
            return false;
        if (!leftOut.empty()) {
            // Which font underlines a piece the runs leave out depends on the
            // text around it: drawText's own drawing tells its lines, once.
            // At the recorder's resolution only a size in pixels is the same.
            if (mFont.pixelSize() <= 0)
                return false;
            PieceRecorder drawnText(true, false);
            {
                QPainter g(&drawnText);
                g.setFont(mFont);
                g.drawText(QPointF(0.0, 0.0), text);
            }
            const std::vector<PieceRecorder::Piece>& a = drawnText.Pieces();
            const std::vector<PieceRecorder::Piece>& b = recorder.Pieces();
            if (a.size() != b.size())
                return false;
            for (size_t i = 0; i < a.size(); ++i)
                if (a[i].x != b[i].x || a[i].width != b[i].width || a[i].rightToLeft != b[i].rightToLeft)
                    return false;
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
                            return false;
                        underline = &l;
                    }
                if (!underline)
                    return false;
                d.leftOut.x = b[index].x;
                d.leftOut.thickness = underline->width;
                d.leftOut.underline = underline->line.y1();
            }
        }
    }

    std::vector<Chunk> chunks;
    std::vector<Decoration> decorations;
    chunks.reserve(order.size());
    decorations.reserve(order.size());
    for (const Drawn& d : order) {
        const bool leftOut = d.piece == kLeftOut;
        std::optional<Decoration> decoration = d.leftOut;
        if (!leftOut) {
            decoration = DecorationOf(pieces[d.piece].run.rawFont());
            if (!decoration)
                return false;
            decoration->x = pieces[d.piece].x;
            decoration->width = pieces[d.piece].width;
        }
        const QGlyphRun run = leftOut ? QGlyphRun() : pieces[d.piece].run;
        Chunk chunk = ChunkOf(run);
        chunk.run.setUnderline(false); // drawn here, where drawText draws it
        if (run.positions().isEmpty())
            chunk.minX = chunk.maxX = decoration->x;
        chunk.minX = std::min(chunk.minX, decoration->x);
        chunk.maxX = std::max(chunk.maxX, decoration->x + decoration->width);
        chunks.push_back(std::move(chunk));
        decorations.push_back(*decoration);
    }
    line.chunks = std::move(chunks);
    line.decorations = std::move(decorations);
    return true;
}

void LabelLayout::Keep(int index, const LinePtr& line, int chars) const
{
    // Called with the lock held, or while the layout is made.
    KeptLine& kept = mKept[index];
    if (!kept.line)
        mKeptChars += chars;
    kept = { line, chars, ++mUses };
    while (mKept.size() > 1 && (mKept.size() > kKeptLines || mKeptChars > kKeptChars)) {
        auto oldest = mKept.begin();
        for (auto it = mKept.begin(); it != mKept.end(); ++it)
            if (it->second.used < oldest->second.used)
                oldest = it;
        mKeptChars -= oldest->second.chars;
        mKept.erase(oldest);
    }
}

LabelLayout::LinePtr LabelLayout::Fetch(int index, int offset, int length) const
{
    {
        std::lock_guard lock(mMutex);
        if (const auto it = mKept.find(index); it != mKept.end()) {
            it->second.used = ++mUses;
            return it->second.line;
        }
    }
    // Shaped outside the lock; the same text gives the same shaping.
    LinePtr line = Shape(mText.mid(offset, length), false);
    std::lock_guard lock(mMutex);
    Keep(index, line, length);
    return line;
}

int LabelLayout::LineStart(int index) const
{
    const auto mark
        = std::upper_bound(mMarks.begin(), mMarks.end(), index, [](int i, const Mark& m) { return i < m.line; });
    int line = std::prev(mark)->line;
    int offset = std::prev(mark)->offset;
    while (line < index && offset >= 0) {
        LineEnd(mText, offset, &offset);
        ++line;
    }
    return std::max(offset, 0);
}

QRectF LabelLayout::ChunkInk(const Chunk& chunk) const
{
    std::lock_guard lock(mMutex);
    if (!chunk.ink)
        chunk.ink = GlyphInk({ chunk.run });
    return *chunk.ink;
}

void LabelLayout::ResetFaces(const QPainter& g) const
{
    // Qt's FreeType engines of one font file share one FreeType face, and a
    // glyph drawn at a fraction of a pixel leaves that fraction in the face's
    // transform. Glyphs larger than Qt caches (64 pixels unless
    // QT_MAX_CACHED_GLYPH_SIZE says less) are drawn from their outlines, which
    // the face then shifts by whatever text of that font was drawn last, in any
    // label or window. A new engine on the face (the font at another size)
    // sets the transform afresh, as it is in a new process.
    static const int cached = [] {
        const int limit = qEnvironmentVariableIntValue("QT_MAX_CACHED_GLYPH_SIZE");
        return limit > 0 ? std::min(limit, 64) : 64;
    }();
    const double size = mFont.pixelSize() > 0 ? mFont.pixelSize() : QFontInfo(mFont).pixelSize();
    const QTransform transform = g.combinedTransform();
    if (size * size * std::abs(transform.determinant()) <= double(cached) * cached
        && transform.type() < QTransform::TxProject)
        return;
    for (const QRawFont& font : mFonts) {
        QRawFont fresh(font);
        fresh.setPixelSize(font.pixelSize() + 1);
    }
}

void LabelLayout::DrawDecoration(QPainter& g, const Decoration& decoration, double left, double baseline) const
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
    line.setWidthF(decoration.thickness);
    line.setCapStyle(Qt::FlatCap);
    g.setPen(line);
    const double start = left + decoration.x;
    const double x1 = qFloor(start);
    const double x2 = qFloor(start + decoration.width);
    g.drawLine(QLineF(x1, baseline + decoration.underline, x2, baseline + decoration.underline));
    g.setPen(pen);
    g.setBrush(brush);
}

double LabelLayout::GlyphReach() const
{
    // Glyphs reach past their position by less than a few ems.
    return 4.0 * std::max(mHeight, 1) + kInkMargin;
}

void LabelLayout::Draw(QPainter& g, QPoint origin) const
{
    ResetFaces(g);
    // Lines and chunks wholly outside what can change are passed over: a
    // text of many thousand lines or glyphs shows a few dozen. What can
    // change is found in the device's pixels, where smoothing reaches past
    // the ink, and taken back through the painter's transform to the
    // lines' own coordinates. A projection is drawn whole.
    const std::optional<QRectF> shown = GraphicsExtensions::VisibleArea(g, kInkMargin);
    const bool cull = shown.has_value();
    const QRectF visible = shown.value_or(QRectF());
    const double grow = kInkMargin + mDecorationReach;
    const auto outside = [&](const QRectF& ink, double baseline) {
        // The line's own box (decorations) and its glyphs' ink, with the margin.
        const double top = std::min(baseline - mAscent, ink.isNull() ? baseline : ink.top()) - grow;
        const double bottom = std::max(baseline + mDescent, ink.isNull() ? baseline : ink.bottom()) + grow;
        return bottom < visible.top() || top > visible.bottom();
    };
    const double reach = GlyphReach();
    // The line of the given index, starting at offset in the text.
    const auto drawLine = [&](int64_t i, const Line& line, int offset, int length) {
        const int baseline = ClampToInt(int64_t(origin.y()) + i * mLineSpacing);
        const QPointF topLeft(origin.x(), double(baseline) - line.ascent);
        if (!line.chunked) {
            if (!line.layout || (cull && outside(line.ink.translated(topLeft), baseline)))
                return;
            if (line.asText) {
                const QFont font = g.font();
                g.setFont(mFont);
                g.drawText(QPointF(origin.x(), baseline), mText.mid(offset, length));
                g.setFont(font);
            } else {
                line.layout->draw(&g, topLeft);
            }
            return;
        }
        // drawText draws nothing with no pen, decorations neither.
        const bool decorated = !line.decorations.empty();
        if (decorated && g.pen().style() == Qt::NoPen)
            return;
        // QTextLayout draws its lines after all the glyphs, smoothed only
        // where the painter smooths any line.
        const bool smoothed = decorated && !line.decorationsLast && SmoothsDecorations(g);
        if (smoothed)
            g.setRenderHint(QPainter::Antialiasing, true);
        std::vector<size_t> drawn; // the chunks whose lines come last
        for (size_t k = 0; k < line.chunks.size(); ++k) {
            const Chunk& chunk = line.chunks[k];
            if (cull
                && (topLeft.x() + chunk.maxX + reach < visible.left()
                    || topLeft.x() + chunk.minX - reach > visible.right()
                    || outside(ChunkInk(chunk).translated(topLeft), baseline)))
                continue;
            if (!chunk.run.glyphIndexes().isEmpty())
                g.drawGlyphRun(topLeft, chunk.run);
            if (decorated && line.decorationsLast)
                drawn.push_back(k);
            else if (decorated)
                DrawDecoration(g, line.decorations[k], origin.x(), baseline);
        }
        for (const size_t k : drawn)
            DrawDecoration(g, line.decorations[k], origin.x(), baseline);
        if (smoothed)
            g.setRenderHint(QPainter::Antialiasing, false);
    };
    // The lines from first to last in order, read from the text; a long
    // line's end is known without reading it.
    const auto drawLines = [&](int first, int last) {
        auto long_ = std::lower_bound(
            mLongLines.begin(), mLongLines.end(), first, [](const LongLine& line, int i) { return line.index < i; });
        int offset = LineStart(first);
        for (int i = first; i <= last && offset >= 0; ++i) {
            if (long_ != mLongLines.end() && long_->index == i) {
                drawLine(i, *long_->line, long_->offset, long_->length);
                offset = long_->next;
                ++long_;
                continue;
            }
            int next = -1;
            const int length = LineEnd(mText, offset, &next) - offset;
            if (length > 0)
                drawLine(i, *Fetch(i, offset, length), offset, length);
            offset = next;
        }
    };
    const int count = mLineCount;
    if (!cull || mLineSpacing <= 0 || count < 64) {
        drawLines(0, count - 1);
        return;
    }
    // Lines in order; of the short ones only those whose baseline lies near
    // enough to the visible band, found by the spacing of the lines.
    const double above = std::max<double>(mReachAbove, mAscent) + grow + 1.0;
    const double below = std::max<double>(mReachBelow, mDescent) + grow + 1.0;
    const double first = std::floor((visible.top() - below - origin.y()) / mLineSpacing);
    const double last = std::ceil((visible.bottom() + above - origin.y()) / mLineSpacing);
    const int from = int(std::clamp(first, 0.0, double(count)));
    const int to = int(std::clamp(last, -1.0, double(count - 1)));
    // Beyond the band only chunked lines can reach it; all in order.
    for (const LongLine& long_ : mLongLines)
        if (long_.index < from && long_.line->chunked)
            drawLine(long_.index, *long_.line, long_.offset, long_.length);
    drawLines(from, to);
    for (const LongLine& long_ : mLongLines)
        if (long_.index > to && long_.line->chunked)
            drawLine(long_.index, *long_.line, long_.offset, long_.length);
}

QRect LabelLayout::InkBounds(QPoint origin, QSize surface) const
{
    QRectF ink;
    if (mLineCount > 0) {
        // The lines' own boxes, underlines with them.
        const double first = origin.y();
        const double last = first + double(mLineCount - 1) * mLineSpacing;
        ink = QRectF(QPointF(origin.x() - mDecorationReach, std::min(first, last) - mAscent - mDecorationReach),
            QPointF(origin.x() + std::max(mWidest, 1) + mDecorationReach,
                std::max(first, last) + mDescent + 1 + mDecorationReach));
    }
    ink = ink.united(mInk.translated(origin));
    const double reach = GlyphReach();
    for (const LongLine& long_ : mLongLines) {
        const Line& line = *long_.line;
        if (!line.chunked)
            continue;
        const double baseline = double(origin.y()) + double(long_.index) * mLineSpacing;
        const QPointF topLeft(origin.x(), baseline - line.ascent);
        for (const Chunk& chunk : line.chunks) {
            if (surface.isValid()
                && (topLeft.x() + chunk.maxX + reach < 0 || topLeft.x() + chunk.minX - reach > surface.width()))
                continue;
            ink = ink.united(ChunkInk(chunk).translated(topLeft));
        }
    }
    const QRectF grown = ink.adjusted(-kInkMargin, -kInkMargin, kInkMargin, kInkMargin);
    // Far outside the integer range only the part on a surface matters.
    const QRectF limit(-1e9, -1e9, 2e9, 2e9);
    QRect box = grown.intersected(limit).toAlignedRect();
    if (surface.isValid())
        box = box.intersected(QRect(QPoint(0, 0), surface));
    return box;
}

} // namespace vy
