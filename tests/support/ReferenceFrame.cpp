/*
 * Draws into a reference overlay and lays it onto a surface. The overlay's optional image pairs a
 * colour picture with a mask. Trails are built in three steps: a straight bar in the leg's colour,
 * turned by the leg's angle, then given a faded mask turned to the same size. The finished trail
 * is pasted centred halfway between the leg's start and (x, y), shifted by the overlay's origin.
 * Any missing image, zero size or failed step ends the work quietly.
 */
#include "tests/support/ReferenceFrame.h"

#include "model/GraphicsExtensions.h"
#include "platform/RealToInt.h"

#include <QColor>
#include <QPoint>

namespace vy::test {

using TripDrawing::CalculateAngle;
using TripDrawing::CalculateDistance;
using TripDrawing::LegEnds;
using TripDrawing::TrailStyle;

void ReferenceOverlay::MakePristine()
{
    if (!mImage)
        return;
    // The colour picture becomes white and the mask 255 throughout.
    mImage->Image().fill(Qt::white);
    mImage->Mask().fill(255);
}

void ReferenceOverlay::CopyImage(const Picture& picture, int x, int y)
{
    if (mImage)
        GraphicsExtensions::PastePicture(mImage->Image(), mImage->Mask(), picture, x, y);
}

void ReferenceOverlay::CopyImageDestroyOriginal(Picture& picture, int x, int y)
{
    CopyImage(picture, x, y);
    // The source's mask is zeroed after the paste, so the caller's picture afterwards shows
    // nothing where it had shown.
    picture.Mask().fill(0);
}

void ReferenceOverlay::DrawOnBackground(QImage* surface)
{
    if (!surface || surface->isNull() || !mImage)
        return;
    const int W = surface->width();
    const int H = surface->height();
    const QImage& colour = mImage->Image();
    // Whole tiles only, by integer division: a 1000-wide image over a 320-wide surface gives 3
    // columns, and the last 40 pixels are never drawn.
    const int columns = colour.width() / W;
    const int rows = colour.height() / H;
    if (columns < 1 || rows < 1)
        return;
    const QImage::Format format = surface->format();
    const bool direct = format == QImage::Format_RGB32 || format == QImage::Format_ARGB32
        || format == QImage::Format_ARGB32_Premultiplied;
    QImage converted;
    QImage* target = surface;
    // Other formats are drawn on an RGB32 copy, which is converted back into the surface's own
    // format at the end.
    if (!direct) {
        converted = surface->convertToFormat(QImage::Format_RGB32);
        target = &converted;
    }
    QImage mask = mImage->HasMask() ? mImage->MaskOrNull() : QImage();
    if (!mask.isNull() && mask.size() != colour.size()) {
        // Where a mask of another size does not reach, nothing shows.
        QImage fitted(colour.size(), QImage::Format_Grayscale8);
        fitted.fill(255);
        GraphicsExtensions::CopyClipped(fitted, mask, 0, 0);
        mask = fitted;
    }
    for (int i = 0; i < columns; ++i)
        for (int j = 0; j < rows; ++j)
            if ((mWrapsX || i * W == mOriginX) && (mWrapsY || j * H == mOriginY))
                GraphicsExtensions::LayThroughMask(*target, colour, mask, QRect(i * W, j * H, W, H), 0, 0);
    if (!direct)
        *surface = converted.convertToFormat(format);
}

QImage PrepareTrailMask(const LegEnds& leg, const TrailStyle& style, int x, int y, QSize sizeModel)
{
    // The bar is as long as the rounded distance from the leg's start to (x, y).
    const int length = RealToInt(CalculateDistance(leg.x1, x, leg.y1, y));
    const int width = style.legWidth;
    if (width < 1 || length < 1)
        return QImage();
    const QImage straight = TripDrawing::StraightTrailMask(length, width, style.opacity, style.fadeLength);
    return TripDrawing::RotateMask(straight, CalculateAngle(leg, leg.x2, leg.y2), sizeModel);
}

PicturePtr MakeTrailPicture(const LegEnds& leg, const TrailStyle& style, int x, int y, PicturePtr canvas)
{
    const int length = RealToInt(CalculateDistance(leg.x1, x, leg.y1, y));
    const int width = style.legWidth;
    if (width < 1 || length < 1)
        return nullptr;
    const PicturePtr straight = Picture::Create(length, width, QColor::fromRgb(style.color));
    if (!straight)
        return nullptr;
    const PicturePtr turned
        = TripDrawing::RotateImage(*straight, CalculateAngle(leg, leg.x2, leg.y2), std::move(canvas));
    if (!turned)
        return nullptr;
    // The mask is made at the turned picture's size, so the two line up.
    const QImage mask = PrepareTrailMask(leg, style, x, y, turned->Image().size());
    if (mask.isNull())
        return nullptr;
    turned->SetMask(mask);
    return turned;
}

void DrawTrail(
    ReferenceOverlay& overlay, const LegEnds& leg, const TrailStyle& style, int x, int y, const PicturePtr& canvas)
{
    if (!overlay.mImage)
        return;
    const PicturePtr turned = MakeTrailPicture(leg, style, x, y, canvas);
    if (!turned)
        return;
    const QSize size = turned->Image().size();
    // The corner in frame pixels, then moved by the origin.
    const int left = ClampToInt(int64_t(overlay.mOriginX)
        + RealToInt(double(leg.x1) + double(int64_t(x) - leg.x1) / 2.0 - double(size.width()) / 2.0));
    const int top = ClampToInt(int64_t(overlay.mOriginY)
        + RealToInt(double(leg.y1) + double(int64_t(y) - leg.y1) / 2.0 - double(size.height()) / 2.0));
    overlay.CopyImageDestroyOriginal(*turned, left, top);
}

} // namespace vy::test
