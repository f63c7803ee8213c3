/*
 * Stores left, top, width and height in a Rect unchanged.
 */
#include "model/Rect.h"

namespace vy {

Rect::Rect(int32_t left_, int32_t top_, int32_t width_, int32_t height_)
    : top(top_)
    , left(left_)
    , width(width_)
    , height(height_)
{ }

} // namespace vy
