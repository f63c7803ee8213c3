#pragma once

#include "model/Rect.h"
#include "model/TimeRange.h"

#include <QWidget>
#include <memory>

class QMenu;
class QPainter;
class QScrollBar;
class QToolButton;

namespace vy {

class FxMovie;
class Layer;
class LayerNameEditor;
class PreviewHost;
class ProjectHost;
class TimelineCanvas;

// The layer timeline under the preview: one row per user layer of the movie
// (the first layer in the bottom row) with its segments along a frame ruler,
// a play head that follows playback and export, and the layer column at the
// left (select, show or hide, rename, reorder) with the add, remove, clear and
// map-key buttons under it. Pressing a row selects its layer; dragging moves
// the selected layer's segments in time by whole frames.
//
// Use: create it with its parent (design size 735 x 100; it lays out its
// controls for any size), set mTickScale, then Bind it to the project window
// and the movie document. The window connects its preview canvas's
// MovieChanged signal to MovieChanged, calls Refresh when the selection of
// layers changed, shows the play head during a render (SetPlayHeadVisible,
// MovePlayHeadToFrame), sets MapKeyToggle from a loaded project and calls
// UpdateVScroller after loading one.
class EffectView : public QWidget
{
    Q_OBJECT

public:
    explicit EffectView(QWidget* parent = nullptr);

    void Bind(ProjectHost* window, const std::shared_ptr<FxMovie>& movie);

    // Pixels per frame on the ruler and in the rows; at least 1.
    int mTickScale = 4;
    // Press position in the segment canvas, the origin of a time drag.
    int mStartDragPosX = 0;
    int mStartDragPosY = 0;

    // Rows are this many pixels high.
    static constexpr int kRowHeight = 20;
    // Enlarge Scale stops here (the visible frame count is already 0 far before).
    static constexpr int kMaxTickScale = 1 << 16;

    // Recomputes the horizontal range and redraws the rows, with the lines
    // where a leg boundary of the moved trip meets one of another trip while
    // showLegEnds is true.
    void MovieChanged(bool showLegEnds);
    void UpdateTimeLineScrollBar();
    void UpdateVScroller();
    // Puts the play head at the frame, scrolling it into view when needed.
    void MovePlayHeadToFrame(int frame);
    // Shown or hidden from the next paint on.
    void SetPlayHeadVisible(bool visible);
    // Redraws the rows, the ruler and the layer column (after the selection
    // of layers changed, for instance).
    void Refresh();

    // Geometry of the rows and the frame axis (segment-canvas pixels).
    int GetLayerNumForY(int y) const;
    Rect GetLayerVisibleArea(int n) const;
    int GetVisibleStartFrame() const;
    int GetVisibleFrameCount() const;
    TimeRange GetVisibleTimeRange() const;

    void EnlargeScale();
    void ReduceScale();
    // Wheel steps: 10 pixels vertically, 10 frames horizontally.
    void HandleMouseWheel(int deltaX, int deltaY);

    int PlayHeadFrame() const { return mPlayHeadFrameNum; }
    bool PlayHeadVisible() const { return mPlayHeadVisible; }
    // The next paint of the rows shows the leg-end lines (only that one).
    bool LegEndsShown() const { return mShowLegEnds; }

    // The controls, by their names.
    QScrollBar* VScroller() const { return mVScroller; }
    QScrollBar* HScroller() const { return mHScroller; }
    TimelineCanvas* EffectViewCanvas() const { return mEffectViewCanvas; }
    TimelineCanvas* LayerControlBox() const { return mLayerControlBox; }
    TimelineCanvas* TimeLine() const { return mTimeLine; }
    QMenu* ScaleMenu() const { return mScaleMenu; }
    LayerNameEditor* LayerNameEdit() const { return mLayerNameEdit; }
    QToolButton* AddLayerButton() const { return mAddLayerButton; }
    QToolButton* RemoveLayerButton() const { return mRemoveLayerButton; }
    QToolButton* ClearLayersButton() const { return mClearLayersButton; }
    QToolButton* MapKeyToggle() const { return mMapKeyToggle; }

    // The canvases' mouse handlers (x, y in the canvas's own pixels).
    bool EffectViewCanvas_MouseDown(int x, int y);
    void EffectViewCanvas_MouseDrag(int x, int y);
    void EffectViewCanvas_MouseUp(int x, int y);
    bool LayerControlBox_MouseDown(int x, int y);
    void LayerControlBox_MouseDrag(int x, int y);
    void LayerControlBox_MouseUp(int x, int y);

    // The buttons' commands.
    void AddLayerButton_Action();
    void RemoveLayerButton_Action();
    void ClearLayersButton_Action();
    void MapKeyToggle_Action();

    // Drawing of the three painted parts, into any painter of their size.
    void DrawTimeLine(QPainter& g, int width, int height, bool showLegEnds);
    void DrawRuler(QPainter& g, int width, int height);
    void DrawLayerColumn(QPainter& g, int width, int height);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void changeEvent(QEvent* event) override;
    // The scroll bars' wheel events scroll as the view's own do.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void HScroller_ValueChanged();
    void VScroller_ValueChanged();
    void LayerNameEdit_EditCommitted();
    void UpdateScale();
    bool ScrollPlayHeadIntoView();
    void DrawPlayHead(QPainter& g, int x);
    void EnableLayerButtons();
    void LayOutControls();
    // Recomposes the preview (which redraws the rows through MovieChanged).
    void UpdatePreview();
    void SetDirtyFlag();
    // Nothing may change the model while a playback or export runs.
    bool EditingRefused() const;
    int LayerCount() const;
    PreviewHost* Preview() const;

    ProjectHost* mMainWindow = nullptr;
    std::weak_ptr<FxMovie> mMovie;
    int mPlayHeadFrameNum = 0;
    bool mPlayHeadVisible = false;
    bool mShowLegEnds = false;
    int mMouseDragLayerNum = -1;
    int mMouseDownLayerNum = 0;
    // Wheel turns of less than a notch, kept until they add up to one.
    QPoint mWheelRemainder;

    QScrollBar* mVScroller;
    QScrollBar* mHScroller;
    TimelineCanvas* mEffectViewCanvas;
    TimelineCanvas* mLayerControlBox;
    QWidget* mLayerControl;
    // The blank box above the layer column, beside the ruler; the scale
    // menu's arrow sits on it.
    QWidget* mLayerColumnHeading;
    TimelineCanvas* mTimeLine;
    // The blank box at the ruler's right end, above the layer scroll bar.
    QWidget* mRulerCorner;
    // The arrow that opens the scale menu (Enlarge Scale, Reduce Scale).
    QToolButton* mScaleMenuButton;
    QMenu* mScaleMenu;
    LayerNameEditor* mLayerNameEdit;
    QToolButton* mAddLayerButton;
    QToolButton* mRemoveLayerButton;
    QToolButton* mClearLayersButton;
    QToolButton* mMapKeyToggle;
};

} // namespace vy
