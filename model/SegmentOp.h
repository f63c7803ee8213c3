#pragma once

#include "model/FrameOp.h"

namespace vy {

class LayerSegment;

// A segment that draws itself straight into the frame picture, whose steps
// are not known: drawn whole, and never the same as any other step, so a
// frame holding one is always drawn whole.
class SegmentOp : public FrameOp
{
public:
    SegmentOp(std::shared_ptr<LayerSegment> segment, int frame, QSize surface);
    void Draw(FrameCanvas& canvas, const QRegion* clip) override;

private:
    std::shared_ptr<LayerSegment> mSegment;
    int mFrame;
};

} // namespace vy
