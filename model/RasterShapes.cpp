#include "model/RasterShapes.h"

#include "platform/RealToInt.h"

#include <QImage>
#include <algorithm>
#include <cmath>

namespace vy::RasterShapes {

namespace {

// The open range of x for which k * x + m lies strictly between lo and hi.
struct Range
{
    double lo = -INFINITY;
    double hi = INFINITY;

    void Limit(double k, double m, double lo_, double hi_)
    {
        if (k == 0.0) {
            if (!(m > lo_ && m < hi_))
                hi = -INFINITY;
            return;
        }
        double a = (lo_ - m) / k;
        double b = (hi_ - m) / k;
        if (a > b)
            std::swap(a, b);
        lo = std::max(lo, a);
        hi = std::min(hi, b);
    }
};

// The whole number v rounds to (floor or ceil done by the caller), kept within
// lo .. hi before it becomes an int: a shape far off the image (or NaN) must
// not make an out-of-range conversion.
int ClampedIndex(double v, int lo, int hi)
{
    if (!(v > lo))
        return lo;
    if (v >= hi)
        return hi;
    return int(v);
}

// Pixels whose centres may lie in (lo, hi), clipped to the row: one pixel
// more on each side, the coverage then decides.
bool PixelSpan(const Range& r, int width, int& first, int& last)
{
    if (!(r.lo < r.hi))
        return false;
    first = ClampedIndex(std::floor(r.lo - 1.5), 0, width);
    last = ClampedIndex(std::ceil(r.hi + 0.5), -1, width - 1);
    return first <= last;
}

inline uint32_t Div255(uint32_t v)
{
    v += 128;
    return (v + (v >> 8)) >> 8;
}

// Lays value over one pixel at the coverage (0..1).
class Painter
{
public:
    Painter(QImage& image, QRgb value, Edge edge)
        : mImage(image)
        , mValue(value)
        , mGrey(uchar(qGray(value)))
        , mEdge(edge)
        , mIsGrey(image.format() == QImage::Format_Grayscale8)
    { }

    bool Usable() const
    {
        const QImage::Format f = mImage.format();
        return !mImage.isNull()
            && (mIsGrey || f == QImage::Format_RGB32 || f == QImage::Format_ARGB32
                || f == QImage::Format_ARGB32_Premultiplied);
    }

    // The row is fetched once per row: scanLine() checks for sharing on every call.
    void BeginRow(int y)
    {
        mRow = mImage.scanLine(y);
        mY = y;
    }

    void Put(int x, double coverage)
    {
        if (!(coverage > 0.0))
            return;
        const uint32_t a = mEdge == Edge::Solid ? 255u : uint32_t(std::min(coverage, 1.0) * 255.0 + 0.5);
        if (a == 0)
            return;
        Touch(x, mY);
        if (mIsGrey) {
            uchar& p = mRow[x];
            p = a == 255 ? mGrey : uchar(Div255(p * (255 - a) + mGrey * a));
            return;
        }
        QRgb& p = reinterpret_cast<QRgb*>(mRow)[x];
        if (a == 255) {
            p = mValue | 0xFF000000u;
            return;
        }
        const uint32_t r = Div255(qRed(p) * (255 - a) + qRed(mValue) * a);
        const uint32_t g = Div255(qGreen(p) * (255 - a) + qGreen(mValue) * a);
        const uint32_t b = Div255(qBlue(p) * (255 - a) + qBlue(mValue) * a);
        p = 0xFF000000u | (r << 16) | (g << 8) | b;
    }

    QRect Touched() const { return mMinX > mMaxX ? QRect() : QRect(QPoint(mMinX, mMinY), QPoint(mMaxX, mMaxY)); }

private:
    void Touch(int x, int y)
    {
        mMinX = std::min(mMinX, x);
        mMaxX = std::max(mMaxX, x);
        mMinY = std::min(mMinY, y);
        mMaxY = std::max(mMaxY, y);
    }

