/*
 * Keeps the overlay's dirty box in step with the picture it describes. Pastes and outside drawing
 * widen the box through MarkDirty. MakePristine whitens only that box and then starts tracking the
 * current picture. DrawOnBackground lays only the dirty part of each tile over the surface. Until
 * MakePristine has seen the current picture at its current size, the whole picture counts as
 * dirty.
 */
#include "model/Foreground.h"

#include "model/GraphicsExtensions.h"

#include <QImage>

namespace vy {

bool Foreground::Tracks() const
{
    // mDirty holds only while the picture it was recorded for is still mImage at the same size; a
    // replaced or resized picture fails here.
    return mImage && mTracked.lock() == mImage && mTrackedSize == mImage->Image().size();
}

QRect Foreground::DirtyRect() const
{
    if (!mImage)
        return QRect();
    if (!Tracks())
        return mImage->Image().rect();
    return mDirty.intersected(mImage->Image().rect());
}

void Foreground::MarkDirty(const QRect& box)
{
    if (!Tracks() || box.isEmpty())
        return; // an untracked picture is dirty whole already
    mDirty = mDirty.united(box.intersected(mImage->Image().rect()));
}

void Foreground::MakePristine()
{
    if (!mImage)
        return;
    QImage& image = mImage->Image();
    const bool hadMask = mImage->HasMask();
    QImage& mask = mImage->Mask();
    // A picture that had no mask before this call, or one not yet tracked, is cleared whole rather
    // than by the box.
    if (!Tracks() || !hadMask) {
        GraphicsExtensions::ClearRectHack(image);
        GraphicsExtensions::ClearRectHack(mask);
    } else if (!mDirty.isEmpty()) {
        const QRect box = mDirty;
        GraphicsExtensions::FillRectClipped(image, box.x(), box.y(), box.width(), box.height(), Qt::white);
        GraphicsExtensions::FillRectClipped(mask, box.x(), box.y(), box.width(), box.height(), Qt::white);
    }
    mTracked = mImage;
    mTrackedSize = image.size();
    mDirty = QRect();
}

void Foreground::CopyImageDestroyOriginal(Picture& picture, int x, int y)
{
    // PastePicture hands back the box it wrote, which widens the dirty box.
    CopyImage(picture, x, y);
    picture.Mask().fill(0); // the paste consumes the picture's mask, as the callers expect
}

void Foreground::CopyImage(const Picture& picture, int x, int y)
{
    if (!mImage)
        return;
    MarkDirty(GraphicsExtensions::PastePicture(mImage->Image(), mImage->Mask(), picture, x, y));
}

void Foreground::DrawOnBackground(QImage* surface)
{
    if (!surface || surface->isNull() || !mImage)
        return;
    const int W = surface->width();
    const int H = surface->height();
    const QImage& colour = mImage->Image();
    // For example, an overlay of 2000x700 over a 640x480 surface gives 3 columns and 1 row; the
    // leftover 80 columns and 220 rows are never laid.
    const int columns = colour.width() / W; // both positive: truncation is the int() rule
    const int rows = colour.height() / H;
    if (columns < 1 || rows < 1)
        return;
    const QRect dirty = DirtyRect();
    if (dirty.isEmpty())
        return;

    const QImage::Format format = surface->format();
    const bool direct = format == QImage::Format_RGB32 || format == QImage::Format_ARGB32
        || format == QImage::Format_ARGB32_Premultiplied;
    QImage converted;
    QImage* target = surface;
    if (!direct) {
        // Surfaces in other formats are worked on as RGB32 and converted back at the end.
        converted = surface->convertToFormat(QImage::Format_RGB32);
        target = &converted;
    }
    QImage mask = mImage->HasMask() ? mImage->MaskOrNull() : QImage();
    if (!mask.isNull() && mask.size() != colour.size()) {
        // Only a picture handed in from outside can get here; where its mask
        // does not reach, nothing shows.
        QImage fitted(colour.size(), QImage::Format_Grayscale8);
        // Starting from 255 (white) hides every pixel the smaller mask leaves uncovered.
        fitted.fill(255);
        GraphicsExtensions::CopyClipped(fitted, mask, 0, 0);
        mask = fitted;
    }
    for (int i = 0; i < columns; ++i) {
        for (int j = 0; j < rows; ++j) {
            const QRect tile(i * W, j * H, W, H);
            const QRect box = tile.intersected(dirty);
            if (box.isEmpty())
                continue;
            // The last two arguments place the box in the surface. A dirty box at x 700 in column
            // 1 (tile x 640) lands at x 60.
            GraphicsExtensions::LayThroughMask(
                *target, colour, mask, box, box.left() - tile.left(), box.top() - tile.top());
        }
    }
    if (!direct)
        *surface = converted.convertToFormat(format);
}

} // namespace vy
