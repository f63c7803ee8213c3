#include "model/RasterShapes.h"

#include "model/GraphicsExtensions.h"
#include "platform/RealToInt.h"

#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace vy::RasterShapes {

namespace {

using GraphicsExtensions::BlendThroughMask;
using GraphicsExtensions::ClampToPixel;
using GraphicsExtensions::Div255;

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

// Pixels whose centres may lie in (lo, hi), clipped to the columns minX ..
// maxX: one pixel more on each side, the coverage then decides.
bool PixelSpan(const Range& r, int minX, int maxX, int& first, int& last)
{
    if (!(r.lo < r.hi) || minX > maxX)
        return false;
    first = ClampedIndex(std::floor(r.lo - 1.5), minX, maxX + 1);
    last = ClampedIndex(std::ceil(r.hi + 0.5), minX - 1, maxX);
    return first <= last;
}

// Lays value over one pixel at the coverage (0..1). Positions are in the
// shapes' space; the image's top left pixel lies at origin.
class Painter
{
public:
    Painter(QImage& image, QRgb value, Edge edge, QPoint origin)
        : mImage(image)
        , mValue(value)
        , mGrey(uchar(qGray(value)))
        , mEdge(edge)
        , mIsGrey(image.format() == QImage::Format_Grayscale8)
        , mOrigin(origin)
    { }

    bool Usable() const
    {
        const QImage::Format f = mImage.format();
        return !mImage.isNull()
            && (mIsGrey || f == QImage::Format_RGB32 || f == QImage::Format_ARGB32
                || f == QImage::Format_ARGB32_Premultiplied);
    }

    // The shapes' rows and columns the image holds.
    int Top() const { return mOrigin.y(); }
    int Bottom() const { return int(std::min<int64_t>(int64_t(mOrigin.y()) + mImage.height() - 1, INT32_MAX - 1)); }
    int Left() const { return mOrigin.x(); }
    int Right() const { return int(std::min<int64_t>(int64_t(mOrigin.x()) + mImage.width() - 1, INT32_MAX - 1)); }

    // The row is fetched once per row: scanLine() checks for sharing on every call.
    void BeginRow(int y)
    {
        mRow = mImage.scanLine(y - mOrigin.y());
        mY = y;
    }

    void Put(int x, double coverage)
    {
        if (!(coverage > 0.0))
            return;
        const uint32_t a = mEdge == Edge::Solid ? 255u : uint32_t(std::min(coverage, 1.0) * 255.0 + 0.5);
        if (a == 0)
            return;
        Touch(x, x, mY);
        const int i = x - mOrigin.x();
        if (mIsGrey) {
            uchar& p = mRow[i];
            p = a == 255 ? mGrey : uchar(Div255(p * (255 - a) + mGrey * a));
            return;
        }
        QRgb& p = reinterpret_cast<QRgb*>(mRow)[i];
        if (a == 255) {
            p = mValue | 0xFF000000u;
            return;
        }
        p = BlendThroughMask(mValue, p, 255 - a);
    }

    // Pixels from x0 to x1 of the row all fully covered: what Put(x, 1.0) gives.
    void Fill(int x0, int x1)
    {
        if (x0 > x1)
            return;
        Touch(x0, x1, mY);
        const int i0 = x0 - mOrigin.x();
        const int n = x1 - x0 + 1;
        if (mIsGrey) {
            std::memset(mRow + i0, mGrey, size_t(n));
            return;
        }
        QRgb* p = reinterpret_cast<QRgb*>(mRow) + i0;
        std::fill(p, p + n, mValue | 0xFF000000u);
    }

    QRect Touched() const { return mMinX > mMaxX ? QRect() : QRect(QPoint(mMinX, mMinY), QPoint(mMaxX, mMaxY)); }

private:
    void Touch(int x0, int x1, int y)
    {
        mMinX = std::min(mMinX, x0);
        mMaxX = std::max(mMaxX, x1);
        mMinY = std::min(mMinY, y);
        mMaxY = std::max(mMaxY, y);
    }

