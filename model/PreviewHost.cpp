/*
 * Converts frame pixels to preview pixels and to frame-sized screen tiles, and centres one picture
 * on another.
 */
#include "model/PreviewHost.h"

#include "platform/Picture.h"
#include "platform/RealToInt.h"

#include <QPainter>

namespace vy {

int PreviewHost::GetAdjustedNumForView(int n) const
{
    // With no frame width, lengths pass through unscaled.
    if (mTargetWidth <= 0)
        return n;
    // 64-bit product so large frames times large views cannot overflow.
    const double product = double(int64_t(n) * int64_t(ViewWidth()));
    // Example: n 360, view width 360 and frame width 720 give 180.
    return RealToInt(product / double(mTargetWidth));
}

void PreviewHost::AdjustPointXYForView(int& x, int& y) const
{
    x = GetAdjustedNumForView(x);
    y = GetAdjustedNumForView(y);
}

void PreviewHost::GetScreenNumForPoint(int& sx, int& sy, int pointX, int pointY) const
{
    // Example: pointX 1500 with width 720 gives 2; pointX -100 truncates to 0, and the step below
    // makes it -1.
    sx = mTargetWidth > 0 ? RealToInt(double(pointX) / double(mTargetWidth)) : 0;
    sy = mTargetHeight > 0 ? RealToInt(double(pointY) / double(mTargetHeight)) : 0;
    if (pointX < 0)
        sx -= 1;
    if (pointY < 0)
        sy -= 1;
}

QPoint PreviewHost::GetWrappedScreenForPoint(int pointX, int pointY) const
{
    int sx = 0;
    int sy = 0;
    GetScreenNumForPoint(sx, sy, pointX, pointY);
    return QPoint(mBackdropWrapsX ? sx : 0, mBackdropWrapsY ? sy : 0);
}

void PreviewHost::CenterSourceOnDestination(Picture& destination, const Picture& source)
{
    QImage& target = destination.Image();
    // When either image is null, nothing is drawn, not even the black fill.
    if (target.isNull() || source.Image().isNull())
        return;
    // Example: a destination 720 wide and a source 800 wide give offsetX -40.
    const int offsetX = RealToInt((double(destination.Width()) - double(source.Width())) / 2.0);
    const int offsetY = RealToInt((double(destination.Height()) - double(source.Height())) / 2.0);
    QPainter g(&target);
    g.fillRect(target.rect(), Qt::black);
    // A negative offset starts that many columns (rows) into the source.
    g.drawImage(QPoint(offsetX, offsetY), source.ToArgb());
}

} // namespace vy
