#pragma once

#include "model/BackgroundSegment.h"
#include "model/Layer.h"
#include "model/LayerSegment.h"
#include "model/PreviewHost.h"
#include "model/ProjectHost.h"
#include "movie/FxMovie.h"
#include "persistence/UberWriteable.h"
#include "platform/Picture.h"
#include "tests/support/FakeProjectHost.h"

#include <QDir>
#include <QPainter>
#include <QStringList>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace vy::test {

// A preview canvas that records what the frame loop and the document ask of it.
class FakeCanvas : public PreviewHost
{
public:
    ProjectHost* mWindow = nullptr;
    int mUpdates = 0;
    int mFramesShown = 0;
    int mClearCurrentPoint = 0;
    QStringList mRevealed;
    // Set the cancel request when this many frames have been shown (0: never).
    int mCancelAfterFrames = 0;

    int ViewWidth() const override { return mTargetWidth; }
    int ViewHeight() const override { return mTargetHeight; }
    ProjectHost* GetProjectHost() const override { return mWindow; }
    void Update(bool) override { ++mUpdates; }
    std::shared_ptr<Point> GetCurrentPoint() const override { return nullptr; }
    void ShowFrame(const std::shared_ptr<Picture>&) override
    {
        if (++mFramesShown == mCancelAfterFrames)
            mCancelRequested = true;
    }
    void RevealFileSoon(const QString& path) override { mRevealed << path; }
    void ClearCurrentPoint() override { ++mClearCurrentPoint; }
};

// A project window with its canvas and movie document, recording the render
// progress calls.
class FakeProjectWindow : public FakeProjectHost
{
public:
    FakeCanvas mCanvas;
    std::shared_ptr<FxMovie> mMovie;

    // Render progress as the window saw it.
    bool mProgressShown = false;
    bool mProgressBar = false;
    int mProgressMaximum = -1;
    int mProgressUpdates = 0;
    int mProgressHidden = 0;
    std::vector<std::pair<int, bool>> mFinishedFrames;
    int mDisabled = 0;
    int mEnabled = 0;
    int mTripSegmentChanged = 0;
    // Frames handed over to be shown at the playback's rate.
    int mPacedFrames = 0;

    explicit FakeProjectWindow(int width = 160, int height = 90, double fps = 25)
    {
        mCanvas.mWindow = this;
        mCanvas.mTargetWidth = width;
        mCanvas.mTargetHeight = height;
        mCanvas.mTargetFPS = fps;
        mMovie = FxMovie::Create(this);
        mMovie->GetBackgroundSegment()->mFrameBackdrop = Picture::Create(width, height, QColor(30, 90, 160));
    }
    ~FakeProjectWindow() override { mMovie->SetProjectHost(nullptr); }

    PreviewHost* MovieView() const override { return const_cast<FakeCanvas*>(&mCanvas); }
    std::shared_ptr<MovieHost> GetMovieDocument() const override { return mMovie; }

    void RenderProgressShow(bool show, int maximum) override
    {
        mProgressShown = true;
        mProgressBar = show;
        mProgressMaximum = maximum;
        mCanvas.mAnimationInProgress = true;
    }
    void RenderProgressUpdate() override { ++mProgressUpdates; }
    void RenderProgressHide() override
    {
        ++mProgressHidden;
        mCanvas.mAnimationInProgress = false;
    }
    void FinishedRenderingFrame(int frame, bool last) override { mFinishedFrames.emplace_back(frame, last); }
    void DisableControlsForPlayBack() override { ++mDisabled; }
    void ReEnableControls() override { ++mEnabled; }
    void TripSegmentChanged() override { ++mTripSegmentChanged; }
    void PresentPlaybackFrame(const std::shared_ptr<Picture>& frame) override
    {
        ++mPacedFrames;
        ProjectHost::PresentPlaybackFrame(frame);
    }
};

// A layer of that name, added on top of the window's movie.
inline std::shared_ptr<Layer> NewLayer(FakeProjectWindow& window, const QString& name)
{
    auto layer = std::make_shared<Layer>(std::weak_ptr<MovieHost>(window.mMovie), name);
    window.mMovie->AddLayer(layer);
    return layer;
}

// A segment of a given length that notes every frame it is asked to draw,
// paints a bar that moves with the frame number, and can act on a frame.
class RecordingSegment : public LayerSegment
{
public:
    static std::shared_ptr<RecordingSegment> Create(const std::shared_ptr<Layer>& layer, int start, int length)
    {
        std::shared_ptr<RecordingSegment> segment(new RecordingSegment());
        JoinLayer(segment, layer);
        segment->mStartFrame = start;
        segment->mLength = length;
        return segment;
    }

    int mLength = 0;
    std::vector<int> mFrames;
    std::function<void(int frame)> mOnFrame;

    int CalculateNumFrames() override { return mLength; }
    void LayerIthFrameOverImage(int frame, Picture& picture) override
    {
        mFrames.push_back(frame);
        if (mOnFrame)
            mOnFrame(frame);
        QPainter g(&picture.Image());
        g.fillRect(0, 0, picture.Width(), picture.Height(), QColor(30, 90, 160));
        g.fillRect(((frame + 1000) * 3) % picture.Width(), 0, 8, picture.Height(), Qt::yellow);
    }

private:
    RecordingSegment() = default;
};

// Collects the lines a HandleSave writes.
class LineWriter : public UberWriteable
{
public:
    QStringList mLines;
    void WriteLine(const QString& text) override { mLines << text; }
    void Write(const QString& text) override
    {
        if (mLines.isEmpty())
            mLines << QString();
        mLines.last() += text;
    }
};

} // namespace vy::test