    QImage& mImage;
    QRgb mValue;
    uchar mGrey;
    Edge mEdge;
    bool mIsGrey;
    QPoint mOrigin;
    uchar* mRow = nullptr;
    int mY = 0;
    int mMinX = INT32_MAX, mMaxX = INT32_MIN, mMinY = INT32_MAX, mMaxY = INT32_MIN;
};

// Coverage of a pixel by a band (distance d from its middle) of width w.
inline double Across(double d, double w)
{
    return std::min(std::clamp(w / 2.0 + 0.5 - std::abs(d), 0.0, 1.0), w);
}

// Covers the candidate pixels first .. last of a row. The pixels a convex
// shape covers fully form one unbroken run (each coverage test is monotone
// along the row, in floating point too), so only the partly covered pixels
// at both ends are measured one by one and the run between them is filled.
template <typename Coverage> void CoverRow(Painter& painter, int first, int last, const Coverage& coverage)
{
    int left = first;
    for (; left <= last; ++left) {
        const double c = coverage(left);
        painter.Put(left, c);
        if (c >= 1.0)
            break;
    }
    if (left > last)
        return;
    int right = last;
    for (; right > left; --right) {
        const double c = coverage(right);
        painter.Put(right, c);
        if (c >= 1.0)
            break;
    }
    painter.Fill(left + 1, right - 1);
}

} // namespace

bool StripRange(const QPointF* poly, int n, double y0, double y1, double& minX, double& maxX)
{
    minX = INFINITY;
    maxX = -INFINITY;
    for (int i = 0; i < n; ++i) {
        const QPointF p = poly[i];
        const QPointF q = poly[(i + 1) % n];
        if (p.y() >= y0 && p.y() <= y1) {
            minX = std::min(minX, p.x());
            maxX = std::max(maxX, p.x());
        }
        for (const double y : { y0, y1 }) {
            if ((p.y() < y && q.y() > y) || (p.y() > y && q.y() < y)) {
                const double x = p.x() + (q.x() - p.x()) * (y - p.y()) / (q.y() - p.y());
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
            }
        }
    }
    return minX <= maxX;
}

QRect FillLine(QImage& image, QPointF a, QPointF b, double width, double extend, QRgb value, Edge edge, QPoint origin)
{
    Painter painter(image, value, edge, origin);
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
    const int top = ClampedIndex(std::floor(*std::min_element(ys, ys + 4) - 1.0), painter.Top(), painter.Bottom() + 1);
    const int bottom
        = ClampedIndex(std::ceil(*std::max_element(ys, ys + 4) + 1.0), painter.Top() - 1, painter.Bottom());
    for (int y = top; y <= bottom; ++y) {
        const double yc = y + 0.5;
        Range range;
        // along: (x - ax) * ux + (yc - ay) * uy in (-0.5, L + 0.5)
        range.Limit(ux, (yc - ay) * uy - ax * ux, -0.5, L + 0.5);
        // across: (x - ax) * nx + (yc - ay) * ny in (-(h + 0.5), h + 0.5)
        range.Limit(nx, (yc - ay) * ny - ax * nx, -(h + 0.5), h + 0.5);
        int first = 0, last = -1;
        if (!PixelSpan(range, painter.Left(), painter.Right(), first, last))
            continue;
        painter.BeginRow(y);
        CoverRow(painter, first, last, [&](int x) {
            const double px = x + 0.5 - ax, py = yc - ay;
            const double along = px * ux + py * uy;
            const double across = px * nx + py * ny;
            const double cu = std::min(std::clamp(std::min(along + 0.5, L - along + 0.5), 0.0, 1.0), L);
            return Across(across, width) * cu;
        });
    }
    return painter.Touched();
}

