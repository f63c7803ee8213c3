#pragma once

#include <QColor>
#include <QRect>
#include <algorithm>
#include <cstdint>
#include <optional>

class QImage;
class QPainter;

namespace vy {

class Picture;

// Stateless drawing helpers shared by the trail mask, the overlay and a few
// controls. A surface is an image (32-bit colour or 8-bit grey mask) or a
// painter; the "fore colour" of a surface is passed in or is the painter's pen.
namespace GraphicsExtensions {

// Fills the rectangle with grey strips stepping one level at a time from
// white at x toward the grey whose level is fore's red component. There are
// 255 - red + 1 strips; the last one, in the grey itself, begins at the right
// edge and so falls outside the rectangle. Strips are clipped to the surface.
// A fore colour of white has no strip width: the rectangle is filled white.
void GradientFillRect(QImage& surface, QColor fore, int x, int y, int width, int height);

// A line from (x1, y1) to (x2, y2), shifted right and down by half the pen
// width, in the painter's pen colour and width at the opacity (percent).
// The painter's state is left as it was.
void DrawTransparentLine(QPainter& g, int x1, int y1, int x2, int y2, int opacity);

// The part of the painter's device it can draw on (within its clip, where it
// has one), grown by margin device pixels and taken back through its
// transform into the coordinates it draws in, so a caller with many shapes
// draws only those that reach into it. Nullopt when that cannot be told (no
// device, a transform that cannot be undone, a projection): draw everything.
std::optional<QRectF> VisibleArea(const QPainter& g, double margin = 0.0);

// Fills the part of the rectangle inside the surface with one colour (grey
// level for a mask). Used for the strips and by the overlay.
void FillRectClipped(QImage& surface, int x, int y, int width, int height, QColor colour);

// The part of the w x h box at (x, y) that lies within bounds, worked out in
// 64 bits: a box near the integer limits would wrap round in a QRect.
QRect BoxWithin(int x, int y, int w, int h, const QRect& bounds);

// A coordinate of a step's box kept within +-2^29, far beyond any picture, so
// the boxes' own arithmetic stays inside int (NaN is the caller's to avoid).
inline constexpr int kPixelLimit = 1 << 29;
inline int ClampToPixel(int64_t v)
{
    return int(std::clamp<int64_t>(v, -kPixelLimit, kPixelLimit));
}
inline int ClampToPixel(double v)
{
    return int(std::clamp(v, -double(kPixelLimit), double(kPixelLimit)));
}
// The box from (left, top) to (right, bottom), both corners included, each
// coordinate kept as ClampToPixel keeps it.
inline QRect ClampedBox(int64_t left, int64_t top, int64_t right, int64_t bottom)
{
    return QRect(QPoint(ClampToPixel(left), ClampToPixel(top)), QPoint(ClampToPixel(right), ClampToPixel(bottom)));
}

// v / 255 rounded, for v up to 255 * 255: (v + 128 + ((v + 128) >> 8)) >> 8.
inline uint32_t Div255(uint32_t v)
{
    v += 128;
    return (v + (v >> 8)) >> 8;
}

// src over dst through a mask level m (255 hides src, 0 shows it whole), opaque.
inline QRgb BlendThroughMask(QRgb src, QRgb dst, uint32_t m)
{
    const uint32_t a = 255 - m;
    const uint32_t r = Div255(qRed(src) * a + qRed(dst) * m);
    const uint32_t g = Div255(qGreen(src) * a + qGreen(dst) * m);
    const uint32_t b = Div255(qBlue(src) * a + qBlue(dst) * m);
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

// Copies the part of src that lands inside dst when src's top left is at
// (x, y) of dst. Both have the same depth (32-bit colour or 8-bit grey).
void CopyClipped(QImage& dst, const QImage& src, int x, int y);

// Replaces colour and mask under the picture with its top left at (x, y) of
// them, as far as it lands inside (no blending): the colour over the
// picture's rectangle, the mask over its mask's; a picture without a mask
// shows whole, black over its rectangle. Returns the box touched, within
// the colour image.
QRect PastePicture(QImage& colour, QImage& mask, const Picture& picture, int64_t x, int64_t y);

// Lays the box of a colour picture over a 32-bit surface through its mask
// (grey, 255 hides, 0 shows whole; a null mask shows everything), the box's
// top left at (dx, dy) of the surface. The box lies within the pictures and
// its place within the surface.
void LayThroughMask(QImage& surface, const QImage& colour, const QImage& mask, const QRect& box, int dx, int dy);
// The same for a picture of one colour throughout.
void LayColourThroughMask(QImage& surface, QRgb colour, const QImage& mask, const QRect& box, int dx, int dy);

} // namespace GraphicsExtensions
} // namespace vy
