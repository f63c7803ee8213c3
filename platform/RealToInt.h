#pragma once

#include <cstdint>

namespace vy {

// The one real-to-integer rule of the program: truncation toward zero,
// saturating at the 32-bit limits, NaN giving 0. Every int(r) goes through it.
int32_t RealToInt(double value) noexcept;

// Saturating narrowing of a 64-bit intermediate (view mapping, sizes).
int32_t ClampToInt(int64_t value) noexcept;

} // namespace vy