QRect FillDisc(QImage& image, QPointF c, double radius, QRgb value, Edge edge, QPoint origin)
{
    Painter painter(image, value, edge, origin);
    if (!painter.Usable() || !(radius > 0.0) || !std::isfinite(radius))
        return QRect();
    const double R = radius + 0.5;
    const int top = ClampedIndex(std::floor(c.y() - R - 1.0), painter.Top(), painter.Bottom() + 1);
    const int bottom = ClampedIndex(std::ceil(c.y() + R + 1.0), painter.Top() - 1, painter.Bottom());
    for (int y = top; y <= bottom; ++y) {
        const double dy = y + 0.5 - c.y();
        if (std::abs(dy) >= R)
            continue;
        const double half = std::sqrt(R * R - dy * dy);
        Range range;
        range.Limit(1.0, 0.0, c.x() - half, c.x() + half);
        int first = 0, last = -1;
        if (!PixelSpan(range, painter.Left(), painter.Right(), first, last))
            continue;
        painter.BeginRow(y);
        CoverRow(painter, first, last, [&](int x) {
            const double ddx = x + 0.5 - c.x();
            const double d = std::sqrt(ddx * ddx + dy * dy);
            return std::min(std::clamp(R - d, 0.0, 1.0), 2.0 * radius);
        });
    }
    return painter.Touched();
}

std::vector<QRect> LineBounds(QPointF a, QPointF b, double width, double extend)
{
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const double length = std::sqrt(dx * dx + dy * dy);
    if (!(length > 0.0) || !(width > 0.0) || !std::isfinite(length) || !std::isfinite(width))
        return {};
    const double L = length + 2.0 * extend;
    if (!(L > 0.0))
        return {};
    const double ux = dx / length, uy = dy / length;
    const double nx = -uy, ny = ux;
    const double ax = a.x() - ux * extend, ay = a.y() - uy * extend;
    // Every touched pixel's centre lies within half a pixel of the band; a
    // pixel more on every side is room for rounding.
    const double s = -2.0, e = L + 2.0, w = width / 2.0 + 2.0;
    const QPointF poly[4]
        = { { ax + ux * s + nx * w, ay + uy * s + ny * w }, { ax + ux * e + nx * w, ay + uy * e + ny * w },
              { ax + ux * e - nx * w, ay + uy * e - ny * w }, { ax + ux * s - nx * w, ay + uy * s - ny * w } };
    double minY = INFINITY, maxY = -INFINITY;
    for (const QPointF& p : poly) {
        minY = std::min(minY, p.y());
        maxY = std::max(maxY, p.y());
    }
    const int top = ClampToPixel(std::floor(minY));
    const int bottom = ClampToPixel(std::ceil(maxY));
    // Bands of rows, fewer for long lines, so a box list stays short.
    const int band = std::max(8, (bottom - top) / 64 + 1);
    std::vector<QRect> boxes;
    for (int y = top; y <= bottom; y += band) {
        const int y1 = std::min(bottom, y + band - 1);
        double x0 = 0.0, x1 = 0.0;
        if (!StripRange(poly, 4, y, y1 + 1.0, x0, x1))
            continue;
        const int left = ClampToPixel(std::floor(x0) - 1.0);
        const int right = ClampToPixel(std::ceil(x1) + 1.0);
        boxes.emplace_back(QPoint(left, y), QPoint(right, y1));
    }
    return boxes;
}

QRect DiscBounds(QPointF c, double radius)
{
    if (!(radius > 0.0) || !std::isfinite(radius) || !std::isfinite(c.x()) || !std::isfinite(c.y()))
        return QRect();
    const double R = radius + 2.0;
    return QRect(QPoint(ClampToPixel(std::floor(c.x() - R)), ClampToPixel(std::floor(c.y() - R))),
        QPoint(ClampToPixel(std::ceil(c.x() + R)), ClampToPixel(std::ceil(c.y() + R))));
}

