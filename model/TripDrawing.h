#pragma once

#include "model/OverlayOp.h"
#include "platform/Picture.h"

#include <QImage>
#include <QPoint>
#include <QSize>
#include <memory>
#include <vector>

namespace vy {

class PreviewHost;

// The picture work behind a trip's frame: turning pictures, the trail and its
// fade mask, way points, the turned vehicle and the overlay's size. Everything
// here takes the leg and the trail settings as arguments, so the movie frames
// (frame pixels, the trip's prepared leg) and the preview (its own preview
// pixels) share the drawing without sharing any state.
namespace TripDrawing {

// Pi as the rotation canvas sizes use it: the double 0x400921FB54442D24, a
// little above the nearest double to pi. Sin(pi - a) is then not exactly 0 at
// a = 0, which widens some canvases by one pixel; stored projects' movies
// were made with these sizes.
extern const double kCanvasPi;

// First and last point of a leg.
struct LegEnds
{
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
};

struct TrailStyle
{
    QRgb color = 0;
    int opacity = 100; // percent, 100 opaque
    int legWidth = 10; // frame pixels
    int fadeLength = -1; // frame pixels; -1 never fades
};

// Straight distance; the arguments come in the order x1, x2, y1, y2.
double CalculateDistance(double x1, double x2, double y1, double y2);
// Direction from the leg's first point to (x, y): atan2 in frame coordinates
// (y down), so a positive angle turns clockwise on the screen.
double CalculateAngle(const LegEnds& leg, int x, int y);

// Size of the canvas just large enough for a w x h picture turned by angle.
QSize HoldRotationSize(int w, int h, double angle);

// Paints target white, then draws source turned by angle about its centre
// with that centre on target's middle pixel. Source and target are both
// 32-bit colour or both 8-bit grey.
void RotateInto(const QImage& source, double angle, QImage& target);
// The picture's pixels (not its mask) turned into target, or into a new
// picture just large enough when target is null. Returns the picture that
// holds the result; its mask is not touched.
PicturePtr RotateImage(const Picture& picture, double angle, PicturePtr target);
// A mask (grey; white hides) turned the same way into a new grey image of
// targetSize, or of the holding size when targetSize is empty. Outside the
// turned rectangle it is white, so nothing shows there.
QImage RotateMask(const QImage& mask, double angle, QSize targetSize = QSize());

// Mask grey of a trail picture at an opacity: int((1.0 - opacity * 0.01) * 255.0).
int TrailMaskGrey(int opacity);
// Mask grey of a vector trail line: int((100.0 - opacity) * 2.55). The two
// products differ by one level at some opacities; both are kept as they are.
int LineMaskGrey(int opacity);

// The straight (unturned) mask of a trail of that length and width: white,
// with the last fadeLength pixels stepping from white toward the opacity's
// grey; all of it that grey for a trail that never fades.
QImage StraightTrailMask(int length, int width, int opacity, int fadeLength);

// The trail from the leg's first point to (x, y) is a straight picture in the
// trail colour with its straight mask, both turned to the leg's direction
// into a canvas of the given size. TrailShownPart: the box of that canvas
// outside which the trail's mask is white, so nothing of it shows there: only
// the fading end of a long trail shows. Empty when nothing shows.
QRect TrailShownPart(const LegEnds& leg, const TrailStyle& style, int x, int y, QSize canvas);
// That box cut into bands of rows, each only as wide as the shown trail
// reaches in its rows: disjoint boxes, from the top down, outside which
// nothing of the trail shows. A long slanting trail, whose box is mostly
// empty, covers a small share of it; a trail that fills most of its box
// keeps the box whole.
std::vector<QRect> TrailShownParts(const LegEnds& leg, const TrailStyle& style, int x, int y, QSize canvas);
// Parts of that turned trail: in each box, the pixels and mask the whole
// canvas has there, made without making the whole (the straight trail is
// made once for all of them). Nullptr for every part when the trail is
// shorter or narrower than one pixel, and for a box that is not within the
// canvas.
std::vector<PicturePtr> MakeTrailParts(
    const LegEnds& leg, const TrailStyle& style, int x, int y, QSize canvas, const std::vector<QRect>& parts);

// The steps of an overlay pass. Positions are frame (or preview) pixels; the
// overlay's origin, the place of pixel (0, 0) within it, moves them there. A
// picture centred on a place starts at the frame pixel int() makes of its
// corner, moved there, so what lands on the frame is the same however far
// the overlay reaches.
//
// The trail picture pasted centred on the midpoint between the leg's first
// point and (x, y); canvas: the size of the leg's trail canvas, empty for a
// picture just large enough. Only its shown parts (TrailShownParts) are
// made, when the pass is drawn: the trail must be the first shape of its
// pass, as the rest of the picture would hide what lies under it in the
// overlay.
void AddTrail(
    OverlayOp::Shapes& pass, QPoint origin, const LegEnds& leg, const TrailStyle& style, int x, int y, QSize canvas);
// A trail that never fades: a line of lineWidth from the leg's first point to
// (x, y) in the trail colour, seen at the opacity.
void AddTrailNoFade(OverlayOp::Shapes& pass, QPoint origin, const LegEnds& leg, const TrailStyle& style, int x, int y,
    double lineWidth);
// A filled, fully opaque dot of the diameter centred on (px, py).
void AddWayPoint(OverlayOp::Shapes& pass, QPoint origin, int px, int py, QRgb color, double diameter);
// The turned vehicle centred on (x, y).
void AddIcon(OverlayOp::Shapes& pass, QPoint origin, const PicturePtr& turnedIcon, int x, int y);

// The vehicle turned by angle with its mask turned alike (the corners outside
// the turned picture hide). A mask of another size than the picture is
// stretched over it, as the picture is shown everywhere else.
PicturePtr TurnIcon(const Picture& image, double angle);

// Size and origin of an overlay covering the tiles of every point
// (PreviewHost::GetWrappedScreenForPoint: along an axis that does not wrap
// no tile beside the frame's own is laid, see LaidTiles, so a point far off
// there neither widens the overlay nor keeps it from fitting), always
// including the frame itself.
struct OverlayLayout
{
    int width = 0;
    int height = 0;
    int originX = 0;
    int originY = 0;
};
OverlayLayout ComputeOverlayLayout(const std::vector<QPoint>& points, const PreviewHost& host);
// The tiles of an overlay laid over the picture it is drawn for (frame or
// preview; tile: that picture's size, origin: the place of its own tile in
// the overlay): every tile along an axis on which the backdrop wraps, so a
// route beyond one edge continues at the opposite edge, and the picture's own
// tile alone along one on which it does not, where what lies beyond an edge is
// not drawn. In overlay pixels.
QRect LaidTiles(QSize overlay, QPoint origin, QSize tile, bool wrapsX, bool wrapsY);
// Whether trails are drawn over an overlay of that size (pixels of the
// picture it is laid over, frame or preview); a larger one covers that
// picture's own screen alone. No overlay picture is made whatever its size:
// the limit keeps a route that strays far off the map from being drawn over
// thousands of screens.
bool OverlayFits(int64_t width, int64_t height);

// What a trip's prepared drawing state was made from, so a frame can tell
// whether its leg is the prepared one and the vehicle is turned only when its
// leg or picture changes.
struct RenderMemo
{
    bool legPrepared = false;
    int leg = -1;
    LegEnds ends;
    int frames = 0;
    int legWidth = 0;
    bool trailImage = false;

    std::weak_ptr<Picture> iconSource;
    qint64 iconKey = 0;
    qint64 maskKey = 0;
    double iconAngle = 0.0;
};

} // namespace TripDrawing
} // namespace vy
