#pragma once

#include "platform/Picture.h"

namespace vy {

// Copies of a picture that leave the source as it was.
namespace PictureExtensions {

// Same pixels and the same mask (a source without a mask gets its all-black
// mask made first, and the copy carries it too).
PicturePtr Clone(Picture& source);

} // namespace PictureExtensions
} // namespace vy