namespace {

// A bilinear mix of one 8-bit channel of four texels; the weights add up to 65536.
inline uint32_t MixChannel(const uint32_t (&t)[4], const uint32_t (&w)[4], int shift)
{
    const uint32_t v = ((t[0] >> shift) & 255) * w[0] + ((t[1] >> shift) & 255) * w[1] + ((t[2] >> shift) & 255) * w[2]
        + ((t[3] >> shift) & 255) * w[3];
    return ((v + 32768) >> 16) << shift;
}

// The two kinds of picture a turn handles: how a pixel is stored, white and mixed.
struct GreyPixel
{
    using Type = uchar;
    static constexpr uint32_t kWhite = 255u;
    static Type Store(uint32_t value) { return Type(value); }
    static Type Mix(const uint32_t (&t)[4], const uint32_t (&w)[4]) { return Type(MixChannel(t, w, 0)); }
};

struct RgbPixel
{
    using Type = QRgb;
    static constexpr uint32_t kWhite = 0xFFFFFFFFu;
    static Type Store(uint32_t value) { return 0xFF000000u | value; }
    static Type Mix(const uint32_t (&t)[4], const uint32_t (&w)[4])
    {
        return 0xFF000000u | MixChannel(t, w, 16) | MixChannel(t, w, 8) | MixChannel(t, w, 0);
    }
};

// The turn itself into the part of a picture of size whole held by target
// (its top left pixel at `at`); `src` has the target's format and the target
// is already white.
template <typename Pixel>
void TurnPixels(const QImage& src, double angle, QSize whole, QPoint at, QImage& target, bool uniform)
{
    using T = typename Pixel::Type;
    const int sw = src.width(), sh = src.height();
    const double c = std::cos(angle), s = std::sin(angle);
    const double tcx = RealToInt(double(whole.width()) / 2.0);
    const double tcy = RealToInt(double(whole.height()) / 2.0);
    const double scx = double(sw) / 2.0, scy = double(sh) / 2.0;

    // Rows by arithmetic: constScanLine() is an out-of-line call, and this runs per sampled pixel.
    const uchar* const bits = src.constBits();
    const qsizetype stride = src.bytesPerLine();
    const auto row = [bits, stride](int y) { return reinterpret_cast<const T*>(bits + y * stride); };
    // The colour of a source of one colour throughout (a trail's colour picture).
    const uint32_t uniformValue = row(0)[0];
    // Texel (x, y) of the source, white outside it.
    const auto texel
        = [&](int x, int y) -> uint32_t { return (x < 0 || y < 0 || x >= sw || y >= sh) ? Pixel::kWhite : row(y)[x]; };

    // The part's columns and rows of the whole picture.
    const int firstColumn = at.x();
    const int lastColumn = at.x() + target.width() - 1;
    for (int ty = at.y(); ty < at.y() + target.height(); ++ty) {
        const double dy = ty + 0.5 - tcy;
        // The source point of a target pixel centre, turned back:
        // sx = c * dx + s * dy + scx, sy = -s * dx + c * dy + scy, dx = x + 0.5 - tcx.
        Range range;
        range.Limit(c, s * dy + scx - c * tcx, -0.5, sw + 0.5);
        range.Limit(-s, c * dy + scy + s * tcx, -0.5, sh + 0.5);
        int first = 0, last = -1;
        if (!PixelSpan(range, firstColumn, lastColumn, first, last))
            continue;
        // Pixel tx of the whole picture's row is line[tx - firstColumn].
        T* const line = reinterpret_cast<T*>(target.scanLine(ty - at.y()));
        const auto place = [&](int tx) {
            const double dx = tx + 0.5 - tcx;
            return QPointF(c * dx + s * dy + scx - 0.5, -s * dx + c * dy + scy - 0.5);
        };
        // One target pixel, sampled bilinearly.
        const auto sample = [&](int tx) {
            const QPointF f = place(tx);
            const double fx = f.x(), fy = f.y();
            if (!(fx > -1.0 && fx < sw && fy > -1.0 && fy < sh))
                return;
            const int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
            uint32_t t[4];
            if (x0 >= 0 && y0 >= 0 && x0 + 1 < sw && y0 + 1 < sh) {
                const T* p = row(y0) + x0;
                const T* q = row(y0 + 1) + x0;
                t[0] = p[0];
                t[1] = p[1];
                t[2] = q[0];
                t[3] = q[1];
            } else {
                t[0] = texel(x0, y0);
                t[1] = texel(x0 + 1, y0);
                t[2] = texel(x0, y0 + 1);
                t[3] = texel(x0 + 1, y0 + 1);
            }
            // Four equal texels give that texel.
            if (t[0] == t[1] && t[0] == t[2] && t[0] == t[3]) {
                line[tx - firstColumn] = Pixel::Store(t[0]);
                return;
            }
            // 8-bit weights, as smooth picture drawing uses; an exact position copies exactly.
            const uint32_t wx = uint32_t((fx - x0) * 256.0 + 0.5);
            const uint32_t wy = uint32_t((fy - y0) * 256.0 + 0.5);
            const uint32_t w[4] = { (256 - wx) * (256 - wy), wx * (256 - wy), (256 - wx) * wy, wx * wy };
            line[tx - firstColumn] = Pixel::Mix(t, w);
        };
        if (!uniform) {
            for (int tx = first; tx <= last; ++tx)
                sample(tx);
            continue;
        }
        // A source of one colour: pixels whose four texels all lie inside it
        // take that colour, and they form one run of the row (the source
        // point moves steadily along it), so only the pixels before and after
        // the run are sampled.
        const auto within = [&](int tx) {
            const QPointF f = place(tx);
            return f.x() >= 0.0 && f.x() < sw - 1 && f.y() >= 0.0 && f.y() < sh - 1;
        };
        int left = first;
        for (; left <= last && !within(left); ++left)
            sample(left);
        if (left > last)
            continue;
        int right = last;
        for (; right > left && !within(right); --right)
            sample(right);
        std::fill(line + (left - firstColumn), line + (right - firstColumn + 1), Pixel::Store(uniformValue));
    }
}

} // namespace

