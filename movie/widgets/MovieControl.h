#pragma once

#include "model/FrameComposer.h"
#include "model/PreviewHost.h"
#include "movie/PointEditor.h"
#include "movie/PreviewOverlayLayout.h"
#include "platform/Picture.h"

#include <QImage>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

class QPainter;

namespace vy {

class FxMovie;
class PictureOp;
class RevealFileTimer;
class Point;
class TripSegment;
class VideoFormat;

// The preview canvas of a project window: it shows the edit view of the map
// (backdrop, every trip's trail, the map key, the route points) and hands the
// mouse to its PointEditor, which inserts, selects and drags route points. It
// also holds the state the window, the frame loop and the editors share
// (PreviewHost).
//
// The view is composed into a back buffer of the canvas's size and painted
// from it, so while frames are played or exported the canvas keeps showing
// the last frame whenever Qt asks it to repaint.
class MovieControl : public QWidget, public PreviewHost
{
    Q_OBJECT

public:
    explicit MovieControl(QWidget* parent = nullptr);
    ~MovieControl() override;

    // Set-up: takes the project window and its movie document (the window's
    // GetMovieDocument, an FxMovie; its MovieView must already answer this
    // canvas), applies "NTSC" with the built-in map, and gives the movie a
    // lead-in and a lead-out of one second each. The window connects the
    // signals below to its trip panel and timeline.
    void Open(ProjectHost* window);
    // The lead-in and lead-out of a new window, one second each at the current
    // format's rate; the window gives them again once it has its own format.
    void SetDefaultLeads();

    // Shared state beyond PreviewHost's.
    // The backdrop is the built-in map (a format change swaps it silently).
    bool mBackdropOriginal = false;
    // Fit mode for a backdrop of another size: true letter box, false zoom.
    bool mLetterBoxImage = false;
    // Shows a finished movie file 100 ms after the frame loop closed it.
    RevealFileTimer* mRevealFileTimer = nullptr;

    // PreviewHost.
    int ViewWidth() const override { return width(); }
    int ViewHeight() const override { return height(); }
    ProjectHost* GetProjectHost() const override { return mMainWindow; }
    void Update(bool drag) override;
    std::shared_ptr<Point> GetCurrentPoint() const override { return mEditor.GetCurrentPoint(); }
    void ShowFrame(const std::shared_ptr<Picture>& frame) override;
    // Puts a frame of a playback on screen now: it is copied to the view's
    // size and painted at once, so drawing the next frame cannot change it.
    void PresentFrame(const Picture& frame);
    void RevealFileSoon(const QString& path) override;
    void ClearCurrentPoint() override { mEditor.ClearCurrentPoint(); }
    void TurnOffAddPointMode() override { mEditor.TurnOffAddPointMode(); }

    // The editing of the route points, by the mouse over this canvas and by
    // the keys of its window.
    PointEditor& Points() { return mEditor; }

    // Drawing.
    void AnimationBeginning() { mAnimationInProgress = true; }
    void AnimationEnding() { mAnimationInProgress = false; }
    // The composed view, as painted.
    const QImage& BackBuffer() const { return mBuffers[mShownBuffer]; }

    // Backdrop and format.
    PicturePtr GetBackdropImage() const;
    void SetBackdropImage(const PicturePtr& picture);
    // Fits the picture into the backdrop in the current fit mode, in place.
    // False, after a message, when the picture cannot be fitted.
    bool AddStillFrame(const Picture& picture);
    // Takes the format's frame size and rate, rebuilds the backdrop at that
    // size (from the built-in map while mBackdropOriginal, else by refitting
    // the user's map after a warning) and moves every route point with its
    // place on the map. False, after a message and with nothing changed, when
    // no backdrop of that size can be made.
    bool SetVideoFormat(const VideoFormat& format);
    // A new backdrop of the format's size holding what SetVideoFormat would
    // put there (the built-in map, or the user's map refitted); nothing of
    // the canvas changes. nullptr, after a message, when it cannot be made.
    PicturePtr BackdropForFormat(const VideoFormat& format);
    // A project read into the window comes with its document in the format's
    // frame: the canvas takes the format's size and rate without moving any
    // point. Its own backdrop picture makes the backdrop the user's map.
    void TakeFormatOfReadProject(const VideoFormat& format, bool backdropFromProject);

    // The overlay the trails of the edit view are drawn on (never made as a
    // picture), in view pixels: one view-sized tile for each screen a route
    // point lies on along the axes on which the map wraps (as the frames
    // count them, GetWrappedScreenForPoint), and the place of the view's own
    // tile in it. Worked out afresh by CreateBlankForegroundPicture at every
    // composition, so a change of the wrap axes counts at once: the view's
    // tile alone when the screens span too far, which the user is told once.
    const OverlayGeometry& ForegroundGeometry() const { return mForegroundGeometry; }
    void CreateBlankForegroundPicture();

signals:
    // A press on a point was released (frame pixels), unless it opened the
    // label editor. The window takes the keyboard focus back.
    void MouseUp(int x, int y);
    // The current point was set; index is the former current point's index
    // in the new point's trip, or -1.
    void CurrentPointChanged(std::shared_ptr<vy::Point> point, int index);
    // The trip panel must renew its buttons (after an insertion, a removal,
    // or the end of insert mode).
    void EnableButtonsNeeded();
    // The timeline must recompute its range and redraw its rows, with the
    // leg-end lines while a point is dragged.
    void MovieChanged(bool showLegEnds);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Composes the edit view into the back buffer; false when there is no
    // backdrop (nothing drawn).
    bool Compose(bool drag);
    bool EnsureBackBuffer(int mode);
    // The step that draws the backdrop stretched over the view.
    FrameOpPtr BackgroundOp();

    std::shared_ptr<FxMovie> Movie() const { return mMovie.lock(); }

    ProjectHost* mMainWindow = nullptr;
    std::weak_ptr<FxMovie> mMovie;
    PointEditor mEditor { *this };
    // The press was taken, so its drags and release reach the handlers.
    bool mPressTaken = false;
    // A format has been applied, so the next one rescales the points.
    bool mHasFormat = false;

    OverlayGeometry mForegroundGeometry;
    // The tile span too wide for its trails to be shown (reported once).
    std::optional<TileSpan> mRefusedSpan;

    // The view composed in full (0) and in the quick form of a drag (1), each
    // drawn over its own last picture; the one composed last is shown.
    QImage mBuffers[2];
    FrameComposer mComposers[2];
    int mShownBuffer = 0;
    // The newest frame of the running playback or export, shown in place of
    // the edit view until the view is composed again.
    std::shared_ptr<Picture> mShownFrame;
    // The back buffer shows the current edit view (not a frame of a render).
    bool mBufferComposed = false;
    // The backdrop scaled to the view, kept while neither changes.
    KeptOp<PictureOp> mBackdropOp;
};

} // namespace vy
