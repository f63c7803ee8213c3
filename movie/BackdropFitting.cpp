#include "movie/BackdropFitting.h"

#include "model/PreviewHost.h"
#include "platform/RealToInt.h"

#include <QPainter>

#include <cmath>

namespace vy {

QSize FitSizeForDestination(
    int sourceWidth, int sourceHeight, int destinationWidth, int destinationHeight, bool letterBox)
{
    if (sourceWidth <= 0 || sourceHeight <= 0 || destinationWidth <= 0 || destinationHeight <= 0)
        return {};
    // The factors compared exactly: across dW / sW, down dH / sH.
    const int64_t across = int64_t(destinationWidth) * sourceHeight;
    const int64_t down = int64_t(destinationHeight) * sourceWidth;
    const bool matchWidth = letterBox ? across < down : across > down;
    // The other side scaled by the matched side's factor, in whole numbers so
    // an exact fit (1920 x 1080 into 1280 x 720) stays exact.
    if (matchWidth)
        return { destinationWidth, ClampToInt(int64_t(sourceHeight) * destinationWidth / sourceWidth) };
    return { ClampToInt(int64_t(sourceWidth) * destinationHeight / sourceHeight), destinationHeight };
}

namespace {
// The scaled size as ResizeSourceForDestination makes it: a picture of an
// extreme ratio still shows as a one-pixel line.
QSize ScaledSize(int sourceWidth, int sourceHeight, int destinationWidth, int destinationHeight, bool letterBox)
{
    const QSize size = FitSizeForDestination(sourceWidth, sourceHeight, destinationWidth, destinationHeight, letterBox);
    if (!size.isValid())
        return {};
    return { std::max(size.width(), 1), std::max(size.height(), 1) };
}
} // namespace

QTransform FitPlacementForDestination(
    int sourceWidth, int sourceHeight, int destinationWidth, int destinationHeight, bool letterBox)
{
    const QSize size = ScaledSize(sourceWidth, sourceHeight, destinationWidth, destinationHeight, letterBox);
    if (size.isEmpty())
        return {};
    // The scaled picture is centred as CenterSourceOnDestination centres it.
    const int offsetX = RealToInt((double(destinationWidth) - double(size.width())) / 2.0);
    const int offsetY = RealToInt((double(destinationHeight) - double(size.height())) / 2.0);
    return QTransform(double(size.width()) / sourceWidth, 0, 0, double(size.height()) / sourceHeight, offsetX, offsetY);
}

PicturePtr ResizeSourceForDestination(const Picture& destination, const Picture& source, bool letterBox)
{
    const QSize size
        = ScaledSize(source.Width(), source.Height(), destination.Width(), destination.Height(), letterBox);
    if (size.isEmpty())
        return nullptr;
    const int width = size.width();
    const int height = size.height();
    if (int64_t(width) * int64_t(height) > kMaxFittedPixels || !Picture::SizeIsSane(width, height))
        return nullptr;
    if (width == source.Width() && height == source.Height())
        return Picture::FromImage(source.Image().copy());
    const QImage scaled = source.Image().scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return Picture::FromImage(scaled);
}

void CenterSourceOnDestination(Picture& destination, const Picture& source)
{
    PreviewHost::CenterSourceOnDestination(destination, source);
}

QPoint MoveWithMap(const QTransform& oldToNew, int x, int y)
{
    const QPointF moved = oldToNew.map(QPointF(x + 0.5, y + 0.5));
    return { RealToInt(std::floor(moved.x())), RealToInt(std::floor(moved.y())) };
}

bool AddStillFrame(Picture& backdrop, const Picture& picture, bool letterBox)
{
    const PicturePtr resized = ResizeSourceForDestination(backdrop, picture, letterBox);
    if (!resized)
        return false;
    CenterSourceOnDestination(backdrop, *resized);
    return true;
}

} // namespace vy
