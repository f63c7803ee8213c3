/*
 * Moves, inserts and removes the current trip's route points in answer to mouse and key events,
 * turning view pixels into frame pixels and writing coordinates straight into the trip's Point
 * objects. A press picks the first point under the mouse and records its tile offset and the point
 * before it; drags then move it relative to the mOldX/mOldY reference, and the release either
 * opens the label editor or owes the final redraw. Insert, move, remove, reverse and recreate each
 * first ask EditingRefused. The current and previous points are held weakly, so a point dropped
 * from its trip elsewhere reads as none.
 */
#include "movie/PointEditor.h"

#include "model/Globals.h"
#include "model/Layer.h"
#include "model/MapKeySegment.h"
#include "model/Point.h"
#include "model/PreviewHost.h"
#include "model/ProjectHost.h"
#include "model/TripSegment.h"
#include "model/VYLabel.h"
#include "movie/FxMovie.h"
#include "movie/ViewMapping.h"
#include "platform/RealToInt.h"

#include <QKeyEvent>
#include <algorithm>
#include <vector>

namespace vy {

namespace {

// Matches by identity, not by coordinates: two points at the same place stay distinct. Gives -1
// for a null point or one that is not in this trip, so callers can append or skip instead.
int IndexOfPoint(const TripSegment& trip, const Point* point)
{
    if (!point)
        return -1;
    const auto it = std::find_if(trip.mPoints.begin(), trip.mPoints.end(),
        [point](const std::shared_ptr<Point>& p) { return p.get() == point; });
    return it == trip.mPoints.end() ? -1 : int(it - trip.mPoints.begin());
}

} // namespace

PointEditor::PointEditor(PreviewHost& preview)
    : mPreview(preview)
{ }

std::shared_ptr<TripSegment> PointEditor::GetCurrentTripSegment() const
{
    const std::shared_ptr<FxMovie> movie = Movie();
    return movie ? movie->GetCurrentTripSegment() : nullptr;
}

// A missing or expired movie refuses as well, so the edits below never touch a trip without its
// document.
bool PointEditor::EditingRefused() const
{
    const std::shared_ptr<FxMovie> movie = Movie();
    return mPreview.mAnimationInProgress || !movie || movie->IsRendering();
}

void PointEditor::SetDirtyFlag()
{
    if (ProjectHost* window = mPreview.GetProjectHost())
        window->SetDirtyFlag(true);
}

void PointEditor::AdjustViewXYForPoint(int& x, int& y) const
{
    x = ViewToFrame(x, mPreview.mTargetWidth, mPreview.ViewWidth());
    y = ViewToFrame(y, mPreview.mTargetHeight, mPreview.ViewHeight());
}

// ---------------------------------------------------------------------------
// The mouse

bool PointEditor::Event_MouseDown(int x, int y)
{
    // A press during an animation is ignored, and returning false means no drag follows.
    if (mPreview.mAnimationInProgress)
        return false;
    // The raw view position is kept before conversion, so drag and release can tell a click that
    // never moved by comparing unconverted pixels.
    mMouseDownX = x;
    mMouseDownY = y;
    AdjustViewXYForPoint(x, y);
    // Mode 1 inserts one point and switches itself off, while higher modes keep inserting. The hit
    // test below still runs afterwards and sets the current point from what it finds.
    if (mPreview.mInsertMode >= 1) {
        InsertPoint(x, y, true);
        mNeedsFinalUpdate = true;
        if (mPreview.mInsertMode == 1)
            TurnOffAddPointMode();
    }
    const std::shared_ptr<FxMovie> movie = Movie();
    if (!movie)
        return false;
    // The wrap sizes go to Contains so a point stored on a repeated tile is hit where it is drawn.
    const int wrapWidth = mPreview.GetWrapWidth();
    const int wrapHeight = mPreview.GetWrapHeight();
    // The selected trips' points first, then every visible trip's, the layer
    // drawn on top first; the selected ones thus appear twice.
    const std::vector<std::shared_ptr<Point>> candidates
        = FxMovie::MergePointArrays(movie->GetSelectedTripSegmentPoints(true), movie->GetAllTripSegmentPoints(1, true));
    // The first match wins, so a selected trip's point beats another trip's point at the same
    // spot.
    std::shared_ptr<Point> hit;
    for (const std::shared_ptr<Point>& candidate : candidates) {
        if (candidate->Contains(x, y, wrapWidth, wrapHeight)) {
            hit = candidate;
            break;
        }
    }
    if (!hit) {
        // The map key's title, also while the key is hidden.
        if (const std::shared_ptr<MapKeySegment>& mapKey = movie->GetMapKeySegment())
            if (mapKey->mPosition && mapKey->mPosition->Contains(x, y, wrapWidth, wrapHeight))
                hit = mapKey->mPosition;
    }
    // A miss clears the selection and redraws; returning false tells the caller that no drag
    // follows.
    if (!hit) {
        SetCurrentPoint(nullptr);
        mPreview.Update(false);
        return false;
    }
    // A point stored on another tile of a wrapping map follows the mouse on
    // its own tile.
    mMouseOffsetX = hit->x - Globals::GetVisualXOrY(hit->x, wrapWidth);
    mMouseOffsetY = hit->y - Globals::GetVisualXOrY(hit->y, wrapHeight);
    // The reference for relative moves starts at the stored position, not the visual one, which is
    // why the offset above is needed.
    mOldX = hit->x;
    mOldY = hit->y;
    SetCurrentPoint(hit);
    // The point before the hit in the current trip is what a Shift-drag slides against. It stays
    // empty for a trip's first point (index 0 - 1 = -1) and for a point not in the trip, such as
    // the map key's title (-1 - 1 = -2).
    mPreviousPoint.reset();
    if (const std::shared_ptr<TripSegment> trip = GetCurrentTripSegment()) {
        const int i = IndexOfPoint(*trip, hit.get()) - 1;
        if (i >= 0 && i < int(trip->mPoints.size()))
            mPreviousPoint = trip->mPoints[i];
    }
    mPreview.Update(false);
    return true;
}

void PointEditor::Event_MouseDrag(int x, int y, bool shift)
{
    // A drag event at exactly the press position, in raw view pixels, moves nothing.
    if (x == mMouseDownX && y == mMouseDownY)
        return;
    AdjustViewXYForPoint(x, y);
    if (shift) {
        if (const std::shared_ptr<Point> previous = mPreviousPoint.lock()) {
            // Slide along the horizontal or vertical line through the point
            // before, whichever is nearer the mouse; a tie takes the vertical.
            const int64_t dx = int64_t(x) - previous->x;
            const int64_t dy = int64_t(y) - previous->y;
            // The subtraction is done in 64 bits so far-off coordinates cannot overflow. For
            // example, previous (100, 100) and mouse (130, 110) give |dy| 10 < |dx| 30, so y
            // becomes 100 and the point slides horizontally.
            if (std::abs(dy) < std::abs(dx))
                y = previous->y;
            else
                x = previous->x;
        }
    }
    // useOffset adds the tile offset taken at the press.
    MovePointTo(x, y, true);
}

void PointEditor::Event_MouseUp(int x, int y)
{
    // Compared in raw view pixels, like the drag test, before the conversion below.
    const bool moved = x != mMouseDownX || y != mMouseDownY;
    AdjustViewXYForPoint(x, y);
    const std::shared_ptr<Point> current = GetCurrentPoint();
    // A click that did not move and lands on the current point's label opens the label editor, and
    // skips both the redraw and the MouseUp signal.
    if (current && !moved && current->mLabel
        && current->mLabel->Contains(x, y, mPreview.GetWrapWidth(), mPreview.GetWrapHeight())) {
        current->mLabel->Edit();
        return;
    }
    // After a move or a press that inserted, the full redraw owed since the drag's partial updates
    // is done here; otherwise only MovieChanged(false) is emitted.
    if (mNeedsFinalUpdate) {
        mNeedsFinalUpdate = false;
        mPreview.Update(false);
    } else {
        emit MovieChanged(false);
    }
    emit MouseUp(x, y);
}

// ---------------------------------------------------------------------------
// The keys

bool PointEditor::Event_KeyDown(const QKeyEvent& event, QPoint cursor)
{
    const int key = event.key();
    const QString text = event.text().toLower();
    // The text is lowered, so "I" and "P" count too. "p" inserts a shown point and "i" a hidden
    // one.
    if (text == QStringLiteral("i") || text == QStringLiteral("p")) {
        int x = cursor.x();
        int y = cursor.y();
        // On an axis that does not wrap, the cursor is clamped into the view, e.g. x -20 in a
        // 640-wide view becomes 0. On a wrapping axis it may stay outside the view and lands on a
        // neighbouring tile.
        if (!mPreview.mBackdropWrapsX)
            x = std::clamp(x, 0, mPreview.ViewWidth() - 1);
        if (!mPreview.mBackdropWrapsY)
            y = std::clamp(y, 0, mPreview.ViewHeight() - 1);
        AdjustViewXYForPoint(x, y);
        InsertPoint(x, y, text == QStringLiteral("p"));
        mPreview.Update(false);
        return true;
    }
    ProjectHost* window = mPreview.GetProjectHost();
    // Clear rebuilds the current trip as two default points through CreatePoints.
    if (key == Qt::Key_Clear) {
        // Refused while a job runs: the trip, the panels and the changed mark stay as they were.
        if (!EditingRefused() && GetCurrentTripSegment()) {
            CreatePoints(2);
            // The preview, the panel's buttons, the timeline and the duration show the reset trip.
            if (window)
                window->TripSegmentChanged();
            emit EnableButtonsNeeded();
            if (window) {
                window->SetMovieLengthText();
                window->SetDirtyFlag(true);
            }
        }
        return true;
    }
    if (key == Qt::Key_Escape) {
        if (window)
            window->ChangeInsertPointMode(0);
        emit EnableButtonsNeeded();
        return true;
    }
    // The keys below need a current point; without one the key is still reported as taken.
    const std::shared_ptr<Point> point = GetCurrentPoint();
    if (!point)
        return true;
    // Return does not end the handling, but it sets no dx or dy, so nothing else happens for it.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (point->mLabel)
            point->mLabel->Edit();
    }
    const int step = (event.modifiers() & Qt::ShiftModifier) ? 5 : 1;
    // The reference follows the point even when MovePoint refuses or finds no delta, so a later
    // MovePointTo measures from here.
    mOldX = point->x;
    mOldY = point->y;
    int dx = 0;
    int dy = 0;
    switch (key) {
    case Qt::Key_Left:
        dx = -step;
        break;
    case Qt::Key_Right:
        dx = step;
        break;
    case Qt::Key_Up:
        dy = -step;
        break;
    case Qt::Key_Down:
        dy = step;
        break;
    default:
        break;
    }
    if (dx != 0 || dy != 0) {
        // With Alt only the label moves, and the project is marked changed only when it did.
        if (event.modifiers() & Qt::AltModifier) {
            if (point->mLabel && !EditingRefused()) {
                point->mLabel->Move(dx, dy, false);
                SetDirtyFlag();
            }
        } else {
            MovePoint(dx, dy, false);
        }
    }
    if (key == Qt::Key_Backspace || key == Qt::Key_Delete) {
        // A trip of two points keeps them: nothing changed then.
        if (RemovePoint())
            SetDirtyFlag();
    }
    return true;
}

