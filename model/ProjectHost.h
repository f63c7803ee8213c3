#pragma once

#include <QString>
#include <memory>

namespace vy {

class MovieHost;
class Picture;
class PreviewHost;

// What the model, the movie document and the editors ask of the project
// window (`MainWindow`). The window widget implements it; tests use a fake.
class ProjectHost
{
public:
    virtual ~ProjectHost() = default;

    // Marks the project changed (true) or saved (false).
    virtual void SetDirtyFlag(bool dirty) = 0;
    // The package last saved to or opened from; empty when none.
    virtual QString GetProjectFolder() const = 0;
    // Running numbers of the pictures of one save: "1", "2", ... Only the
    // host a save puts in the window's place (ProjectWriter) counts them;
    // anywhere else no picture is numbered (empty).
    virtual QString GetNextIconFileID() { return QString(); }
    virtual QString GetNextBackgroundFileID() { return QString(); }
    // The window's preview canvas; nullptr while it does not exist.
    virtual PreviewHost* MovieView() const = 0;
    // Sets the preview's insert-point mode (0 off, 1 one point, 2 every
    // click) and its mouse cursor to match. No redraw, no change mark.
    virtual void ChangeInsertPointMode(int mode) = 0;
    // Renews the movie's total duration text under the preview.
    virtual void SetMovieLengthText() = 0;

    // What the frame loop and the job runner ask of the window. They do
    // nothing here, so a window or a test that does not render needs none.
    //
    // The window's movie document (FxMovie), or nullptr.
    virtual std::shared_ptr<MovieHost> GetMovieDocument() const { return nullptr; }
    // Suspends the canvas's own painting and mouse editing; shows the
    // progress bar with that maximum (value 0) when show is set.
    virtual void RenderProgressShow(bool show, int maximum) { }
    // One frame more: advances the bar and, now and then, lets pending events
    // (a Stop click, a close) run.
    virtual void RenderProgressUpdate() { }
    // Hides the bar and lets the canvas paint and edit again.
    virtual void RenderProgressHide() { }
    // Playback only: shows the frame just drawn in the canvas when it is due
    // at the format's rate, letting events (a Stop) run while it waits. By
    // default the canvas gets it at once.
    virtual void PresentPlaybackFrame(const std::shared_ptr<Picture>& frame);
    // Moves the timeline's play head to the frame (hidden when last).
    virtual void FinishedRenderingFrame(int frame, bool last) { }
    // While a job runs: the editing controls are disabled and Play shows Stop.
    virtual void DisableControlsForPlayBack() { }
    virtual void ReEnableControls() { }
    // The trip panel shows the movie's current trip segment; the timeline
    // and the canvas are redrawn (the selection of layers changed).
    virtual void TripSegmentChanged() { }
};

} // namespace vy
