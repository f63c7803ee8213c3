#pragma once

#include <QPoint>
#include <QString>
#include <memory>

namespace vy {

class Picture;
class Point;
class ProjectHost;

// What the model and the frame loop ask of a project window's preview canvas
// (`MovieControl`). The canvas widget implements it; the core and its tests
// never need a widget. The state the frame loop and the editors share lives
// here as plain fields, so a test host is just this class with a few overrides.
class PreviewHost
{
public:
    virtual ~PreviewHost() = default;

    // Frame size and rate of the window's current video format.
    int mTargetWidth = 720;
    int mTargetHeight = 480;
    double mTargetFPS = 29.97;
    // The backdrop repeats on that axis, so positions wrap there.
    bool mBackdropWrapsX = false;
    bool mBackdropWrapsY = false;
    // Output kind of the next render (0 movie with compression settings,
    // 1 uncompressed movie, 2 JPEG folder); -1 none chosen.
    int mExportType = 0;
    // Shared with the frame loop: a Stop asks the running loop to end.
    bool mCancelRequested = false;
    // While an animation runs, mouse editing is ignored.
    bool mAnimationInProgress = false;
    // 0 off, 1 insert one point then turn off, 2 insert on every click.
    int mInsertMode = 0;

    // The canvas's own size on screen (equals the frame size only when unscaled).
    virtual int ViewWidth() const = 0;
    virtual int ViewHeight() const = 0;

    // The project window that owns the canvas; nullptr when it is gone.
    virtual ProjectHost* GetProjectHost() const = 0;

    // Recomposes the preview; redraw is true only while a point is moved.
    virtual void Update(bool redraw) = 0;
    // Repaints the canvas after a label or point changed (the label editor's
    // edits, a label moved by a key). The canvas redraws its points and labels
    // as part of recomposing, so by default this recomposes.
    virtual void Refresh() { Update(false); }

    // The route point the user last selected, or nullptr.
    virtual std::shared_ptr<Point> GetCurrentPoint() const = 0;

    // What the frame loop and the movie document ask besides; harmless
    // defaults, so a canvas that does not render needs none of them.
    //
    // The frame loop's newest frame. The canvas keeps the pointer (no copy;
    // the loop draws the next frame into the same picture only after this
    // returns, on the same thread) and shows it at its next repaint: it
    // should repaint at screen rate, not once per call.
    virtual void ShowFrame(const std::shared_ptr<Picture>& frame) { }
    // Shows the finished movie file in the file manager 100 ms from now.
    virtual void RevealFileSoon(const QString& path) { }
    // The current point becomes none.
    virtual void ClearCurrentPoint() { }
    // Insert mode off (the trip panel updates its buttons).
    virtual void TurnOffAddPointMode() { mInsertMode = 0; }

    // A length in frame pixels as preview pixels: n x view width / frame width,
    // 64-bit product, truncated. Both axes use the width ratio.
    int GetAdjustedNumForView(int n) const;
    void AdjustPointXYForView(int& x, int& y) const;
    // mTargetWidth (mTargetHeight) when the backdrop wraps on that axis, else -1.
    int GetWrapWidth() const { return mBackdropWrapsX ? mTargetWidth : -1; }
    int GetWrapHeight() const { return mBackdropWrapsY ? mTargetHeight : -1; }
    // The frame-sized screen tile that holds a point: (0, 0) is the frame itself.
    void GetScreenNumForPoint(int& sx, int& sy, int pointX, int pointY) const;
    // The same, counted only along an axis on which the backdrop wraps: along
    // one that does not, nothing beside the frame is drawn, so the frame's own
    // tile (0) stands for it. The tile a point takes an overlay to (frames,
    // Play and the preview alike) and the one a point inserted after it lands on.
    QPoint GetWrappedScreenForPoint(int pointX, int pointY) const;

    // Fills the destination black, then draws the source on it unscaled and
    // centred (offsets truncated; a larger source is cropped equally on both
    // sides). Used to put a stored or chosen picture on the backdrop.
    static void CenterSourceOnDestination(Picture& destination, const Picture& source);
};

} // namespace vy
