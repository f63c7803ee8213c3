#include "movie/BackdropFitting.h"

#include "model/PreviewHost.h"
#include "platform/RealToInt.h"

#include <QPainter>

namespace vy {

QSize FitSizeForDestination(
    int sourceWidth, int sourceHeight, int destinationWidth, int destinationHeight, bool letterBox)
{
    if (sourceWidth <= 0 || sourceHeight <= 0 || destinationWidth <= 0 || destinationHeight <= 0)
        return {};
    const double wide = double(sourceWidth) / double(sourceHeight);
    const double tall = double(sourceHeight) / double(sourceWidth);
    const int64_t dW = int64_t(destinationWidth) - sourceWidth;
    const int64_t dH = int64_t(destinationHeight) - sourceHeight;
    const bool matchWidth = letterBox ? dW < dH : dW > dH;
    if (matchWidth)
        return { destinationWidth, RealToInt(double(destinationWidth) * tall) };
    return { RealToInt(double(destinationHeight) * wide), destinationHeight };
}

PicturePtr ResizeSourceForDestination(const Picture& destination, const Picture& source, bool letterBox)
{
    const QSize size
        = FitSizeForDestination(source.Width(), source.Height(), destination.Width(), destination.Height(), letterBox);
    if (!size.isValid())
        return nullptr;
    // A picture of an extreme ratio still shows as a one-pixel line.
    const int width = std::max(size.width(), 1);
    const int height = std::max(size.height(), 1);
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

bool AddStillFrame(Picture& backdrop, const Picture& picture, bool letterBox)
{
    const PicturePtr resized = ResizeSourceForDestination(backdrop, picture, letterBox);
    if (!resized)
        return false;
    CenterSourceOnDestination(backdrop, *resized);
    return true;
}

} // namespace vy
