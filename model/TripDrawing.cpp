#include "model/TripDrawing.h"

#include "model/GraphicsExtensions.h"
#include "model/PreviewHost.h"
#include "model/RasterShapes.h"
#include "platform/RealToInt.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace vy::TripDrawing {

const double kCanvasPi = std::bit_cast<double>(uint64_t(0x400921FB54442D24));

namespace {

// Trail lines end square at the points (in their masks): consecutive legs then
// meet without a second layer of see-through trail at every joint, and a way
// point that is switched off leaves no dot behind.
//
// Colour is painted this much wider (and longer) than the mask, without
// smoothing, so the smoothed edges of the mask fade the trail colour itself
// instead of a colour washed toward the overlay's white.
constexpr double kColourBleed = 2.0;

QColor Grey(int level)
{
    level = std::clamp(level, 0, 255);
    return QColor(level, level, level);
}

} // namespace

double CalculateDistance(double x1, double x2, double y1, double y2)
{
    return std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
}

double CalculateAngle(const LegEnds& leg, int x, int y)
{
    return std::atan2(double(y) - double(leg.y1), double(x) - double(leg.x1));
}

QSize HoldRotationSize(int w, int h, double angle)
{
    double W = std::ceil(std::abs(std::cos(angle) * double(w)) + std::abs(std::sin(kCanvasPi - angle) * double(h)));
    double H = std::ceil(std::abs(std::sin(angle) * double(w)) + std::abs(std::cos(kCanvasPi - angle) * double(h)));
    W = std::max(W, 1.0); // NaN (an angle from a broken file) stays NaN and becomes 0 below
    H = std::max(H, 1.0);
    return QSize(RealToInt(W), RealToInt(H));
}

void RotateInto(const QImage& source, double angle, QImage& target)
{
    RasterShapes::TurnImage(source, angle, target);
}

PicturePtr RotateImage(const Picture& picture, double angle, PicturePtr target)
{
    if (!target) {
        // The turn paints every pixel of it.
        const QSize size = HoldRotationSize(picture.Width(), picture.Height(), angle);
        target = Picture::CreateUnfilled(size.width(), size.height());
    }
    if (!target)
        return nullptr;
    // Only the pixels turn: the colour image carries no mask of its own.
    RotateInto(picture.Image(), angle, target->Image());
    return target;
}

QImage RotateMask(const QImage& mask, double angle, QSize targetSize)
{
    if (mask.isNull())
        return QImage();
    if (targetSize.isEmpty())
        targetSize = HoldRotationSize(mask.width(), mask.height(), angle);
    if (!Picture::SizeIsSane(targetSize.width(), targetSize.height()))
        return QImage();
    QImage target(targetSize, QImage::Format_Grayscale8);
    if (target.isNull())
        return QImage();
    const QImage grey
        = mask.format() == QImage::Format_Grayscale8 ? mask : mask.convertToFormat(QImage::Format_Grayscale8);
    RotateInto(grey, angle, target);
    return target;
}

int TrailMaskGrey(int opacity)
{
    return std::clamp(RealToInt((1.0 - double(opacity) * 0.01) * 255.0), 0, 255);
}

int LineMaskGrey(int opacity)
{
    return std::clamp(RealToInt((100.0 - double(opacity)) * 2.55), 0, 255);
}

QImage StraightTrailMask(int length, int width, int opacity, int fadeLength)
{
    if (length < 1 || width < 1 || !Picture::SizeIsSane(length, width))
        return QImage();
    QImage mask(length, width, QImage::Format_Grayscale8);
    if (mask.isNull())
        return mask;
    mask.fill(255);
    const QColor grey = Grey(TrailMaskGrey(opacity));
    if (fadeLength == -1)
        mask.fill(grey.red());
    else
        GraphicsExtensions::GradientFillRect(mask, grey, mask.width() - fadeLength, 0, fadeLength, mask.height());
    return mask;
}