// ---------------------------------------------------------------------------
// The edits

void PointEditor::InsertPoint(int x, int y, bool showPoint)
{
    if (EditingRefused())
        return;
    const std::shared_ptr<TripSegment> trip = GetCurrentTripSegment();
    // Without a current trip, the caller learns of the refusal through InsertRefused.
    if (!trip) {
        emit InsertRefused();
        return;
    }
    // The anchor is the current point, else the trip's last one; an empty trip has no anchor and
    // is refused.
    std::shared_ptr<Point> anchor = GetCurrentPoint();
    if (!anchor) {
        if (trip->mPoints.empty()) {
            emit InsertRefused();
            return;
        }
        anchor = trip->mPoints.back();
    }
    // Only a wrapping axis has other tiles to land on; on the other the new
    // point stays on the map even when its anchor sits on the far edge.
    const QPoint screen = mPreview.GetWrappedScreenForPoint(anchor->x, anchor->y);
    const int targetWidth = mPreview.mTargetWidth;
    const int targetHeight = mPreview.mTargetHeight;
    const int px = ClampToInt(int64_t(targetWidth) * screen.x() + x);
    const int py = ClampToInt(int64_t(targetHeight) * screen.y() + y);
    const std::shared_ptr<Point> point = Point::Create(trip, px, py);
    // -1 is passed for a wrapping axis, the frame size otherwise.
    point->Constrain(mPreview.mBackdropWrapsX ? -1 : targetWidth, mPreview.mBackdropWrapsY ? -1 : targetHeight);
    if (point->mLabel)
        point->mLabel->mShowPoint = showPoint;
    // The point goes right after the anchor; an anchor that is not in this trip makes it the last
    // point.
    const int anchorIndex = IndexOfPoint(*trip, anchor.get());
    if (anchorIndex >= 0)
        trip->mPoints.insert(trip->mPoints.begin() + anchorIndex + 1, point);
    else
        trip->mPoints.push_back(point);
    // Becoming current also makes its layer the selected one.
    SetCurrentPoint(point);
    SetDirtyFlag();
    emit EnableButtonsNeeded();
}

