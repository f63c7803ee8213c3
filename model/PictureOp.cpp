/*
 * Paints a picture or plain image at the frame's top left. Setup, run by both constructors,
 * derives the step's key, bounds and whether it covers the surface. Draw copies pixel rows
 * straight into the canvas when the formats and sizes match, and otherwise paints through a
 * painter scope.
 */
#include "model/PictureOp.h"

#include "model/FrameCanvas.h"

#include <QPainter>
#include <cstring>

namespace vy {

PictureOp::PictureOp(const PicturePtr& picture, QSize surface)
    : mPicture(picture)
    , mImage(picture ? picture->Image() : QImage())
{
    Setup(surface);
}

PictureOp::PictureOp(const QImage& image, QSize surface)
    : mImage(image)
{
    Setup(surface);
}

void PictureOp::Setup(QSize surface)
{
    const bool masked = mPicture && mPicture->HasMask();
    // The key changes whenever the picture, its pixels, its mask or the surface size changes.
    SetKey(FrameOp::KeyWriter('B')
               .Add(mPicture.get())
               .Add(int64_t(mImage.cacheKey()))
               .Add(int64_t(masked ? mPicture->MaskOrNull().cacheKey() : 0))
               .Add(surface.width())
               .Add(surface.height())
               .Take());
    // Bounds are clipped to the surface: an 800x600 image on a 640x480 surface gives 640x480.
    SetBounds({ QRect(QPoint(0, 0), mImage.size()).intersected(QRect(QPoint(0, 0), surface)) });
    SetCoversSurface(!mImage.isNull() && !masked && mImage.size() == surface);
}

void PictureOp::Draw(FrameCanvas& canvas, const QRegion* clip)
{
    if (mImage.isNull())
        return;
    const bool masked = mPicture && mPicture->HasMask();
    QImage& target = canvas.Pixels();
    if (!masked && mImage.format() == target.format() && mImage.size() == target.size()) {
        // The usual case, every frame: a straight copy into the frame's own
        // buffer. Both images have one format and size, so rows of the area
        // lie within the lines of both.
        const QRegion area = clip ? clip->intersected(target.rect()) : QRegion(target.rect());
        // For example, a 32-bit depth gives 4 bytes per pixel.
        const size_t bytesPerPixel = size_t(target.depth() / 8);
        for (const QRect& r : area) {
            const size_t offset = size_t(r.left()) * bytesPerPixel;
            const size_t bytes = size_t(r.width()) * bytesPerPixel;
            for (int y = r.top(); y <= r.bottom(); ++y)
                std::memcpy(target.scanLine(y) + offset, mImage.constScanLine(y) + offset, bytes);
        }
        return;
    }
    FrameCanvas::PainterScope g(canvas, clip);
    // A masked picture is drawn from its ToArgb image rather than its raw pixels.
    g->drawImage(QPoint(0, 0), masked ? mPicture->ToArgb() : mImage);
}

} // namespace vy
