#include "model/LabelLayout.h"

#include "model/GraphicsExtensions.h"
#include "model/LabelLine.h"

#include "platform/RealToInt.h"

#include <QByteArray>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace vy {

namespace {

// Glyph boxes are whole pixels around a glyph placed on a pixel; placed at a
// fraction of one and smoothed, its ink reaches at most a pixel further, and
// one more pixel covers rounding.
constexpr int kInkMargin = 2;
// Lines measured alike are measured once while the layout is made.
constexpr int kMeasuredLength = 256;
constexpr int kMeasuredLines = 4096;

// Qt 6.4's FreeType engines of one font file share one FreeType face, and a
// glyph drawn at a fraction of a pixel leaves that fraction in the face's
// transform, which later reads of the font's glyphs go through: outlines
// drawn, and the glyphs' extents Qt's shaping places some marks from (a mark
// after a direction control, on the dotted circle it stands on). Those would
// move by the fraction text of that font was last drawn at, in any label or
// window. A new engine on the face (the font at another size) sets the
// transform afresh, as it is in a new process.
void ResetFace(const QRawFont& font)
{
    QRawFont fresh(font);
    fresh.setPixelSize(font.pixelSize() + 1);
}

// The fonts labels were shaped with lately, in this thread (Qt 6.4 keeps its
// faces per thread). A layout sets afresh, before it shapes, the faces of the
// fonts the last layout of a font of its family and style took (at any size:
// the sizes of a file share their face), or its own font's; a line that takes
// a face not set so is shaped again after that face is set afresh. Nothing is
// drawn while a layout is made, so the faces it set stay as set; shaping
// leaves the transform as it is.
class FacesTaken
{
public:
    // The fonts the last layout of a font like this one took, to be replaced
    // by those its layout takes; empty for a font not met lately.
    std::vector<QRawFont>& Of(const QFont& font)
    {
        // A label's font asked for again, as each key in its field asks.
        if (!mTaken.empty() && mTaken.front().font == font)
            return mTaken.front().fonts;
        const QFont key = Key(font);
        auto known = std::find_if(mTaken.begin(), mTaken.end(), [&key](const Taken& t) { return t.key == key; });
        if (known == mTaken.end()) {
            if (mTaken.size() >= kMostFonts)
                mTaken.pop_back();
            known = mTaken.insert(mTaken.end(), { key, font, {} });
        }
        // The most recently asked first.
        std::rotate(mTaken.begin(), known, known + 1);
        mTaken.front().font = font;
        return mTaken.front().fonts;
    }
    // Whether the fonts share a face: the same file's header table (a font
    // shown bold or slanted by Qt shares its file's face), read once for
    // each font.
    bool ShareFace(const QRawFont& a, const QRawFont& b)
    {
        if (a == b)
            return true;
        const QByteArray file = FileOf(a);
        return !file.isEmpty() && file == FileOf(b);
    }

private:
    // Families and styles kept, each with the few fonts its text took.
    static constexpr size_t kMostFonts = 32;
    static constexpr size_t kMostFiles = 64;
    struct Taken
    {
        QFont key; // at one size, not underlined
        QFont font; // as last asked for
        std::vector<QRawFont> fonts;
    };
    static QFont Key(const QFont& font)
    {
        QFont key(font);
        key.setPixelSize(1);
        key.setUnderline(false);
        return key;
    }
    QByteArray FileOf(const QRawFont& font)
    {
        const auto known
            = std::find_if(mFiles.begin(), mFiles.end(), [&font](const auto& file) { return file.first == font; });
        if (known != mFiles.end())
            return known->second;
        if (mFiles.size() >= kMostFiles)
            mFiles.erase(mFiles.begin());
        mFiles.emplace_back(font, font.fontTable("head"));
        return mFiles.back().second;
    }
    std::vector<Taken> mTaken;
    std::vector<std::pair<QRawFont, QByteArray>> mFiles;
};

FacesTaken& Taken()
{
    thread_local FacesTaken taken;
    return taken;
}

// Each character of the text once, in the order they first come.
QString Distinct(const QString& text)
{
    std::vector<bool> seen(0x10000);
    std::unordered_set<char32_t> seenBeyond; // beyond the Basic Multilingual Plane
    QString each;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            if (seenBeyond.insert(QChar::surrogateToUcs4(c, text[i + 1])).second)
                each += QStringView(text.constData() + i, 2);
            ++i;
        } else if (!seen[c.unicode()]) {
            seen[c.unicode()] = true;
            each += c;
        }
    }
    return each;
}

// The fonts shaping the characters takes (its font and the fallbacks it
// needs), shaping them a few thousand at a time.
std::vector<QRawFont> FontsShaping(const QString& characters, const QFont& font)
{
    std::vector<QRawFont> fonts;
    constexpr qsizetype kShapedAtOnce = 4096;
    for (qsizetype from = 0; from < characters.size();) {
        qsizetype length = std::min(kShapedAtOnce, characters.size() - from);
        if (characters[from + length - 1].isHighSurrogate() && from + length < characters.size())
            ++length; // not within a character
        QTextLayout layout(characters.mid(from, length), font);
        from += length;
        if (!LabelLine::ShapeOneLine(layout).isValid())
            continue;
        for (const QGlyphRun& run : layout.glyphRuns())
            if (std::find(fonts.begin(), fonts.end(), run.rawFont()) == fonts.end())
                fonts.push_back(run.rawFont());
    }
    return fonts;
}

} // namespace