void PointEditor::MovePointTo(int x, int y, bool useOffset)
{
    // An absolute frame position becomes a delta against the reference. The subtraction runs in 64
    // bits and is clamped to int.
    MovePoint(ClampToInt(int64_t(x) - mOldX), ClampToInt(int64_t(y) - mOldY), useOffset);
}

void PointEditor::MovePoint(int dx, int dy, bool useOffset)
{
    if (EditingRefused())
        return;
    const std::shared_ptr<Point> current = GetCurrentPoint();
    // No current point, or a zero delta, also drops any pending final redraw.
    if (!current || (dx == 0 && dy == 0)) {
        mNeedsFinalUpdate = false;
        return;
    }
    const int ox = useOffset ? mMouseOffsetX : 0;
    const int oy = useOffset ? mMouseOffsetY : 0;
    // The sum runs in 64 bits, so a large delta plus the tile offset is clamped rather than
    // wrapped.
    current->x = Point::ClampCoordinate(int64_t(current->x) + dx + ox);
    current->y = Point::ClampCoordinate(int64_t(current->y) + dy + oy);
    // The reference keeps the unclamped position, so after an overshoot the
    // point trails the mouse by that overshoot.
    mOldX = current->x;
    mOldY = current->y;
    current->Constrain(
        mPreview.mBackdropWrapsX ? -1 : mPreview.mTargetWidth, mPreview.mBackdropWrapsY ? -1 : mPreview.mTargetHeight);
    SetDirtyFlag();
    // Update(true) is the light redraw used while dragging; the full one is owed to the release.
    mPreview.Update(true);
    mNeedsFinalUpdate = true;
}

