#include "model/LabelLayout.h"

#include "platform/RealToInt.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QPainter>
#include <QRegularExpression>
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

QRectF RunsInk(const QList<QGlyphRun>& runs)
{
    QRectF ink;
    for (const QGlyphRun& run : runs)
        ink = ink.united(run.boundingRect());
    return ink;
}

} // namespace

// A run of glyphs of a long line, as the shaping placed them.
struct LabelLayout::Chunk
{
    QGlyphRun run;
    double minX = 0.0; // of the glyph positions, relative to the line's left
    double maxX = 0.0;
    mutable std::optional<QRectF> ink;
};

struct LabelLayout::Line
{
    // The shaped line; a long one keeps only its glyph runs.
    std::unique_ptr<QTextLayout> layout;
    bool empty = true;
    double ascent = 0.0; // of the shaped line: its baseline below the layout's top
    int advance = 0;
    // Long and without decorations: drawn from its glyph runs, chunk by chunk.
    bool chunked = false;
    std::vector<Chunk> chunks;
    QRectF ink; // of a short line, relative to the layout's top left

    Line(const QString& text, const QFont& font)
        : layout(std::make_unique<QTextLayout>(text, font))
        , empty(text.isEmpty())
    { }
};

LabelLayout::LabelLayout(const QString& text, const QFont& font)
    : mFont(font)
{
    const QFontMetrics fm(font);
    mAscent = fm.ascent();
    mDescent = fm.descent();
    mHeight = fm.height();
    mLineSpacing = fm.lineSpacing();
    // Glyph boxes come from the font's metrics; smoothing, synthetic bold and
    // slant reach a little further.
    mInkMargin = 3 + std::max(font.pixelSize(), 0) / 3;

    static const QRegularExpression kLineEnd(QStringLiteral("\r\n|\r|\n"));
    const QStringList lines = text.split(kLineEnd);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    const bool decorated = font.underline() || font.strikeOut() || font.overline();
    for (const QString& part : lines) {
        auto line = std::make_unique<Line>(part, font);
        // Decorations are drawn per shaped item, as drawText draws them, so a
        // decorated line is always drawn whole.
        line->chunked = part.size() > kLongLine && !decorated;
        QTextLayout& layout = *line->layout;
        layout.setTextOption(option);
        layout.setCacheEnabled(true);
        layout.beginLayout();
        QTextLine shaped = layout.createLine();
        if (shaped.isValid())
            shaped.setLineWidth(1e6); // no wrapping: only the alignment, left, reads it
        layout.endLayout();
        if (shaped.isValid()) {
            line->ascent = shaped.ascent();
            line->advance = RealToInt(shaped.horizontalAdvance());
            const QList<QGlyphRun> runs = shaped.glyphRuns();
            if (line->chunked) {
                for (const QGlyphRun& run : runs) {
                    const QList<QPointF> positions = run.positions();
                    if (positions.isEmpty())
                        continue;
                    Chunk chunk;
                    chunk.run = run;
                    chunk.minX = chunk.maxX = positions.front().x();
                    for (const QPointF& p : positions) {
                        chunk.minX = std::min(chunk.minX, p.x());
                        chunk.maxX = std::max(chunk.maxX, p.x());
                    }
                    line->chunks.push_back(std::move(chunk));
                }
                line->layout.reset();
            } else {
                line->ink = RunsInk(runs);
            }
        }
        if (line->chunked) {
            mLongLines.push_back(int(mLines.size()));
        } else if (!line->ink.isNull()) {
            mReachAbove = std::max(mReachAbove, line->ascent - line->ink.top());
            mReachBelow = std::max(mReachBelow, line->ink.bottom() - line->ascent);
        }
        mWidest = std::max(mWidest, line->advance);
        mLines.push_back(std::move(line));
    }
}

LabelLayout::~LabelLayout() = default;

QRectF LabelLayout::ChunkInk(const Chunk& chunk) const
{
    std::lock_guard lock(mChunkMutex);
    if (!chunk.ink)
        chunk.ink = chunk.run.boundingRect();
    return *chunk.ink;
}