namespace {

// The corners, in order round it, of the rectangle of canvas pixels that can
// show the trail (see TrailShownPart); false when nothing shows.
bool ShownCorners(const LegEnds& leg, const TrailStyle& style, int x, int y, QSize canvas, QPointF (&corners)[4])
{
    const int length = RealToInt(CalculateDistance(leg.x1, x, leg.y1, y));
    const int width = style.legWidth;
    if (width < 1 || length < 1 || canvas.isEmpty())
        return false;
    // The straight mask is white left of its fade (StraightTrailMask), whose
    // first grey step starts at length - fadeLength or after it; a column
    // more is room for its rounding.
    const int64_t firstShown
        = style.fadeLength == -1 ? 0 : std::max<int64_t>(0, int64_t(length) - style.fadeLength - 1);
    if (firstShown >= length)
        return false;
    // The turn (RasterShapes::TurnImage) gives a canvas pixel a shown texel
    // only when its centre, turned back, lands within half a pixel of the
    // shown columns: the canvas pixels of that rectangle turned forward.
    const double angle = CalculateAngle(leg, leg.x2, leg.y2);
    const double c = std::cos(angle), s = std::sin(angle);
    const double tcx = RealToInt(double(canvas.width()) / 2.0);
    const double tcy = RealToInt(double(canvas.height()) / 2.0);
    const double u0 = double(firstShown) - 0.5, u1 = double(length) + 0.5;
    const double v0 = -0.5, v1 = double(width) + 0.5;
    const QPointF straight[4] = { { u0, v0 }, { u1, v0 }, { u1, v1 }, { u0, v1 } };
    for (int i = 0; i < 4; ++i) {
        const double du = straight[i].x() - double(length) / 2.0, dv = straight[i].y() - double(width) / 2.0;
        corners[i] = QPointF(c * du - s * dv + tcx - 0.5, s * du + c * dv + tcy - 0.5);
    }
    return true;
}

// The canvas pixels within the box of those corners.
QRect ShownBox(const QPointF (&corners)[4], QSize canvas)
{
    double minX = INFINITY, maxX = -INFINITY, minY = INFINITY, maxY = -INFINITY;
    for (const QPointF& p : corners) {
        minX = std::min(minX, p.x());
        maxX = std::max(maxX, p.x());
        minY = std::min(minY, p.y());
        maxY = std::max(maxY, p.y());
    }
    // Two pixels more on every side for rounding.
    const QRect whole(QPoint(0, 0), canvas);
    const QRect box = GraphicsExtensions::ClampedBox(int64_t(std::floor(minX)) - 2, int64_t(std::floor(minY)) - 2,
        int64_t(std::ceil(maxX)) + 2, int64_t(std::ceil(maxY)) + 2);
    return box.intersected(whole);
}

} // namespace

QRect TrailShownPart(const LegEnds& leg, const TrailStyle& style, int x, int y, QSize canvas)
{
    QPointF corners[4];
    return ShownCorners(leg, style, x, y, canvas, corners) ? ShownBox(corners, canvas) : QRect();
}

std::vector<QRect> TrailShownParts(const LegEnds& leg, const TrailStyle& style, int x, int y, QSize canvas)
{
    QPointF corners[4];
    if (!ShownCorners(leg, style, x, y, canvas, corners))
        return {};
    const QRect box = ShownBox(corners, canvas);
    if (box.isEmpty())
        return {};
    // Bands of rows, fewer for long trails, so the list of boxes stays short.
    const int band = std::max(64, box.height() / 64 + 1);
    std::vector<QRect> parts;
    int64_t area = 0;
    for (int top = box.top(); top <= box.bottom(); top += band) {
        const int bottom = std::min(box.bottom(), top + band - 1);
        // With the box's two pixels more on every side for rounding.
        double minX = 0.0, maxX = 0.0;
        if (!RasterShapes::StripRange(corners, 4, double(top) - 2.0, double(bottom) + 2.0, minX, maxX))
            continue;
        const QRect part
            = GraphicsExtensions::ClampedBox(int64_t(std::floor(minX)) - 2, top, int64_t(std::ceil(maxX)) + 2, bottom)
                  .intersected(box);
        if (!part.isEmpty()) {
            parts.push_back(part);
            area += int64_t(part.width()) * part.height();
        }
    }
    // A short trail, or one along a row or column, fills most of its box:
    // one part costs less to make and to lay than several.
    if (area * 2 > int64_t(box.width()) * box.height())
        return { box };
    return parts;
}

