#pragma once

#include <QObject>
#include <QPoint>
#include <memory>

class QKeyEvent;

namespace vy {

class FxMovie;
class Point;
class PreviewHost;
class TripSegment;

// The editing of a project window's route points: selecting, inserting,
// dragging, nudging and removing them, by the mouse over the preview canvas
// and by the keys the window passes on. It works on the canvas's shared state
// (PreviewHost) and the movie document, knows no widget, and tells what it did
// through its signals, which the canvas passes on as its own.
class PointEditor : public QObject
{
    Q_OBJECT

public:
    explicit PointEditor(PreviewHost& preview);

    // The movie document whose points are edited.
    void Bind(const std::weak_ptr<FxMovie>& movie) { mMovie = movie; }

    // The route point the user last selected, or nullptr.
    std::shared_ptr<Point> GetCurrentPoint() const { return mCurrentPoint.lock(); }
    // Makes the point current and its layer the only selected one.
    void SetCurrentPoint(const std::shared_ptr<Point>& point);
    // The current point becomes none, without telling anyone.
    void ClearCurrentPoint() { mCurrentPoint.reset(); }

    // View pixels to frame pixels, each axis by its own ratio.
    void AdjustViewXYForPoint(int& x, int& y) const;

    // Inserts a point after the current one (else after the last) at the
    // frame position, on the current point's tile of a wrapping map.
    void InsertPoint(int x, int y, bool showPoint);
    void MovePointTo(int x, int y, bool useOffset);
    void MovePoint(int dx, int dy, bool useOffset);
    // Moves the current point by frame pixels from where it stands, as the arrow keys do.
    void NudgeCurrentPoint(int dx, int dy);
    // A full redraw is owed at the next mouse release.
    bool NeedsFinalUpdate() const { return mNeedsFinalUpdate; }
    // Removes the current point (else the last); a trip keeps two. True when one went.
    bool RemovePoint();
    void ReversePoints();
    // The current trip starts again with that many default points.
    void CreatePoints(int count);
    // Insert mode off (the trip panel renews its buttons).
    void TurnOffAddPointMode();

    // The mouse handlers (x, y in view pixels). A press that takes a point
    // (or inserts one) returns true; its drags and release follow.
    bool Event_MouseDown(int x, int y);
    void Event_MouseDrag(int x, int y, bool shift);
    void Event_MouseUp(int x, int y);

    // A key typed in the project window that no control took, with the
    // mouse's place over the canvas (view pixels): "i" and "p" insert a point
    // there (shown or hidden), Clear resets the current trip, Escape ends
    // insert mode, Return edits the current point's label, the arrows move
    // the current point (with Alt its label; with Shift by five pixels), and
    // Backspace or Delete removes it. Every key counts as taken.
    bool Event_KeyDown(const QKeyEvent& event, QPoint cursor);

signals:
    // As the canvas's signals of these names.
    void MouseUp(int x, int y);
    void CurrentPointChanged(std::shared_ptr<vy::Point> point, int index);
    void EnableButtonsNeeded();
    void MovieChanged(bool showLegEnds);
    // A point was to be inserted but there is no trip to take it.
    void InsertRefused();

private:
    std::shared_ptr<FxMovie> Movie() const { return mMovie.lock(); }
    std::shared_ptr<TripSegment> GetCurrentTripSegment() const;
    // The route may not change while frames are played or exported.
    bool EditingRefused() const;
    void SetDirtyFlag();

    PreviewHost& mPreview;
    std::weak_ptr<FxMovie> mMovie;
    std::weak_ptr<Point> mCurrentPoint;
    std::weak_ptr<Point> mPreviousPoint;
    int mMouseOffsetX = 0;
    int mMouseOffsetY = 0;
    int mMouseDownX = -1;
    int mMouseDownY = -1;
    // Frame-pixel reference of the current point for the next relative move.
    int mOldX = 0;
    int mOldY = 0;
    bool mNeedsFinalUpdate = false;
};

} // namespace vy