void LabelLayout::Draw(QPainter& g, QPoint origin) const
{
    // Lines and chunks wholly outside what can change are passed over: a
    // text of many thousand lines or glyphs shows a few dozen.
    const QPaintDevice* device = g.device();
    QRectF visible = device ? QRectF(0, 0, device->width(), device->height()) : QRectF();
    if (g.hasClipping() && !g.transform().isRotating())
        visible = visible.intersected(g.clipBoundingRect().translated(g.transform().dx(), g.transform().dy()));
    const auto outside = [&](const QRectF& ink, double baseline) {
        // The line's own box (decorations) and its glyphs' ink, with the margin.
        const double top = std::min(baseline - mAscent, ink.isNull() ? baseline : ink.top()) - mInkMargin;
        const double bottom = std::max(baseline + mDescent, ink.isNull() ? baseline : ink.bottom()) + mInkMargin;
        return bottom < visible.top() || top > visible.bottom();
    };
    // Glyphs reach past their position by less than a few ems.
    const double reach = 4.0 * std::max(mHeight, 1) + mInkMargin;
    const auto drawLine = [&](size_t i) {
        const Line& line = *mLines[i];
        if (line.empty)
            return;
        const int baseline = ClampToInt(int64_t(origin.y()) + int64_t(i) * mLineSpacing);
        const QPointF topLeft(origin.x(), double(baseline) - line.ascent);
        if (!line.chunked) {
            if (!device || !outside(line.ink.translated(topLeft), baseline))
                line.layout->draw(&g, topLeft);
            return;
        }
        for (const Chunk& chunk : line.chunks) {
            if (device
                && (topLeft.x() + chunk.maxX + reach < visible.left()
                    || topLeft.x() + chunk.minX - reach > visible.right()
                    || outside(ChunkInk(chunk).translated(topLeft), baseline)))
                continue;
            g.drawGlyphRun(topLeft, chunk.run);
        }
    };
    const int64_t count = int64_t(mLines.size());
    if (!device || mLineSpacing <= 0 || count < 64) {
        for (int64_t i = 0; i < count; ++i)
            drawLine(size_t(i));
        return;
    }
    // Lines in order; of the short ones only those whose baseline lies near
    // enough to the visible band, found by the spacing of the lines.
    const double above = std::max<double>(mReachAbove, mAscent) + mInkMargin + 1.0;
    const double below = std::max<double>(mReachBelow, mDescent) + mInkMargin + 1.0;
    const double first = std::floor((visible.top() - below - origin.y()) / mLineSpacing);
    const double last = std::ceil((visible.bottom() + above - origin.y()) / mLineSpacing);
    const int64_t from = int64_t(std::clamp(first, 0.0, double(count)));
    const int64_t to = int64_t(std::clamp(last, -1.0, double(count - 1)));
    // Beyond the band only long lines can reach it; all in order.
    for (const int i : mLongLines)
        if (i < from)
            drawLine(size_t(i));
    for (int64_t i = from; i <= to; ++i)
        drawLine(size_t(i));
    for (const int i : mLongLines)
        if (i > to)
            drawLine(size_t(i));
}

QRect LabelLayout::InkBounds(QPoint origin, QSize surface) const
{
    QRectF ink;
    const double reach = 4.0 * std::max(mHeight, 1) + mInkMargin;
    for (size_t i = 0; i < mLines.size(); ++i) {
        const Line& line = *mLines[i];
        const double baseline = double(origin.y()) + double(i) * mLineSpacing;
        const QPointF topLeft(origin.x(), baseline - line.ascent);
        // The line's own box: underline and overline lie within it.
        ink = ink.united(QRectF(origin.x(), baseline - mAscent, std::max(line.advance, 1), mAscent + mDescent + 1));
        if (!line.chunked) {
            ink = ink.united(line.ink.translated(topLeft));
            continue;
        }
        for (const Chunk& chunk : line.chunks) {
            if (surface.isValid()
                && (topLeft.x() + chunk.maxX + reach < 0 || topLeft.x() + chunk.minX - reach > surface.width()))
                continue;
            // The glyphs' boxes, and the reach of each position for glyphs
            // that overhang their boxes.
            ink = ink.united(ChunkInk(chunk).translated(topLeft));
            ink = ink.united(QRectF(topLeft.x() + chunk.minX - reach, baseline - mAscent,
                chunk.maxX - chunk.minX + 2 * reach, mAscent + mDescent + 1));
        }
    }
    const double m = mInkMargin;
    const QRectF grown = ink.adjusted(-m, -m, m, m);
    // Far outside the integer range only the part on a surface matters.
    const QRectF limit(-1e9, -1e9, 2e9, 2e9);
    QRect box = grown.intersected(limit).toAlignedRect();
    if (surface.isValid())
        box = box.intersected(QRect(QPoint(0, 0), surface));
    return box;
}

} // namespace vy