int LabelLayout::LineEnd(const QString& text, int offset, int* next)
{
    const QChar* data = text.constData();
    const int size = int(text.size());
    for (int i = offset; i < size; ++i) {
        const char16_t c = data[i].unicode();
        // Every line end lies below U+000E or at U+2028 and U+2029.
        if (c > u'\r' && c < u'\x2028')
            continue;
        if (c == u'\r' || c == u'\n' || c == u'\x2028' || c == u'\x2029') {
            *next = c == u'\r' && i + 1 < size && data[i + 1] == u'\n' ? i + 2 : i + 1;
            return i;
        }
    }
    *next = -1;
    return size;
}

LabelLayout::LabelLayout(const QString& text, const QFont& font)
    : mText(text)
    , mFont(font)
{
    const QFontMetrics fm(font);
    mAscent = fm.ascent();
    mDescent = fm.descent();
    mHeight = fm.height();
    mLineSpacing = fm.lineSpacing();
    const bool underlined = font.underline();
    if (underlined) {
        const QFontMetricsF fmf(font);
        mUnderlineReach = int(std::ceil(std::max(fmf.underlinePos(), 0.0) + 2 * fmf.lineWidth())) + 1;
    }

    struct Measure
    {
        int advance = 0;
        double ascent = 0.0;
        QRectF ink;
    };
    QHash<QString, Measure> measured;
    // The fonts the glyphs come from, each once.
    const auto noteFonts = [this](const std::vector<QRawFont>& fonts) {
        for (const QRawFont& font : fonts)
            if (std::find(mFonts.begin(), mFonts.end(), font) == mFonts.end())
                mFonts.push_back(font);
    };

    // The text is shaped with its fonts' faces as in a new process (see
    // ResetFace and FacesTaken).
    FacesTaken& taken = Taken();
    std::vector<QRawFont>& lastTaken = taken.Of(font);
    // The fonts whose faces were set afresh, once a line is shaped: a text
    // of empty lines shapes nothing.
    std::vector<QRawFont> fresh;
    const auto setAfresh = [&] {
        if (!fresh.empty())
            return;
        fresh = lastTaken.empty() ? std::vector<QRawFont> { QRawFont::fromFont(mFont) } : lastTaken;
        for (const QRawFont& used : fresh)
            ResetFace(used);
    };
    // Whether fonts whose faces were not set afresh came with the fonts;
    // their faces are set afresh now.
    const auto note = [&fresh, &taken](const std::vector<QRawFont>& fonts) {
        bool any = false;
        for (const QRawFont& used : fonts) {
            if (std::find(fresh.begin(), fresh.end(), used) != fresh.end())
                continue;
            if (std::none_of(
                    fresh.begin(), fresh.end(), [&](const QRawFont& set) { return taken.ShareFace(set, used); })) {
                ResetFace(used);
                any = true;
            }
            fresh.push_back(used);
        }
        return any;
    };
    const auto shape = [&](const QString& line, LabelLine::Length length, std::vector<QRawFont>& fonts) {
        setAfresh();
        if (length == LabelLine::Length::Long) {
            // A long line that repeats its characters has its faces found
            // by shaping each character once, for far less than shaping it
            // again would cost.
            if (const QString each = Distinct(line); each.size() * 4 <= line.size())
                note(FontsShaping(each, mFont));
        }
        auto shaped = std::make_shared<const LabelLine>(line, mFont, length, &fonts);
        if (note(fonts)) {
            shaped.reset();
            fonts.clear();
            shaped = std::make_shared<const LabelLine>(line, mFont, length, &fonts);
        }
        return shaped;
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
            std::vector<QRawFont> fonts;
            auto line = shape(mText.mid(offset, length), LabelLine::Length::Long, fonts);
            noteFonts(fonts);
            m = { line->Advance(), line->Ascent(), line->Ink() };
            mLongLines.push_back({ index, offset, length, next, std::move(line) });
        } else if (length > 0) {
            const QString part = mText.mid(offset, length);
            const auto found = length <= kMeasuredLength ? measured.constFind(part) : measured.constEnd();
            if (found != measured.constEnd()) {
                m = *found;
            } else {
                std::vector<QRawFont> fonts;
                auto line = shape(part, LabelLine::Length::Short, fonts);
                noteFonts(fonts);
                m = { line->Advance(), line->Ascent(), line->Ink() };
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
    if (!mFonts.empty() && mFonts != lastTaken)
        lastTaken = mFonts;
    if (underlined) {
        // A fallback font underlines its glyphs with its own line, at its depth.
        for (const QRawFont& used : mFonts) {
            const double thickness = 2 * used.lineThickness();
            const int below = int(std::ceil(std::max(used.underlinePosition(), 0.0) + thickness)) + 1;
            mUnderlineReach = std::max(mUnderlineReach, below);
        }
    }
}

LabelLayout::~LabelLayout() = default;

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

LabelLayout::LinePtr LabelLayout::Fetch(int index, int offset, int length, bool& facesFresh) const
{
    {
        std::lock_guard lock(mMutex);
        if (const auto it = mKept.find(index); it != mKept.end()) {
            it->second.used = ++mUses;
            return it->second.line;
        }
    }
    // Shaped outside the lock; the same text gives the same shaping, with
    // its fonts' faces as in a new process (see ResetFace).
    FreshenFaces(facesFresh);
    LinePtr line = std::make_shared<const LabelLine>(mText.mid(offset, length), mFont, LabelLine::Length::Short);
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

void LabelLayout::FreshenFaces(bool& facesFresh) const
{
    if (facesFresh)
        return;
    for (const QRawFont& font : mFonts)
        ResetFace(font);
    facesFresh = true;
}

bool LabelLayout::ResetFacesForOutlines(const QPainter& g) const
{
    // Glyphs larger than Qt 6.4 caches (64 pixels unless
    // QT_MAX_CACHED_GLYPH_SIZE says less) are drawn from their outlines,
    // which their face shifts by whatever text of that font was drawn last
    // (see ResetFace).
    static const int cached = [] {
        const int limit = qEnvironmentVariableIntValue("QT_MAX_CACHED_GLYPH_SIZE");
        return limit > 0 ? std::min(limit, 64) : 64;
    }();
    const double size = mFont.pixelSize() > 0 ? mFont.pixelSize() : QFontInfo(mFont).pixelSize();
    const QTransform transform = g.combinedTransform();
    if (size * size * std::abs(transform.determinant()) <= double(cached) * cached
        && transform.type() < QTransform::TxProject)
        return false;
    for (const QRawFont& font : mFonts)
        ResetFace(font);
    return true;
}

double LabelLayout::GlyphReach() const
{
    // Glyphs reach past their position by less than a few ems.
    return 4.0 * std::max(mHeight, 1) + kInkMargin;
}

void LabelLayout::Draw(QPainter& g, QPoint origin) const
{
    // Whether the fonts' faces are as set afresh: only drawing moves them,
    // and text drawn before may have.
    bool facesFresh = ResetFacesForOutlines(g);
    // Lines and chunks wholly outside what can change are passed over: a
    // text of many thousand lines or glyphs shows a few dozen. What can
    // change is found in the device's pixels, where smoothing reaches past
    // the ink, and taken back through the painter's transform to the
    // lines' own coordinates. A projection is drawn whole.
    const std::optional<QRectF> shown = GraphicsExtensions::VisibleArea(g, kInkMargin);
    const bool cull = shown.has_value();
    const QRectF visible = shown.value_or(QRectF());
    const double grow = kInkMargin + mUnderlineReach;
    LabelLine::Shown shownLine;
    shownLine.visible = visible;
    shownLine.ascent = mAscent;
    shownLine.descent = mDescent;
    shownLine.grow = grow;
    shownLine.reach = GlyphReach();
    // The line of the given index, starting at offset in the text.
    const auto drawLine = [&](int64_t i, const LabelLine& line, int offset, int length) {
        const int baseline = ClampToInt(int64_t(origin.y()) + i * mLineSpacing);
        // drawText shapes such a line again, after whatever was drawn before.
        if (line.ShapedWhenDrawn())
            FreshenFaces(facesFresh);
        line.Draw(g, QPointF(origin.x(), baseline), QStringView(mText).mid(offset, length), mFont,
            cull ? &shownLine : nullptr);
        facesFresh = false;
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
                drawLine(i, *Fetch(i, offset, length, facesFresh), offset, length);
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
        if (long_.index < from && long_.line->Chunked())
            drawLine(long_.index, *long_.line, long_.offset, long_.length);
    drawLines(from, to);
    for (const LongLine& long_ : mLongLines)
        if (long_.index > to && long_.line->Chunked())
            drawLine(long_.index, *long_.line, long_.offset, long_.length);
}

QRect LabelLayout::InkBounds(QPoint origin, QSize surface) const
{
    QRectF ink;
    if (mLineCount > 0) {
        // The lines' own boxes, underlines with them.
        const double first = origin.y();
        const double last = first + double(mLineCount - 1) * mLineSpacing;
        ink = QRectF(QPointF(origin.x() - mUnderlineReach, std::min(first, last) - mAscent - mUnderlineReach),
            QPointF(origin.x() + std::max(mWidest, 1) + mUnderlineReach,
                std::max(first, last) + mDescent + 1 + mUnderlineReach));
    }
    ink = ink.united(mInk.translated(origin));
    const double reach = GlyphReach();
    for (const LongLine& long_ : mLongLines) {
        if (!long_.line->Chunked())
            continue;
        const double baseline = double(origin.y()) + double(long_.index) * mLineSpacing;
        ink = ink.united(long_.line->ChunkInk(QPointF(origin.x(), baseline), reach,
            surface.isValid() ? std::optional<double>(surface.width()) : std::nullopt));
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
