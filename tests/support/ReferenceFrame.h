#pragma once

#include "model/TripDrawing.h"
#include "platform/Picture.h"

#include <QImage>
#include <QSize>

// The plain way to draw a trip's overlay over a frame, against which the
// frame composer's steps are checked: one overlay picture as large as every
// screen the route touches, each shape pasted into it whole, then laid over
// the frame tile by tile, along the axes on which the map wraps. The composer
// draws only the parts that show and never makes the overlay; its pixels
// must be these.
namespace vy::test {

// The overlay: a picture with a mask (white: nothing shows), with the place
// of frame pixel (0, 0) inside it.
class ReferenceOverlay
{
public:
    PicturePtr mImage;
    int mOriginX = 0;
    int mOriginY = 0;
    // The axes on which the backdrop wraps. Along one that does not, only
    // the frame's own tiles (the origin's column or row) are laid: what lies
    // beyond that edge of the frame is not drawn.
    bool mWrapsX = true;
    bool mWrapsY = true;

    // Picture and mask all white: nothing shows.
    void MakePristine();
    // Replaces colour and mask under the picture's rectangle at (x, y) of
    // mImage (no blending); the picture keeps its mask.
    void CopyImage(const Picture& picture, int x, int y);
    // The same, leaving the picture's own mask all black.
    void CopyImageDestroyOriginal(Picture& picture, int x, int y);
    // Lays the surface-sized tiles of the overlay (every one on a map that
    // wraps both ways) over the surface at (0, 0), column by column, through
    // the mask. Nothing happens for a null surface or an overlay smaller than
    // the surface.
    void DrawOnBackground(QImage* surface);
};

// The trail mask from the leg's first point to (x, y), turned to the leg's
// direction, in a grey image of sizeModel (or just large enough when empty).
// Null when the trail is shorter or narrower than one pixel.
QImage PrepareTrailMask(
    const TripDrawing::LegEnds& leg, const TripDrawing::TrailStyle& style, int x, int y, QSize sizeModel = QSize());
// The whole trail picture from the leg's first point to (x, y), turned to the
// leg's direction, with its fade mask: drawn into canvas (painted over whole),
// or into a new picture just large enough when canvas is null. Nullptr when
// the trail is shorter or narrower than one pixel.
PicturePtr MakeTrailPicture(
    const TripDrawing::LegEnds& leg, const TripDrawing::TrailStyle& style, int x, int y, PicturePtr canvas);
// Pastes the whole trail picture into the overlay, centred on the midpoint
// between the leg's first point and (x, y).
void DrawTrail(ReferenceOverlay& overlay, const TripDrawing::LegEnds& leg, const TripDrawing::TrailStyle& style, int x,
    int y, const PicturePtr& canvas);

} // namespace vy::test
