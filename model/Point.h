#pragma once

#include "model/FrameOp.h"

#include <QPoint>
#include <QSize>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

namespace vy {

class LayerSegment;
class PainterOp;
class PreviewHost;
class TripSegment;
class UberWriteable;
class VYLabel;

// A route point in whole frame pixels with its own map label; held by a trip
// (its route) or by the map key (its title anchor).
class Point : public std::enable_shared_from_this<Point>
{
public:
    // A point of the segment (may be nullptr) at (0, 0), with a fresh label.
    static std::shared_ptr<Point> Create(const std::shared_ptr<LayerSegment>& segment);
    static std::shared_ptr<Point> Create(const std::shared_ptr<LayerSegment>& segment, int x, int y);
    Point(const Point&) = delete;
    Point& operator=(const Point&) = delete;

    // Frame pixels; may lie beyond the frame on a map that wraps.
    int x = 0;
    int y = 0;

    // Farthest a point may lie from the frame's origin on either axis: a
    // hundred screens of the largest frame, and far enough from the integer
    // limits that no sum of a position, an offset and a picture size made
    // while drawing can overflow. Positions read from a file, dragged or
    // rescaled are brought within it.
    static constexpr int kMaxCoordinate = 1 << 20;
    static int ClampCoordinate(int64_t value);
    static int ClampCoordinate(double value);
    // The point's own label; always present.
    std::shared_ptr<VYLabel> mLabel;

    // A click at (cx, cy) in frame pixels hits the point within 10 pixels on
    // both axes, or else its label. Wrap sizes: the frame size on an axis
    // where the backdrop repeats, -1 where it does not.
    bool Contains(int cx, int cy, int wrapWidth, int wrapHeight) const;
    // Keeps the point inside 0 .. max on each axis whose max is not -1.
    void Constrain(int maxX, int maxY);
    // Asks the preview canvas to repaint.
    void Refresh() const;
    // The step that draws the handle (ring, centre dot, number; not the
    // label) on a picture of that size; the same step comes back while
    // nothing changed.
    // view: the point's preview canvas when the caller has it at hand.
    std::shared_ptr<PainterOp> HandleOp(
        QSize surface, int number, bool scaled, bool numbered, const PreviewHost* view = nullptr) const;
    // The preview's current point is this very point; view: the point's
    // preview canvas when the caller has it at hand.
    bool IsCurrentPoint() const;
    bool IsCurrentPoint(const PreviewHost* view) const;
    // The preview canvas of the point's document, through its segment;
    // nullptr when the segment or its window is gone.
    PreviewHost* GetMovieControl() const;
    // The position wrapped into the frame on an axis where the backdrop repeats.
    int GetWrappedViewX() const;
    int GetWrappedViewY() const;
    // The same with the preview canvas already at hand (nullptr: none).
    QPoint WrappedPosition(const PreviewHost* view) const;
    std::shared_ptr<TripSegment> GetTripSegment() const;

    // Reads one whole `Point` element (tags included).
    void HandleOpen(const QString& text);
    void HandleSave(UberWriteable& writer) const;

    static QString xmlTag() { return QStringLiteral("Point"); }
    static QString xmlParam_x() { return QStringLiteral("x"); }
    static QString xmlParam_y() { return QStringLiteral("y"); }

private:
    Point() = default;
    // The segment that holds the point (not owning).
    std::weak_ptr<LayerSegment> mLayerSegment;
    // Whether the point was made for a segment, so a segment that has gone
    // since is reported and a segment-less point is not.
    bool mHadSegment = false;
    // The last handle step, with what it was made from.
    mutable KeptOp<PainterOp> mHandleOp;
};

} // namespace vy