void PointEditor::NudgeCurrentPoint(int dx, int dy)
{
    if (const std::shared_ptr<Point> current = GetCurrentPoint()) {
        mOldX = current->x;
        mOldY = current->y;
    }
    MovePoint(dx, dy, false);
}

bool PointEditor::RemovePoint()
{
    if (EditingRefused())
        return false;
    const std::shared_ptr<TripSegment> trip = GetCurrentTripSegment();
    // A trip of fewer than three points is left alone, so every trip keeps at least two.
    if (!trip || trip->mPoints.size() < 3)
        return false;
    const std::shared_ptr<Point> current = GetCurrentPoint();
    if (!current) {
        trip->mPoints.pop_back();
    } else {
        const int index = IndexOfPoint(*trip, current.get());
        if (index >= 0)
            trip->mPoints.erase(trip->mPoints.begin() + index);
    }
    // Nothing stays current after a removal, including when the last point was taken.
    SetCurrentPoint(nullptr);
    mPreview.Update(false);
    emit EnableButtonsNeeded();
    return true;
}

void PointEditor::SetCurrentPoint(const std::shared_ptr<Point>& point)
{
    // The old current point's index in the new point's trip goes out with the signal; it is -1
    // when there was none or it belonged to another trip.
    int previousIndex = -1;
    if (point) {
        if (const std::shared_ptr<TripSegment> trip = point->GetTripSegment()) {
            previousIndex = IndexOfPoint(*trip, GetCurrentPoint().get());
            // Its layer becomes the only selected one (nothing happens when it
            // already is); the document clears the current point meanwhile.
            if (const std::shared_ptr<FxMovie> movie = Movie()) {
                // The layer is found by pointer identity among the movie's layers; a layer already
                // gone from the list selects nothing.
                const auto& layers = movie->Layers();
                const std::shared_ptr<Layer> layer = trip->mLayer.lock();
                const auto it = std::find(layers.begin(), layers.end(), layer);
                if (layer && it != layers.end())
                    movie->SetSelectedLayer(int(it - layers.begin()), false);
            }
        }
    }
    // Assigned only after the layer change, which clears the current point, so the new one is not
    // wiped.
    mCurrentPoint = point;
    emit CurrentPointChanged(point, previousIndex);
}

void PointEditor::ReversePoints()
{
    if (EditingRefused())
        return;
    // EnableButtonsNeeded is emitted even when there is no trip.
    if (const std::shared_ptr<TripSegment> trip = GetCurrentTripSegment())
        std::reverse(trip->mPoints.begin(), trip->mPoints.end());
    // The current point keeps its object but now has another position.
    emit EnableButtonsNeeded();
}

void PointEditor::TurnOffAddPointMode()
{
    // Writes the shared insert mode directly; a press then no longer inserts.
    mPreview.mInsertMode = 0;
    emit EnableButtonsNeeded();
}

void PointEditor::CreatePoints(int count)
{
    if (EditingRefused())
        return;
    // The current point is cleared without CurrentPointChanged before the trip's points are
    // replaced.
    ClearCurrentPoint();
    if (const std::shared_ptr<TripSegment> trip = GetCurrentTripSegment())
        trip->CreatePoints(count, &mPreview);
}

} // namespace vy
