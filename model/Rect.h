#pragma once

#include <cstdint>

namespace vy {

// A pixel rectangle as the timeline hands it to the layers. Note the
// constructor's argument order (left before top) differs from the fields'.
class Rect
{
public:
    int32_t top = 0;
    int32_t left = 0;
    int32_t width = 0;
    int32_t height = 0;

    Rect() = default;
    Rect(int32_t left, int32_t top, int32_t width, int32_t height);

    int32_t bottom() const { return top + height; }
    int32_t right() const { return left + width; }

    Rect Clone() const { return *this; }
};

} // namespace vy