std::vector<PicturePtr> MakeTrailParts(
    const LegEnds& leg, const TrailStyle& style, int x, int y, QSize canvas, const std::vector<QRect>& parts)
{
    std::vector<PicturePtr> made(parts.size());
    const int length = RealToInt(CalculateDistance(leg.x1, x, leg.y1, y));
    const int width = style.legWidth;
    if (width < 1 || length < 1 || parts.empty())
        return made;
    const double angle = CalculateAngle(leg, leg.x2, leg.y2);
    // The straight trail and its mask, each turned part by part.
    const PicturePtr straight = Picture::Create(length, width, QColor::fromRgb(style.color));
    const QImage straightMask = StraightTrailMask(length, width, style.opacity, style.fadeLength);
    if (!straight || straightMask.isNull())
        return made;
    // Looked through once for all the parts.
    const bool maskOfOneGrey = RasterShapes::IsOneColour(straightMask);
    const QRect whole(QPoint(0, 0), canvas);
    for (size_t i = 0; i < parts.size(); ++i) {
        const QRect& part = parts[i];
        if (part.isEmpty() || !whole.contains(part))
            continue;
        const PicturePtr turned = Picture::CreateUnfilled(part.width(), part.height());
        if (!turned)
            continue;
        QImage mask(part.size(), QImage::Format_Grayscale8);
        if (mask.isNull())
            continue;
        RasterShapes::TurnImagePart(straight->Image(), angle, canvas, part.topLeft(), turned->Image(), true);
        RasterShapes::TurnImagePart(straightMask, angle, canvas, part.topLeft(), mask, maskOfOneGrey);
        turned->SetMask(mask);
        made[i] = turned;
    }
    return made;
}

namespace {

// The overlay pixel at which a picture of that size starts, with its centre on
// centre (frame or preview pixels): int() of where it starts on the frame,
// moved by the overlay's origin, a whole number of pixels. An int() of the
// overlay position would round a start beyond the overlay's corner toward
// that corner, the other way, and the corner moves with the screens of the
// route's points: the picture would land a pixel apart on the frame as the
// overlay reaches further or less far.
int StartOf(int origin, double centre, int size)
{
    return ClampToInt(int64_t(origin) + RealToInt(centre - double(size) / 2.0));
}

// Where a turned trail picture of that size goes: its centre on the midpoint
// between the leg's first point and the vehicle.
QPoint TrailPlace(QPoint origin, const LegEnds& leg, int x, int y, QSize turned)
{
    return QPoint(StartOf(origin.x(), double(leg.x1) + double(int64_t(x) - leg.x1) / 2.0, turned.width()),
        StartOf(origin.y(), double(leg.y1) + double(int64_t(y) - leg.y1) / 2.0, turned.height()));
}

QPoint IconPlace(QPoint origin, QSize turned, int x, int y)
{
    return QPoint(StartOf(origin.x(), double(x), turned.width()), StartOf(origin.y(), double(y), turned.height()));
}

} // namespace

void AddTrail(
    OverlayOp::Shapes& pass, QPoint origin, const LegEnds& leg, const TrailStyle& style, int x, int y, QSize canvas)
{
    const int length = RealToInt(CalculateDistance(leg.x1, x, leg.y1, y));
    const int width = style.legWidth;
    if (width < 1 || length < 1)
        return;
    const QSize size = canvas.isEmpty() ? HoldRotationSize(length, width, CalculateAngle(leg, leg.x2, leg.y2)) : canvas;
    if (!Picture::SizeIsSane(size.width(), size.height()))
        return;
    // A long trail's picture is mostly white mask, and most of it may lie
    // screens away: making it whole for every frame would cost more than all
    // the rest of the frame.
    std::vector<QRect> shown = TrailShownParts(leg, style, x, y, size);
    if (shown.empty())
        return;
    const QPoint place = TrailPlace(origin, leg, x, y, size);
    const QByteArray key = FrameOp::KeyWriter('t')
                               .Add(leg.x1)
                               .Add(leg.y1)
                               .Add(leg.x2)
                               .Add(leg.y2)
                               .Add(unsigned(style.color))
                               .Add(style.opacity)
                               .Add(style.legWidth)
                               .Add(style.fadeLength)
                               .Add(x)
                               .Add(y)
                               .Add(size.width())
                               .Add(size.height())
                               .Take();
    pass.AddPaste(size, place, key, std::move(shown), [leg, style, x, y, size](const std::vector<QRect>& parts) {
        return MakeTrailParts(leg, style, x, y, size, parts);
    });
}

