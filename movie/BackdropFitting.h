#pragma once

#include "platform/Picture.h"

#include <QPoint>
#include <QSize>
#include <QTransform>

namespace vy {

// Fitting a picture of any size into the backdrop, which always has the frame
// size of the current video format. Zoom always fills the frame and cuts the
// overflow off equally on both sides; letter box always shows the whole
// picture and leaves equal black bands on both sides.

// The size the picture is scaled to, aspect ratio kept, before it is centred:
// scaled by the larger of the two scale factors (frame / picture, across and
// down) to zoom, by the smaller one to letter-box. The side of that factor
// matches the frame exactly (the height when both factors are equal); the
// other side is the picture's scaled by the same factor, truncated.
// An empty size for a picture without pixels.
QSize FitSizeForDestination(
    int sourceWidth, int sourceHeight, int destinationWidth, int destinationHeight, bool letterBox);

// Where a fitted picture lands in the frame: a position in the picture, in
// pixel edges (the centre of pixel x is x + 0.5), maps to the same place of
// the picture in the frame. Identity for a picture without pixels.
QTransform FitPlacementForDestination(
    int sourceWidth, int sourceHeight, int destinationWidth, int destinationHeight, bool letterBox);

// The source scaled to FitSizeForDestination. nullptr when the picture would
// be absurdly large (an extreme aspect ratio) or cannot be allocated.
PicturePtr ResizeSourceForDestination(const Picture& destination, const Picture& source, bool letterBox);

// Fills the destination black, then copies the source unscaled with its centre
// on the destination's centre: an overflow is cut off half on each side, a
// shortfall leaves a black band on each side.
void CenterSourceOnDestination(Picture& destination, const Picture& source);

// A frame position carried to where the transform puts the same place of the
// map: the pixel's centre is mapped and rounded to the nearest pixel.
QPoint MoveWithMap(const QTransform& oldToNew, int x, int y);

// Resize then centre, in place: the backdrop keeps its size and identity.
// False (backdrop unchanged) when the scaled picture is refused.
bool AddStillFrame(Picture& backdrop, const Picture& picture, bool letterBox);

// The largest scaled picture ResizeSourceForDestination makes, in pixels.
constexpr int64_t kMaxFittedPixels = int64_t(8192) * 8192;

} // namespace vy