void TurnImage(const QImage& source, double angle, QImage& target)
{
    TurnImagePart(source, angle, target.size(), QPoint(0, 0), target);
}

bool IsOneColour(const QImage& image)
{
    if (image.isNull() || (image.depth() != 8 && image.depth() != 32))
        return false;
    const qsizetype bytes = qsizetype(image.width()) * (image.depth() / 8);
    const uchar* first = image.constScanLine(0);
    for (int y = 0; y < image.height(); ++y) {
        const uchar* line = image.constScanLine(y);
        if (image.depth() == 8) {
            if (std::any_of(line, line + bytes, [v = first[0]](uchar p) { return p != v; }))
                return false;
        } else {
            const QRgb* pixels = reinterpret_cast<const QRgb*>(line);
            const QRgb v = reinterpret_cast<const QRgb*>(first)[0];
            if (std::any_of(pixels, pixels + image.width(), [v](QRgb p) { return p != v; }))
                return false;
        }
    }
    return true;
}

void TurnImagePart(
    const QImage& source, double angle, QSize whole, QPoint at, QImage& target, std::optional<bool> oneColour)
{
    if (target.isNull())
        return;
    const bool grey = target.format() == QImage::Format_Grayscale8;
    if (grey)
        target.fill(255);
    else
        target.fill(QColor(255, 255, 255));
    // A part that reaches outside the whole picture is not one of its parts.
    if (source.isNull() || !std::isfinite(angle) || !QRect(QPoint(0, 0), whole).contains(QRect(at, target.size())))
        return;
    const QImage src = source.format() == target.format()
        ? source
        : source.convertToFormat(grey ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
    const bool uniform = oneColour ? *oneColour : IsOneColour(src);
    if (grey)
        TurnPixels<GreyPixel>(src, angle, whole, at, target, uniform);
    else
        TurnPixels<RgbPixel>(src, angle, whole, at, target, uniform);
}

} // namespace vy::RasterShapes
