#include "model/PreviewHost.h"

#include "platform/RealToInt.h"

namespace vy {

int PreviewHost::GetAdjustedNumForView(int n) const
{
    if (mTargetWidth <= 0)
        return n;
    // 64-bit product so large frames times large views cannot overflow.
    const double product = double(int64_t(n) * int64_t(ViewWidth()));
    return RealToInt(product / double(mTargetWidth));
}

void PreviewHost::AdjustPointXYForView(int& x, int& y) const
{
    x = GetAdjustedNumForView(x);
    y = GetAdjustedNumForView(y);
}

void PreviewHost::GetScreenNumForPoint(int& sx, int& sy, int pointX, int pointY) const
{
    sx = mTargetWidth > 0 ? RealToInt(double(pointX) / double(mTargetWidth)) : 0;
    sy = mTargetHeight > 0 ? RealToInt(double(pointY) / double(mTargetHeight)) : 0;
    if (pointX < 0)
        sx -= 1;
    if (pointY < 0)
        sy -= 1;
}

} // namespace vy
