#pragma once

#include <QPointF>
#include <QRect>
#include <QRgb>
#include <QSize>
#include <optional>
#include <vector>

class QImage;

namespace vy {

// The few shapes a frame is made of, drawn straight into 32-bit colour or
// 8-bit grey images, row by row over only the pixels the shape touches.
//
// QPainter (Qt 6.4) hands every shape that spans more than about a hundred
// rows, and every turned image, to a thread pool; at dozens of such calls per
// frame the hand-overs cost more than the drawing. These draw on the calling
// thread, give the same result on every machine, and report the box they
// touched so the overlay can work on that box alone.
namespace RasterShapes {

// How a shape meets the image: Smooth blends its edge by coverage (masks);
// Solid sets every pixel the shape touches at all (colour laid under a smooth
// mask, so the mask alone shapes the edge).
enum class Edge { Smooth, Solid };

// Shapes are placed in their own pixel space; the image holds the part of it
// whose top left pixel is origin, and only that part is drawn. A pixel gets
// the same value whatever part of the space an image holds.

// A straight band of the width from a to b with square-cut ends, grown at
// both ends by extend. Returns the box of pixels touched (may be empty), in
// the shapes' space.
QRect FillLine(
    QImage& image, QPointF a, QPointF b, double width, double extend, QRgb value, Edge edge, QPoint origin = {});

// A filled circle of the radius centred on c.
QRect FillDisc(QImage& image, QPointF c, double radius, QRgb value, Edge edge, QPoint origin = {});

// Boxes that hold every pixel the shape can touch, in the shapes' space:
// one box for a band of rows at a time, so a slanted line is not boxed
// whole. Empty for a shape that draws nothing.
std::vector<QRect> LineBounds(QPointF a, QPointF b, double width, double extend);
QRect DiscBounds(QPointF c, double radius);

// Paints target white, then draws source turned by angle (radians, clockwise
// on the screen) about its centre, with that centre at target's pixel
// (int(width / 2.0), int(height / 2.0)). Bilinear sampling; outside the
// source counts as white, so edges fade into the white around them. Source
// and target are both Format_RGB32 or both Format_Grayscale8.
void TurnImage(const QImage& source, double angle, QImage& target);
// The same turn into a picture of size whole, of which target holds only
// the part whose top left pixel is at: each of its pixels is the one the
// whole picture has there, and the rest is never worked on. oneColour:
// whether every pixel of the source is the same (IsOneColour), when the
// caller knows, so a source turned part by part is looked through once.
void TurnImagePart(const QImage& source, double angle, QSize whole, QPoint at, QImage& target,
    std::optional<bool> oneColour = std::nullopt);
// Whether every pixel of an 8-bit or 32-bit image is the same: turning
// such a picture fills the runs inside it at once.
bool IsOneColour(const QImage& image);

// The x range of the convex polygon of n corners inside the horizontal strip
// y0 .. y1; false when the polygon does not reach into it.
bool StripRange(const QPointF* poly, int n, double y0, double y1, double& minX, double& maxX);

} // namespace RasterShapes
} // namespace vy
