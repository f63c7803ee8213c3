/*
 * Stores the given start frame and frame count unchanged.
 */
#include "model/TimeRange.h"

namespace vy {

TimeRange::TimeRange(int32_t startFrame, int32_t frameCount)
    : mStartFrame(startFrame)
    , mFrameCount(frameCount)
{ }

} // namespace vy
