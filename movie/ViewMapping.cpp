#include "movie/ViewMapping.h"

#include "platform/RealToInt.h"

#include <cstdint>

namespace vy {

int FrameToView(int n, int viewWidth, int frameWidth)
{
    if (frameWidth <= 0)
        return n;
    return RealToInt(double(int64_t(n) * int64_t(viewWidth)) / double(frameWidth));
}

int ViewToFrame(int v, int frameSize, int viewSize)
{
    if (viewSize <= 0)
        return v;
    return RealToInt(double(int64_t(v) * int64_t(frameSize)) / double(viewSize));
}

} // namespace vy
