#pragma once

#include "model/FrameOp.h"
#include "platform/Picture.h"

namespace vy {

// A picture drawn at the top left corner of the surface: the backdrop. A
// picture of the surface's size without a mask is copied as it is and covers
// the surface whole; one with a mask is laid over through its mask.
class PictureOp : public FrameOp
{
public:
    PictureOp(const PicturePtr& picture, QSize surface);
    // An image without a mask (the preview's backdrop scaled to the view).
    PictureOp(const QImage& image, QSize surface);

    void Draw(FrameCanvas& canvas, const QRegion* clip) override;

private:
    void Setup(QSize surface);

    PicturePtr mPicture;
    QImage mImage;
};

} // namespace vy
