#pragma once

#include "model/FrameOp.h"

#include <QImage>

namespace vy {

class Picture;

// Draws the steps of one picture after another, as a frame loop or the
// preview asks, and keeps each picture's steps. When the surface still holds
// the last picture drawn and the new steps start with the same backdrop, only
// the parts where the steps differ from the last ones are drawn again: there
// every step of the new list is drawn in order, clipped to them. The pixels
// are those of drawing every step over the backdrop.
class FrameComposer
{
public:
    // Draws the steps over the surface (picture: the frame picture, for steps
    // that draw through a segment; nullptr for the preview's own surface).
    void Compose(QImage& surface, FrameOps ops, Picture* picture = nullptr);
    // The next picture is drawn whole.
    void Forget();
    // Nothing drawn yet (or forgotten).
    bool IsEmpty() const { return mLast.empty(); }
    // Starts from another composer's last picture: the surface becomes a copy
    // of the other's, and the next picture is drawn over it where it differs.
    void TakeOver(const FrameComposer& other, const QImage& otherSurface, QImage& surface);

    // What the last Compose drew: every step whole, or the parts that changed.
    bool DrewWhole() const { return mDrewWhole; }

    // Draws every step whole over the surface, keeping nothing.
    static void DrawAll(QImage& surface, const FrameOps& ops, Picture* picture = nullptr);

private:
    // Draws the steps in order, clipped to clip when given; the steps'
    // preparation runs ahead on the thread pool, a batch at a time.
    static void DrawSteps(FrameCanvas& canvas, const std::vector<FrameOp*>& steps, const std::vector<QRegion>* clips);
    bool SurfaceUnchanged(const QImage& surface) const;
    void Keep(const QImage& surface, FrameOps ops);

    FrameOps mLast;
    qint64 mSurfaceKey = 0;
    const uchar* mSurfaceBits = nullptr;
    QSize mSurfaceSize;
    bool mDrewWhole = true;
};

} // namespace vy