void AddTrailNoFade(
    OverlayOp::Shapes& pass, QPoint origin, const LegEnds& leg, const TrailStyle& style, int x, int y, double lineWidth)
{
    if (!(lineWidth > 0.0))
        return;
    const QPointF from(double(origin.x()) + leg.x1, double(origin.y()) + leg.y1);
    const QPointF to(double(origin.x()) + x, double(origin.y()) + y);
    const int grey = LineMaskGrey(style.opacity);
    pass.AddBand(from, to, lineWidth, kColourBleed, style.color, qRgb(grey, grey, grey));
}

void AddWayPoint(OverlayOp::Shapes& pass, QPoint origin, int px, int py, QRgb color, double diameter)
{
    if (!(diameter > 0.0))
        return;
    const QPointF centre(double(origin.x()) + px, double(origin.y()) + py);
    const double r = diameter / 2.0;
    // A way point shows fully, whatever the trail's opacity.
    pass.AddDot(centre, r, kColourBleed, color, qRgb(0, 0, 0));
}

void AddIcon(OverlayOp::Shapes& pass, QPoint origin, const PicturePtr& turnedIcon, int x, int y)
{
    if (turnedIcon)
        pass.AddPaste(turnedIcon, IconPlace(origin, turnedIcon->Image().size(), x, y));
}

PicturePtr TurnIcon(const Picture& image, double angle)
{
    PicturePtr turned = RotateImage(image, angle, nullptr);
    if (!turned)
        return nullptr;
    QImage mask = image.MaskOrNull();
    if (mask.isNull()) {
        mask = QImage(image.Image().size(), QImage::Format_Grayscale8);
        mask.fill(0); // no mask: the whole picture shows
    } else if (mask.size() != image.Image().size()) {
        mask = mask.scaled(image.Image().size());
    }
    QImage turnedMask = RotateMask(mask, angle, turned->Image().size());
    if (turnedMask.isNull())
        return nullptr;
    turned->SetMask(turnedMask);
    return turned;
}

bool OverlayFits(int64_t width, int64_t height)
{
    // The size of the largest picture the program makes, which the overlay
    // once was.
    constexpr int64_t kMaxOverlayPixels = int64_t(16384) * 16384;
    return width > 0 && height > 0 && width <= INT32_MAX && height <= INT32_MAX && width * height <= kMaxOverlayPixels;
}

QRect LaidTiles(QSize overlay, QPoint origin, QSize tile, bool wrapsX, bool wrapsY)
{
    QRect laid(QPoint(0, 0), overlay);
    if (!wrapsX) {
        laid.setLeft(origin.x());
        laid.setWidth(tile.width());
    }
    if (!wrapsY) {
        laid.setTop(origin.y());
        laid.setHeight(tile.height());
    }
    return laid;
}

OverlayLayout ComputeOverlayLayout(const std::vector<QPoint>& points, const PreviewHost& host)
{
    int minX = 0, maxX = 0, minY = 0, maxY = 0; // the frame's own tile always counts
    for (const QPoint& pt : points) {
        const QPoint tile = host.GetWrappedScreenForPoint(pt.x(), pt.y());
        maxX = std::max(maxX, tile.x());
        maxY = std::max(maxY, tile.y());
        minX = std::min(minX, tile.x());
        minY = std::min(minY, tile.y());
    }
    const int64_t ax = std::abs(int64_t(minX));
    const int64_t ay = std::abs(int64_t(minY));
    OverlayLayout layout;
    layout.width = ClampToInt(int64_t(host.mTargetWidth) * (ax + maxX + 1));
    layout.height = ClampToInt(int64_t(host.mTargetHeight) * (ay + maxY + 1));
    layout.originX = ClampToInt(int64_t(host.mTargetWidth) * ax);
    layout.originY = ClampToInt(int64_t(host.mTargetHeight) * ay);
    return layout;
}

} // namespace vy::TripDrawing