    QImage& mImage;
    QRgb mValue;
    uchar mGrey;
    Edge mEdge;
    bool mIsGrey;
    uchar* mRow = nullptr;
    int mY = 0;
    int mMinX = INT32_MAX, mMaxX = INT32_MIN, mMinY = INT32_MAX, mMaxY = INT32_MIN;
};

// Coverage of a pixel by a band (distance d from its middle) of width w.
inline double Across(double d, double w)
{
    return std::min(std::clamp(w / 2.0 + 0.5 - std::abs(d), 0.0, 1.0), w);
}

} // namespace

QRect FillLine(QImage& image, QPointF a, QPointF b, double width, double extend, QRgb value, Edge edge)
{
    Painter painter(image, value, edge);
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const double length = std::sqrt(dx * dx + dy * dy);
    if (!painter.Usable() || !(length > 0.0) || !(width > 0.0) || !std::isfinite(length) || !std::isfinite(width))
        return QRect();
    const double ux = dx / length, uy = dy / length; // along the band
    const double nx = -uy, ny = ux; // across it
    const double ax = a.x() - ux * extend, ay = a.y() - uy * extend;
    const double L = length + 2.0 * extend;
    if (!(L > 0.0))
        return QRect();
    const double h = width / 2.0;

    const double reach = h + 1.0;
    const double ys[4] = { ay + ny * reach, ay - ny * reach, ay + uy * L + ny * reach, ay + uy * L - ny * reach };
    const int top = ClampedIndex(std::floor(*std::min_element(ys, ys + 4) - 1.0), 0, image.height());
    const int bottom = ClampedIndex(std::ceil(*std::max_element(ys, ys + 4) + 1.0), -1, image.height() - 1);
    for (int y = top; y <= bottom; ++y) {
        const double yc = y + 0.5;
        Range range;
        // along: (x - ax) * ux + (yc - ay) * uy in (-0.5, L + 0.5)
        range.Limit(ux, (yc - ay) * uy - ax * ux, -0.5, L + 0.5);
        // across: (x - ax) * nx + (yc - ay) * ny in (-(h + 0.5), h + 0.5)
        range.Limit(nx, (yc - ay) * ny - ax * nx, -(h + 0.5), h + 0.5);
        int first = 0, last = -1;
        if (!PixelSpan(range, image.width(), first, last))
            continue;
        painter.BeginRow(y);
        for (int x = first; x <= last; ++x) {
            const double px = x + 0.5 - ax, py = yc - ay;
            const double along = px * ux + py * uy;
            const double across = px * nx + py * ny;
            const double cu = std::min(std::clamp(std::min(along + 0.5, L - along + 0.5), 0.0, 1.0), L);
            painter.Put(x, Across(across, width) * cu);
        }
    }
    return painter.Touched();
}

QRect FillDisc(QImage& image, QPointF c, double radius, QRgb value, Edge edge)
{
    Painter painter(image, value, edge);
    if (!painter.Usable() || !(radius > 0.0) || !std::isfinite(radius))
        return QRect();
    const double R = radius + 0.5;
    if (!std::isfinite(c.x()) || !std::isfinite(c.y()))
        return QRect();
    const int top = ClampedIndex(std::floor(c.y() - R - 1.0), 0, image.height());
    const int bottom = ClampedIndex(std::ceil(c.y() + R + 1.0), -1, image.height() - 1);
    for (int y = top; y <= bottom; ++y) {
        const double dy = y + 0.5 - c.y();
        if (std::abs(dy) >= R)
            continue;
        const double half = std::sqrt(R * R - dy * dy);
        Range range;
        range.Limit(1.0, 0.0, c.x() - half, c.x() + half);
        int first = 0, last = -1;
        if (!PixelSpan(range, image.width(), first, last))
            continue;
        painter.BeginRow(y);
        for (int x = first; x <= last; ++x) {
            const double ddx = x + 0.5 - c.x();
            const double d = std::sqrt(ddx * ddx + dy * dy);
            painter.Put(x, std::min(std::clamp(R - d, 0.0, 1.0), 2.0 * radius));
        }
    }
    return painter.Touched();
}

void TurnImage(const QImage& source, double angle, QImage& target)
{
    if (target.isNull())
        return;
    const bool grey = target.format() == QImage::Format_Grayscale8;
    if (grey)
        target.fill(255);
    else
        target.fill(QColor(255, 255, 255));
    if (source.isNull() || !std::isfinite(angle))
        return;
    const QImage src = source.format() == target.format()
        ? source
        : source.convertToFormat(grey ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
    const int sw = src.width(), sh = src.height();
    const double c = std::cos(angle), s = std::sin(angle);
    const double tcx = RealToInt(double(target.width()) / 2.0);
    const double tcy = RealToInt(double(target.height()) / 2.0);
    const double scx = double(sw) / 2.0, scy = double(sh) / 2.0;

    // Texel (x, y) of the source, white outside it.
    const auto texelGrey = [&](int x, int y) -> uint32_t {
        return (x < 0 || y < 0 || x >= sw || y >= sh) ? 255u : src.constScanLine(y)[x];
    };
    const auto texelRgb = [&](int x, int y) -> QRgb {
        return (x < 0 || y < 0 || x >= sw || y >= sh) ? 0xFFFFFFFFu
                                                      : reinterpret_cast<const QRgb*>(src.constScanLine(y))[x];
    };

    for (int ty = 0; ty < target.height(); ++ty) {
        const double dy = ty + 0.5 - tcy;
        // The source point of a target pixel centre, turned back:
        // sx = c * dx + s * dy + scx, sy = -s * dx + c * dy + scy, dx = x + 0.5 - tcx.
        Range range;
        range.Limit(c, s * dy + scx - c * tcx, -0.5, sw + 0.5);
        range.Limit(-s, c * dy + scy + s * tcx, -0.5, sh + 0.5);
        int first = 0, last = -1;
        if (!PixelSpan(range, target.width(), first, last))
            continue;
        uchar* greyLine = target.scanLine(ty);
        QRgb* rgbLine = reinterpret_cast<QRgb*>(greyLine);
        for (int tx = first; tx <= last; ++tx) {
            const double dx = tx + 0.5 - tcx;
            const double fx = c * dx + s * dy + scx - 0.5;
            const double fy = -s * dx + c * dy + scy - 0.5;
            if (!(fx > -1.0 && fx < sw && fy > -1.0 && fy < sh))
                continue;
            const int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
            // 8-bit weights, as smooth picture drawing uses; an exact position copies exactly.
            const uint32_t wx = uint32_t((fx - x0) * 256.0 + 0.5);
            const uint32_t wy = uint32_t((fy - y0) * 256.0 + 0.5);
            const uint32_t w00 = (256 - wx) * (256 - wy), w10 = wx * (256 - wy), w01 = (256 - wx) * wy, w11 = wx * wy;
            if (grey) {
                const uint32_t v = texelGrey(x0, y0) * w00 + texelGrey(x0 + 1, y0) * w10 + texelGrey(x0, y0 + 1) * w01
                    + texelGrey(x0 + 1, y0 + 1) * w11;
                greyLine[tx] = uchar((v + 32768) >> 16);
                continue;
            }
            const QRgb t00 = texelRgb(x0, y0), t10 = texelRgb(x0 + 1, y0), t01 = texelRgb(x0, y0 + 1),
                       t11 = texelRgb(x0 + 1, y0 + 1);
            const auto mix = [&](int shift) {
                const uint32_t v = ((t00 >> shift) & 255) * w00 + ((t10 >> shift) & 255) * w10
                    + ((t01 >> shift) & 255) * w01 + ((t11 >> shift) & 255) * w11;
                return ((v + 32768) >> 16) << shift;
            };
            rgbLine[tx] = 0xFF000000u | mix(16) | mix(8) | mix(0);
        }
    }
}

} // namespace vy::RasterShapes
