#include "model/Foreground.h"

#include "model/GraphicsExtensions.h"

#include <QImage>
#include <algorithm>
#include <cstring>

namespace vy {

namespace {

// The part of the w x h box at (x, y) that lies within bounds, worked out in
// 64 bits: a box near the integer limits would wrap round in a QRect.
QRect BoxWithin(int x, int y, int w, int h, const QRect& bounds)
{
    const int64_t left = std::max<int64_t>(x, bounds.left());
    const int64_t top = std::max<int64_t>(y, bounds.top());
    const int64_t right = std::min<int64_t>(int64_t(x) + w, int64_t(bounds.left()) + bounds.width());
    const int64_t bottom = std::min<int64_t>(int64_t(y) + h, int64_t(bounds.top()) + bounds.height());
    if (left >= right || top >= bottom)
        return QRect();
    return QRect(int(left), int(top), int(right - left), int(bottom - top));
}

// Copies the part of src that lands inside dst when src's top left is at (x, y).
// Both images have the same depth (4 bytes or 1 byte per pixel).
void CopyClipped(QImage& dst, const QImage& src, int x, int y, int bytesPerPixel)
{
    const QRect target = BoxWithin(x, y, src.width(), src.height(), dst.rect());
    if (target.isEmpty())
        return;
    const int sx = target.left() - x;
    const int sy = target.top() - y;
    const size_t bytes = size_t(target.width()) * size_t(bytesPerPixel);
    for (int row = 0; row < target.height(); ++row) {
        const uchar* s = src.constScanLine(sy + row) + size_t(sx) * bytesPerPixel;
        uchar* d = dst.scanLine(target.top() + row) + size_t(target.left()) * bytesPerPixel;
        std::memcpy(d, s, bytes);
    }
}

// (v + 128 + ((v + 128) >> 8)) >> 8 is v / 255 rounded, for v up to 255 * 255.
inline uint32_t Div255(uint32_t v)
{
    v += 128;
    return (v + (v >> 8)) >> 8;
}

inline QRgb BlendThroughMask(QRgb src, QRgb dst, uint32_t m)
{
    const uint32_t a = 255 - m;
    const uint32_t r = Div255(qRed(src) * a + qRed(dst) * m);
    const uint32_t g = Div255(qGreen(src) * a + qGreen(dst) * m);
    const uint32_t b = Div255(qBlue(src) * a + qBlue(dst) * m);
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

// Lays the box of the overlay (colour + mask) over the surface at dx, dy.
void BlendBox(QImage& surface, const QImage& colour, const QImage& mask, const QRect& box, int dx, int dy)
{
    for (int row = 0; row < box.height(); ++row) {
        const QRgb* s = reinterpret_cast<const QRgb*>(colour.constScanLine(box.top() + row)) + box.left();
        QRgb* d = reinterpret_cast<QRgb*>(surface.scanLine(dy + row)) + dx;
        if (mask.isNull()) {
            for (int i = 0; i < box.width(); ++i)
                d[i] = s[i] | 0xFF000000u;
            continue;
        }
        const uchar* m = mask.constScanLine(box.top() + row) + box.left();
        int i = 0;
        const int w = box.width();
        while (i < w) {
            // Most of an overlay is transparent: pass white runs 8 at a time.
            if (i + 8 <= w) {
                uint64_t eight;
                std::memcpy(&eight, m + i, 8);
                if (eight == ~uint64_t(0)) {
                    i += 8;
                    continue;
                }
            }
            const uint32_t level = m[i];
            if (level == 0)
                d[i] = s[i] | 0xFF000000u;
            else if (level != 255)
                d[i] = BlendThroughMask(s[i], d[i], level);
            ++i;
        }
    }
}

} // namespace

bool Foreground::Tracks() const
{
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
    if (!mImage)
        return;
    const bool tracked = Tracks();
    QImage& overlayMask = mImage->Mask();
    const QImage& pictureMask = picture.Mask();
    CopyClipped(overlayMask, pictureMask, x, y, 1);
    picture.Mask().fill(0); // the paste consumes the picture's mask, as the callers expect
    CopyClipped(mImage->Image(), picture.Image(), x, y, 4);
    if (tracked) {
        const QRect bounds = mImage->Image().rect();
        MarkDirty(BoxWithin(x, y, picture.Width(), picture.Height(), bounds));
        MarkDirty(BoxWithin(x, y, pictureMask.width(), pictureMask.height(), bounds));
    }
}

void Foreground::CopyImage(const Picture& picture, int x, int y)
{
    if (!mImage)
        return;
    const bool tracked = Tracks();
    CopyClipped(mImage->Image(), picture.Image(), x, y, 4);
    QImage& overlayMask = mImage->Mask();
    const QRect bounds = mImage->Image().rect();
    QRect maskBox = BoxWithin(x, y, picture.Width(), picture.Height(), bounds);
    if (picture.HasMask()) {
        CopyClipped(overlayMask, picture.MaskOrNull(), x, y, 1);
        maskBox = BoxWithin(x, y, picture.MaskOrNull().width(), picture.MaskOrNull().height(), bounds);
    } else {
        // A picture without a mask shows whole: its mask would be all black.
        GraphicsExtensions::FillRectClipped(overlayMask, x, y, picture.Width(), picture.Height(), Qt::black);
    }
    if (tracked) {
        MarkDirty(BoxWithin(x, y, picture.Width(), picture.Height(), bounds));
        MarkDirty(maskBox);
    }
}

void Foreground::DrawOnBackground(QImage* surface)
{
    if (!surface || surface->isNull() || !mImage)
        return;
    const int W = surface->width();
    const int H = surface->height();
    const QImage& colour = mImage->Image();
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
        converted = surface->convertToFormat(QImage::Format_RGB32);
        target = &converted;
    }
    QImage mask = mImage->HasMask() ? mImage->MaskOrNull() : QImage();
    if (!mask.isNull() && mask.size() != colour.size()) {
        // Only a picture handed in from outside can get here; where its mask
        // does not reach, nothing shows.
        QImage fitted(colour.size(), QImage::Format_Grayscale8);
        fitted.fill(255);
        CopyClipped(fitted, mask, 0, 0, 1);
        mask = fitted;
    }
    for (int i = 0; i < columns; ++i) {
        for (int j = 0; j < rows; ++j) {
            const QRect tile(i * W, j * H, W, H);
            const QRect box = tile.intersected(dirty);
            if (box.isEmpty())
                continue;
            BlendBox(*target, colour, mask, box, box.left() - tile.left(), box.top() - tile.top());
        }
    }
    if (!direct)
        *surface = converted.convertToFormat(format);
}

} // namespace vy
