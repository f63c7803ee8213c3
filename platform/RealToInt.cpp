/*
 * Converts doubles and 64-bit integers to 32-bit integers, saturating at the limits instead of
 * overflowing.
 */
#include "platform/RealToInt.h"

#include <cmath>
#include <limits>

namespace vy {

int32_t RealToInt(double value) noexcept
{
    if (std::isnan(value))
        return 0;
    constexpr double lo = std::numeric_limits<int32_t>::min();
    constexpr double hi = std::numeric_limits<int32_t>::max();
    // The limit checks come before the cast, which alone would be undefined out of range: 2.9
    // gives 2, -2.9 gives -2, 3e9 gives 2147483647.
    if (value <= lo)
        return std::numeric_limits<int32_t>::min();
    if (value >= hi)
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value); // truncates toward zero
}

int32_t ClampToInt(int64_t value) noexcept
{
    if (value < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    if (value > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);
}

} // namespace vy
