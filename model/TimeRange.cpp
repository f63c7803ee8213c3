#include "model/TimeRange.h"

#include "platform/RealToInt.h"

namespace vy {

TimeRange::TimeRange(int32_t startFrame, int32_t frameCount)
    : mStartFrame(startFrame)
    , mFrameCount(frameCount)
{ }

int32_t TimeRange::GetEndTime() const
{
    return ClampToInt(int64_t(mStartFrame) + int64_t(mFrameCount));
}

} // namespace vy
