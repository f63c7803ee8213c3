#include "model/PieceRecorder.h"

#include <QPen>
#include <algorithm>

namespace vy {

bool PieceRecorder::NeverDrawn(QChar c)
{
    return c == u'\x0C' || c == u'\xAD';
}

void PieceRecorder::updateState(const QPaintEngineState& state)
{
    if (state.state() & QPaintEngine::DirtyPen)
        mPenWidth = state.pen().widthF();
}

void PieceRecorder::drawTextItem(const QPointF& p, const QTextItem& item)
{
    bool neverDrawn = false;
    if (mKeepTexts) {
        const QString text = item.text();
        if (std::any_of(text.begin(), text.end(), NeverDrawn)) {
            mTexts.insert(mPieces.size(), text);
            // QTextLayout shows a soft hyphen that ends its line.
            neverDrawn = std::all_of(text.begin(), text.end(), NeverDrawn) && item.width() == 0.0;
        }
    }
    mPieces.push_back({ p.x(), item.width(), bool(item.renderFlags() & QTextItem::RightToLeft), neverDrawn });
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
