#pragma once

#include "platform/Picture.h"

#include <QSize>

namespace vy {

// Fitting a picture of any size into the backdrop, which always has the frame
// size of the current video format. Zoom fills the frame and crops the
// overflow; letter box shows more of the picture and leaves black bands.

// The size the picture is scaled to, aspect ratio kept, before it is centred.
// The side to match is chosen by the pixel differences, not by the scale
// factors: zoom matches the width when the frame grows more across than down,
// letter box when it grows less; equal growth matches the height in both
// modes. The other side is the matched one times the ratio, truncated.
// An empty size for a picture without pixels.
QSize FitSizeForDestination(
    int sourceWidth, int sourceHeight, int destinationWidth, int destinationHeight, bool letterBox);

// The source scaled to FitSizeForDestination. nullptr when the picture would
// be absurdly large (an extreme aspect ratio) or cannot be allocated.
PicturePtr ResizeSourceForDestination(const Picture& destination, const Picture& source, bool letterBox);

// Fills the destination black, then copies the source unscaled with its centre
// on the destination's centre: an overflow is cut off half on each side, a
// shortfall leaves a black band on each side.
void CenterSourceOnDestination(Picture& destination, const Picture& source);

// Resize then centre, in place: the backdrop keeps its size and identity.
// False (backdrop unchanged) when the scaled picture is refused.
bool AddStillFrame(Picture& backdrop, const Picture& picture, bool letterBox);

// The largest scaled picture ResizeSourceForDestination makes, in pixels.
constexpr int64_t kMaxFittedPixels = int64_t(8192) * 8192;

} // namespace vy
