/*
 * Implements helpers for images and painters: fills and copies clipped to 8-bit grey or 32-bit
 * colour images, a grey gradient built from those fills, pasting a picture's colour and mask,
 * laying colour through a mask, and a translucent line. Clipping is done in 64 bits so boxes near
 * the int limits cannot wrap: FillRectClipped does it inline, and CopyClipped and PastePicture
 * take their boxes from BoxWithin. LayThroughMask and LayColourThroughMask do no clipping, so the
 * caller must clip their box first.
 */
#include "model/GraphicsExtensions.h"

#include "platform/Picture.h"
#include "platform/RealToInt.h"

#include <QImage>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cstring>

namespace vy::GraphicsExtensions {

std::optional<QRectF> VisibleArea(const QPainter& g, double margin)
{
    const QPaintDevice* device = g.device();
    const QTransform transform = g.combinedTransform();
    bool invertible = false;
    const QTransform back = transform.inverted(&invertible);
    if (!device || !invertible || transform.type() >= QTransform::TxProject)
        return std::nullopt;
    QRectF area(0, 0, device->width(), device->height());
    // The clip bounding rect is in the painter's logical coordinates, so it is mapped into device
    // pixels before being intersected with the device rectangle.
    if (g.hasClipping())
        area = area.intersected(transform.mapRect(g.clipBoundingRect()));
    // The margin is added in device pixels, and then the whole area is taken back through the
    // inverse.
    return back.mapRect(area.adjusted(-margin, -margin, margin, margin));
}

void FillRectClipped(QImage& surface, int x, int y, int width, int height, QColor colour)
{
    if (surface.isNull() || width <= 0 || height <= 0)
        return;
    // 64-bit edges: a strip computed from a huge step must not wrap around.
    const int64_t left = std::max<int64_t>(x, 0);
    const int64_t top = std::max<int64_t>(y, 0);
    // For example, x = 2147483000 and width = 1000 would overflow as ints; in 64 bits the sum is
    // 2147484000, which is then clamped to the surface width.
    const int64_t right = std::min<int64_t>(int64_t(x) + width, surface.width());
    const int64_t bottom = std::min<int64_t>(int64_t(y) + height, surface.height());
    if (left >= right || top >= bottom)
        return;
    // The narrowing is exact because right - left is never more than the surface width.
    const int w = int(right - left);
    switch (surface.format()) {
    case QImage::Format_Grayscale8: {
        // A grey image stores one byte per pixel, so each clipped row is a single memset of the
        // colour's grey level.
        const uchar level = uchar(qGray(colour.rgb()));
        for (int64_t row = top; row < bottom; ++row)
            std::memset(surface.scanLine(int(row)) + left, level, size_t(w));
        return;
    }
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied: {
        // Alpha is forced to opaque, so a translucent colour still writes an opaque pixel.
        const QRgb value = colour.rgb() | 0xFF000000u;
        for (int64_t row = top; row < bottom; ++row) {
            QRgb* line = reinterpret_cast<QRgb*>(surface.scanLine(int(row))) + left;
            std::fill(line, line + w, value);
        }
        return;
    }
    default: {
        QPainter p(&surface);
        // Source mode replaces the pixels instead of blending them, as the direct writes above do.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(QRect(int(left), int(top), w, int(bottom - top)), colour);
        return;
    }
    }
}

void GradientFillRect(QImage& surface, QColor fore, int x, int y, int width, int height)
{
    const int red = fore.red();
    const int n = 255 - red;
    if (n == 0) {
        // Only a fully transparent trail asks for this; its mask is white anyway.
        FillRectClipped(surface, x, y, width, height, QColor(255, 255, 255));
        return;
    }
    // With width 100 and red 155, n is 100 and step is 1.0. Strips i = 0..100 start at x + i and
    // run from level 255 down to 155. The last strip starts at x + 100, which is the right edge.
    const double step = double(width) / double(n);
    for (int i = 0; i <= n; ++i) {
        const int level = 255 - i;
        const int left = RealToInt(double(x) + double(i) * step);
        // A strip's right edge uses the same formula as the next strip's left edge, so
        // neighbouring strips neither gap nor overlap. When width is 0 or negative, every strip is
        // skipped.
        const int right = RealToInt(double(x) + double(i + 1) * step);
        FillRectClipped(surface, left, y, right - left, height, QColor(level, level, level));
    }
}

QRect BoxWithin(int x, int y, int w, int h, const QRect& bounds)
{
    const int64_t left = std::max<int64_t>(x, bounds.left());
    const int64_t top = std::max<int64_t>(y, bounds.top());
    // The right edge of bounds is taken as left + width (exclusive), not QRect::right(), which is
    // inclusive.
    const int64_t right = std::min<int64_t>(int64_t(x) + w, int64_t(bounds.left()) + bounds.width());
    const int64_t bottom = std::min<int64_t>(int64_t(y) + h, int64_t(bounds.top()) + bounds.height());
    if (left >= right || top >= bottom)
        return QRect();
    return QRect(int(left), int(top), int(right - left), int(bottom - top));
}

void CopyClipped(QImage& dst, const QImage& src, int x, int y)
{
    if (dst.isNull() || src.isNull() || dst.depth() != src.depth())
        return;
    const QRect target = BoxWithin(x, y, src.width(), src.height(), dst.rect());
    if (target.isEmpty())
        return;
    // This is 4 for 32-bit colour and 1 for a grey mask.
    const size_t bytesPerPixel = size_t(dst.depth() / 8);
    // With x = -10, the target starts at 0 and sx is 10, so each row is read from 10 pixels into
    // the source.
    const int sx = target.left() - x;
    const int sy = target.top() - y;
    const size_t bytes = size_t(target.width()) * bytesPerPixel;
    for (int row = 0; row < target.height(); ++row) {
        const uchar* s = src.constScanLine(sy + row) + size_t(sx) * bytesPerPixel;
        uchar* d = dst.scanLine(target.top() + row) + size_t(target.left()) * bytesPerPixel;
        std::memcpy(d, s, bytes);
    }
}

QRect PastePicture(QImage& colour, QImage& mask, const Picture& picture, int64_t x, int64_t y)
{
    // Far off the images nothing lands; nearer, every edge fits in an int.
    if (x < INT32_MIN / 2 || x > INT32_MAX / 2 || y < INT32_MIN / 2 || y > INT32_MAX / 2)
        return QRect();
    // After the range check above, these narrowings are exact.
    const int ix = int(x), iy = int(y);
    const QRect held = colour.rect();
    CopyClipped(colour, picture.Image(), ix, iy);
    QRect touched = BoxWithin(ix, iy, picture.Width(), picture.Height(), held);
    if (picture.HasMask()) {
        const QImage& own = picture.MaskOrNull();
        CopyClipped(mask, own, ix, iy);
        // The mask can differ in size from the picture, so the touched box covers both, clipped to
        // the colour image.
        touched |= BoxWithin(ix, iy, own.width(), own.height(), held);
    } else {
        FillRectClipped(mask, ix, iy, picture.Width(), picture.Height(), Qt::black);
    }
    return touched;
}

namespace {

// Lays one row of colour (colourAt(i) for pixel i) over d through the mask row m.
template <typename ColourAt> void LayRow(QRgb* d, const uchar* m, int w, const ColourAt& colourAt)
{
    int i = 0;
    while (i < w) {
        // Most of an overlay is transparent: pass white runs 8 at a time.
        if (i + 8 <= w) {
            // memcpy reads the eight mask bytes without needing any alignment.
            uint64_t eight;
            std::memcpy(&eight, m + i, 8);
            if (eight == ~uint64_t(0)) {
                i += 8;
                continue;
            }
        }
        const uint32_t level = m[i];
        // Level 0 writes the source pixel opaque. Level 255 leaves the destination unchanged.
        // Levels in between blend.
        if (level == 0)
            d[i] = colourAt(i) | 0xFF000000u;
        else if (level != 255)
            d[i] = BlendThroughMask(colourAt(i), d[i], level);
        ++i;
    }
}

} // namespace

void LayThroughMask(QImage& surface, const QImage& colour, const QImage& mask, const QRect& box, int dx, int dy)
{
    for (int row = 0; row < box.height(); ++row) {
        // The box is in colour and mask coordinates, and (dx, dy) places it on the surface.
        const QRgb* s = reinterpret_cast<const QRgb*>(colour.constScanLine(box.top() + row)) + box.left();
        QRgb* d = reinterpret_cast<QRgb*>(surface.scanLine(dy + row)) + dx;
        if (mask.isNull()) {
            for (int i = 0; i < box.width(); ++i)
                d[i] = s[i] | 0xFF000000u;
            continue;
        }
        LayRow(d, mask.constScanLine(box.top() + row) + box.left(), box.width(), [s](int i) { return s[i]; });
    }
}

void LayColourThroughMask(QImage& surface, QRgb colour, const QImage& mask, const QRect& box, int dx, int dy)
{
    for (int row = 0; row < box.height(); ++row)
        LayRow(reinterpret_cast<QRgb*>(surface.scanLine(dy + row)) + dx,
            mask.constScanLine(box.top() + row) + box.left(), box.width(), [colour](int) { return colour; });
}

void DrawTransparentLine(QPainter& g, int x1, int y1, int x2, int y2, int opacity)
{
    const QPen pen = g.pen();
    // A pen width of 0 is drawn as 1.
    const double pw = pen.width() > 0 ? double(pen.width()) : 1.0;
    g.save();
    // A flat cap makes the line stop at its end points instead of running past them.
    QPen line(pen.color(), pw, Qt::SolidLine, Qt::FlatCap);
    g.setPen(line);
    // For example, 50 becomes 0.5; values outside 0..100 are clamped.
    g.setOpacity(std::clamp(double(opacity) / 100.0, 0.0, 1.0));
    g.setRenderHint(QPainter::Antialiasing, true);
    // With pw = 2, both ends move by 1 pixel right and down.
    g.drawLine(
        QPointF(double(x1) + pw / 2.0, double(y1) + pw / 2.0), QPointF(double(x2) + pw / 2.0, double(y2) + pw / 2.0));
    g.restore();
}

} // namespace vy::GraphicsExtensions
