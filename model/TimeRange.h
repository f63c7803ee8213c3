#pragma once

#include <cstdint>

namespace vy {

// A range of frames on the movie's frame axis: the timeline's visible frames.
class TimeRange
{
public:
    // -1 and -1: no range.
    int32_t mStartFrame = -1;
    int32_t mFrameCount = -1;

    TimeRange Clone() const { return *this; }
};

} // namespace vy
