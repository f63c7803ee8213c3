#pragma once

#include "model/FrameOp.h"

#include <functional>

class QPainter;

namespace vy {

// A step painted with QPainter (a label, a point's mark, the map key). The
// painter comes in its starting state and is put back afterwards.
class PainterOp : public FrameOp
{
public:
    PainterOp(QByteArray key, std::vector<QRect> bounds, std::function<void(QPainter&)> paint);
    void Draw(FrameCanvas& canvas, const QRegion* clip) override;
    // Paints the step with a painter of the caller's.
    void Paint(QPainter& g) const { mPaint(g); }

private:
    std::function<void(QPainter&)> mPaint;
};

} // namespace vy
