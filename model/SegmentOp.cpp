/*
 * Wraps a layer segment as a frame step that draws one of its frames over the canvas's frame
 * picture.
 */
#include "model/SegmentOp.h"

#include "model/FrameCanvas.h"
#include "model/LayerSegment.h"

#include <atomic>

namespace vy {

SegmentOp::SegmentOp(std::shared_ptr<LayerSegment> segment, int frame, QSize surface)
    : mSegment(std::move(segment))
    , mFrame(frame)
{
    // Shared by every instance and incremented atomically, so no two SegmentOp keys match.
    static std::atomic<int64_t> serial { 0 };
    SetKey(FrameOp::KeyWriter('S').Add(int64_t(++serial)).Take());
    SetBounds({ QRect(QPoint(0, 0), surface) });
}

void SegmentOp::Draw(FrameCanvas& canvas, const QRegion*)
{
    Picture* picture = canvas.FramePicture();
    canvas.Pixels(); // the segment paints with a painter of its own
    if (mSegment && picture)
        mSegment->LayerIthFrameOverImage(mFrame, *picture);
}

} // namespace vy
