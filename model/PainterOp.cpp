/*
 * Stores a painting callback under a given key and bounds, and on each draw runs it with a painter
 * that a canvas scope opens for the clip.
 */
#include "model/PainterOp.h"

#include "model/FrameCanvas.h"

#include <QPainter>

namespace vy {

PainterOp::PainterOp(QByteArray key, std::vector<QRect> bounds, std::function<void(QPainter&)> paint)
    : mPaint(std::move(paint))
{
    SetKey(std::move(key));
    SetBounds(std::move(bounds));
}

void PainterOp::Draw(FrameCanvas& canvas, const QRegion* clip)
{
    FrameCanvas::PainterScope g(canvas, clip);
    mPaint(*g);
}

} // namespace vy
