/*
 * Converts a view coordinate to frame pixels; a view size of zero or less returns it unchanged.
 */
#include "movie/ViewMapping.h"

#include "platform/RealToInt.h"

#include <cstdint>

namespace vy {

int ViewToFrame(int v, int frameSize, int viewSize)
{
    if (viewSize <= 0)
        return v;
    return RealToInt(double(int64_t(v) * int64_t(frameSize)) / double(viewSize));
}

} // namespace vy
