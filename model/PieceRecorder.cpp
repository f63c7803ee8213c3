/*
 * Implements the recording engine that QPainter drives. drawTextItem appends one Piece per text
 * item and, only when counting is on, tallies its soft hyphens and form feeds. drawLines ties each
 * line to the index of the last piece recorded before it, and updateState tracks the pen width
 * those lines are given.
 */
#include "model/PieceRecorder.h"

#include <QPen>

namespace vy {

bool PieceRecorder::NeverDrawn(QChar c)
{
    return c == u'\x0C' || c == u'\xAD';
}

void PieceRecorder::updateState(const QPaintEngineState& state)
{
    // Only a dirty pen changes mPenWidth; any other state change leaves the last width in place
    // for later lines.
    if (state.state() & QPaintEngine::DirtyPen)
        mPenWidth = state.pen().widthF();
}

void PieceRecorder::drawTextItem(const QPointF& p, const QTextItem& item)
{
    // neverDrawn starts false and is set only when never-drawn characters are counted.
    Piece piece { p.x(), item.width(), bool(item.renderFlags() & QTextItem::RightToLeft), false };
    if (mCountNeverDrawn) {
        const QString text = item.text();
        for (const QChar c : text) {
            piece.softHyphens += c == u'\xAD';
            piece.formFeeds += c == u'\x0C';
        }
        // QTextLayout shows a soft hyphen that ends its line.
        piece.neverDrawn
            = !text.isEmpty() && piece.softHyphens + piece.formFeeds == uint32_t(text.size()) && item.width() == 0.0;
    }
    mPieces.push_back(piece);
}

void PieceRecorder::drawLines(const QLineF* lines, int count)
{
    if (mKeepLines)
        for (int i = 0; i < count; ++i)
            mLines.push_back({ lines[i], mPenWidth, mPieces.empty() ? kNoPiece : mPieces.size() - 1 });
}

int PieceRecorder::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth:
    case PdmHeight:
        return 1 << 20;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return 96;
    case PdmDepth:
        return 32;
    case PdmDevicePixelRatioScaled:
        return int(QPaintDevice::devicePixelRatioFScale());
    default:
        return 1;
    }
}

} // namespace vy
