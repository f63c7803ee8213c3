/*
 * A route point that can be created, drawn and saved. Create gives each point a label that refers
 * back to it, and coordinates read from files are clamped. The preview canvas is reached through
 * the weak segment link for hit tests, wrapping and highlighting. HandleOp reuses the PainterOp
 * kept in mHandleOp while its inputs are unchanged, and otherwise builds a new drawing step with a
 * key and bounds. HandleOpen and HandleSave read and write the Point element with its label nested
 * inside.
 */
#include "model/Point.h"

#include "model/FrameOp.h"
#include "model/Globals.h"
#include "model/GraphicsExtensions.h"
#include "model/LayerSegment.h"
#include "model/PainterOp.h"
#include "model/PreviewHost.h"
#include "model/TripSegment.h"
#include "model/VYLabel.h"
#include "persistence/UberWriteable.h"
#include "persistence/XMLToolbox.h"
#include "platform/RealToInt.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

namespace vy {

namespace {
const QColor kCurrentPointColor(0x4F80FF);
}

std::shared_ptr<Point> Point::Create(const std::shared_ptr<LayerSegment>& segment)
{
    // The constructor is private, so std::make_shared cannot reach it and new is wrapped directly.
    std::shared_ptr<Point> point(new Point());
    point->mLayerSegment = segment;
    point->mHadSegment = segment != nullptr;
    // The label is given the point's shared pointer, which exists only once the point is owned
    // here.
    point->mLabel = std::make_shared<VYLabel>(point, QColor(0xFFFFFF), 0, 25);
    return point;
}

std::shared_ptr<Point> Point::Create(const std::shared_ptr<LayerSegment>& segment, int x, int y)
{
    std::shared_ptr<Point> point = Create(segment);
    point->x = x;
    point->y = y;
    return point;
}

int Point::ClampCoordinate(int64_t value)
{
    // Example: 5000000 becomes 1048576 and -5000000 becomes -1048576.
    return int(std::clamp<int64_t>(value, -kMaxCoordinate, kMaxCoordinate));
}

int Point::ClampCoordinate(double value)
{
    // The rounded value is widened to int64_t so the 64-bit overload does the clamping.
    return ClampCoordinate(int64_t(RealToInt(value)));
}

PreviewHost* Point::GetMovieControl() const
{
    const std::shared_ptr<LayerSegment> segment = mLayerSegment.lock();
    if (!segment) {
        // A point made with a segment that has since gone trips the assertion; a point made
        // without one just has no canvas.
        Globals::Assert(!mHadSegment, QStringLiteral("Point-Segment-Gone"));
        return nullptr;
    }
    return segment->GetMovieControl();
}

std::shared_ptr<TripSegment> Point::GetTripSegment() const
{
    return std::dynamic_pointer_cast<TripSegment>(mLayerSegment.lock());
}

QPoint Point::WrappedPosition(const PreviewHost* view) const
{
    if (!view)
        return QPoint(x, y);
    // On an axis that does not wrap, the raw coordinate is kept even when it lies outside the
    // frame.
    return QPoint(view->mBackdropWrapsX ? Globals::GetVisualXOrY(x, view->mTargetWidth) : x,
        view->mBackdropWrapsY ? Globals::GetVisualXOrY(y, view->mTargetHeight) : y);
}

int Point::GetWrappedViewX() const
{
    return WrappedPosition(GetMovieControl()).x();
}

int Point::GetWrappedViewY() const
{
    return WrappedPosition(GetMovieControl()).y();
}

bool Point::Contains(int cx, int cy, int wrapWidth, int wrapHeight) const
{
    // Both coordinates are wrapped with the given sizes before comparing, and the box is
    // inclusive: a click at cx 100 hits px 90 through 110.
    const int px = Globals::GetVisualXOrY(x, wrapWidth);
    const int py = Globals::GetVisualXOrY(y, wrapHeight);
    // 64-bit so clicks near the integer limits cannot overflow.
    if (int64_t(cx) - 10 <= px && px <= int64_t(cx) + 10 && int64_t(cy) - 10 <= py && py <= int64_t(cy) + 10)
        return true;
    return mLabel && mLabel->Contains(cx, cy, wrapWidth, wrapHeight);
}

void Point::Constrain(int maxX, int maxY)
{
    // The maximum first, so a limit below 0 leaves the coordinate at 0.
    if (maxX != -1) {
        if (maxX < x)
            x = maxX;
        if (x < 0)
            x = 0;
    }
    if (maxY != -1) {
        if (maxY < y)
            y = maxY;
        if (y < 0)
            y = 0;
    }
}

void Point::Refresh() const
{
    if (PreviewHost* view = GetMovieControl())
        view->Refresh();
}

bool Point::IsCurrentPoint() const
{
    return IsCurrentPoint(GetMovieControl());
}

bool Point::IsCurrentPoint(const PreviewHost* view) const
{
    // Compares identity, not position: an equal point elsewhere does not count.
    return view && view->GetCurrentPoint().get() == this;
}

std::shared_ptr<PainterOp> Point::HandleOp(
    QSize surface, int number, bool scaled, bool numbered, const PreviewHost* view) const
{
    // The canvas is looked up once: the way to it passes several owners.
    if (!view)
        view = GetMovieControl();
    const QPoint wrapped = WrappedPosition(view);
    int vx = wrapped.x();
    int vy = wrapped.y();
    // Scaling comes after wrapping, so the cache inputs hold preview pixels.
    if (scaled && view)
        view->AdjustPointXYForView(vx, vy);
    const bool current = IsCurrentPoint(view);
    const int shownNumber = numbered ? number : -1;
    const FrameOp::Inputs inputs { vx, vy, shownNumber, current, surface.width(), surface.height() };
    // When the inputs match the last call, the same PainterOp object is returned unchanged.
    if (std::shared_ptr<PainterOp> kept = mHandleOp.Find(inputs))
        return kept;

    const QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    const QString text = numbered ? QString::number(number) : QString();
    // The key records what the drawing depends on: position, number text, current state and font.
    QByteArray key = FrameOp::KeyWriter('P').Add(vx).Add(vy).Add(text).Add(current).Add(font.toString()).Take();
    using GraphicsExtensions::ClampToPixel;
    // The two rings and dots, and the number beside them.
    std::vector<QRect> bounds { GraphicsExtensions::ClampedBox(
        int64_t(vx) - 10, int64_t(vy) - 10, int64_t(vx) + 10, int64_t(vy) + 10) };
    if (!text.isEmpty()) {
        // The text box is padded 3 pixels left and top and 4 right and bottom, then placed at both
        // text origins, because the number is drawn twice.
        const QRect ink = QFontMetrics(font).boundingRect(text).adjusted(-3, -3, 4, 4);
        bounds.push_back(ink.translated(ClampToPixel(int64_t(vx) + 8), ClampToPixel(int64_t(vy) + 8)));
        bounds.push_back(ink.translated(ClampToPixel(int64_t(vx) + 9), ClampToPixel(int64_t(vy) + 9)));
    }
    return mHandleOp.Keep(inputs,
        std::make_shared<PainterOp>(std::move(key), std::move(bounds), [vx, vy, text, current, font](QPainter& g) {
            g.save();
            g.setRenderHint(QPainter::Antialiasing, false);
            g.setRenderHint(QPainter::TextAntialiasing, true);
            g.setFont(font);
            // A 16 x 16 ring with its bounding box's top left at (left, top), 1 pixel wide.
            const auto ring = [&g](int left, int top) { g.drawEllipse(QRectF(left + 0.5, top + 0.5, 15.0, 15.0)); };
            g.setBrush(Qt::NoBrush);
            g.setPen(QPen(Qt::black, 1));
            // The black ring, number and dot sit one pixel down and right of the upper ones, so
            // they show as an outline behind them.
            ring(vx - 7, vy - 7);
            if (!text.isEmpty())
                g.drawText(QPoint(vx + 9, vy + 9), text);
            g.drawPoint(vx + 1, vy + 1);

            // The upper ring and number take the highlight colour for the current point; the
            // centre dot is white either way.
            g.setPen(QPen(current ? kCurrentPointColor : QColor(Qt::white), 1));
            ring(vx - 8, vy - 8);
            if (!text.isEmpty())
                g.drawText(QPoint(vx + 8, vy + 8), text);
            g.setPen(QPen(Qt::white, 1));
            g.drawPoint(vx, vy);
            g.restore();
        }));
}

void Point::HandleOpen(const QString& text)
{
    using namespace XMLToolbox;
    // x and y of the point's own start tag only (never the label's offsetX).
    const QString tag = GetXMLTag(text, xmlTag());
    // A missing attribute reads as 0, and out-of-range values are clamped.
    x = ClampCoordinate(GetXMLParamNumber(tag, xmlParam_x(), 0));
    y = ClampCoordinate(GetXMLParamNumber(tag, xmlParam_y(), 0));

    // The label is searched for only inside this Point element; when none is found, the label from
    // Create stays.
    const QString label = GetXMLTagRegion(GetXMLTagRegion(text, xmlTag()), VYLabel::xmlTag(), true);
    if (!label.isEmpty()) {
        // shared_from_this needs the point to be owned by a shared_ptr, which Create ensures.
        mLabel = std::make_shared<VYLabel>(shared_from_this(), QColor(0xFFFFFF), 0, 25);
        mLabel->HandleOpen(label);
    }
}

void Point::HandleSave(UberWriteable& writer) const
{
    using namespace XMLToolbox;
    // The start tag, the nested label and the end tag are written in this order, the layout
    // HandleOpen reads.
    writer.WriteLine(MakeXMLTag(xmlTag(), xmlParam_x(), x, xmlParam_y(), y));
    if (mLabel)
        mLabel->HandleSave(writer);
    writer.WriteLine(MakeXMLEndTag(xmlTag()));
}

} // namespace vy
