#pragma once

#include "movie/PlaybackPacer.h"

#include <QElapsedTimer>
#include <functional>

namespace vy {

// How the frame loop of a running job shares the event-loop thread with its
// window: now and then pending events (a Stop click, a close) run, between
// those the preview shows the latest frame at about the screen's rate (not
// every frame: scaling a large frame for the screen would slow an export
// down), and a playback's frames wait for their time (PlaybackPacer). Times
// are milliseconds on the job's clock, started with the job.
class FrameLoopPacing
{
public:
    // Pending events run during a job at most once every 8 ticks of 1/60 s (133 ms).
    static constexpr qint64 kEventIntervalMs = 8 * 1000 / 60;
    // About one screen refresh.
    static constexpr qint64 kScreenIntervalMs = 16;

    enum class AfterFrame { Nothing, Repaint, RunEvents };

    // A job starts: its clock from now; playback frames are due at fps.
    void Start(double fps);
    // The time on the job's clock.
    double Now() const;

    // What the window does after a frame drawn at `now`: let pending events
    // run (which paint the preview too), else repaint the preview, else
    // nothing. Intervals count in whole milliseconds.
    AfterFrame FrameDrawn(double now);
    // When the playback frame ready at `now` is due.
    double PlaybackFrameDue(double now) { return mPacer.Next(now); }
    // The preview painted a frame at `now`: the next repaint counts from then.
    void FramePainted(double now) { mLastPaint = now; }
    // Lets events run, waiting for them, until `due` has come or `stopped`
    // says so (checked before each wait), so a Stop ends the wait at once.
    void WaitUntil(double due, const std::function<bool()>& stopped) const;

private:
    QElapsedTimer mClock;
    PlaybackPacer mPacer;
    double mLastEvents = 0;
    double mLastPaint = 0;
};

} // namespace vy
