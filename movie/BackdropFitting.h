#pragma once

#include "platform/Picture.h"

#include <QPoint>
#include <QSize>
#include <QTransform>
#include <memory>
#include <vector>

namespace vy {

class Point;

// Fitting a picture of any size into the backdrop, which always has the frame
// size of the current video format, and refitting the backdrop when the format
// changes, with the route moved along. Zoom always fills the frame and cuts
// the overflow off equally on both sides; letter box always shows the whole
// picture and leaves equal black bands on both sides. No widgets: the preview
// canvas keeps the fit choice and shows what these make.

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

// AddStillFrame for a picture the user chose: false, after a message naming
// the size it would have to be scaled to, when it cannot be fitted.
bool FitIntoBackdrop(Picture& backdrop, const Picture& picture, bool letterBox);

// A new black backdrop of that frame size holding the built-in map that suits
// the width (zoomed to fill the frame) when builtInMap is set, else the
// current backdrop, the user's map, refitted in the fit mode (left black,
// after a message, when it cannot be fitted). nullptr, after a message, when
// no picture of that size can be had.
PicturePtr BackdropForFrame(int width, int height, bool builtInMap, const Picture* current, bool letterBox);

// What a change of frame size does to the backdrop and the route.
struct BackdropRefit
{
    // The new backdrop, of the new frame size; nullptr when none can be had.
    PicturePtr backdrop;
    // Where each place of the map goes from the old frame to the new one.
    QTransform oldToNew;
    // The route points follow their places (not at the first format).
    bool movesPoints = false;
};

// The refit from the old frame (an empty size for the first format) to the
// new one: the backdrop BackdropForFrame makes, and where the map's places go.
// The two built-in maps show different areas of one projection, which
// carries a place from one to the other; the user's map is refitted from the
// frame it had, after a warning, as each refit loses a little.
BackdropRefit RefitBackdrop(const Picture* current, QSize oldFrame, QSize newFrame, bool builtInMap, bool letterBox);

// Moves each point to where the transform takes its place of the map.
void MovePointsWithMap(const std::vector<std::shared_ptr<Point>>& points, const QTransform& oldToNew);

} // namespace vy
