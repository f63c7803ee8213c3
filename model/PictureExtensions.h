#pragma once

#include "platform/Picture.h"

namespace vy {

// Copies of a picture that leave the source as it was.
namespace PictureExtensions {

// Same pixels and the same mask (a source without a mask gets its all-black
// mask made first, and the copy carries it too).
PicturePtr Clone(Picture& source);

// Same pixels, no mask: the copy draws fully opaque.
PicturePtr CloneImageOnly(const Picture& source);

} // namespace PictureExtensions
} // namespace vy
