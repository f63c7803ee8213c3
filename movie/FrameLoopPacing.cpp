/*
 * Paces a job's frame loop. Start resets the clock and both marks, FrameDrawn decides from the
 * time since the last event run and the last paint, and WaitUntil lets events run until a playback
 * frame is due.
 */
#include "movie/FrameLoopPacing.h"

#include <QCoreApplication>
#include <QTimer>

#include <cmath>

namespace vy {

void FrameLoopPacing::Start(double fps)
{
    mClock.start();
    mPacer = PlaybackPacer(fps);
    mLastEvents = 0;
    mLastPaint = 0;
}

double FrameLoopPacing::Now() const
{
    return mClock.isValid() ? double(mClock.nsecsElapsed()) / 1e6 : 0.0;
}

FrameLoopPacing::AfterFrame FrameLoopPacing::FrameDrawn(double now)
{
    // Elapsed time is truncated to whole milliseconds: 133.9 ms since the last run counts as 133,
    // which is not over the 133 limit.
    if (qint64(now - mLastEvents) > kEventIntervalMs) {
        mLastEvents = now;
        mLastPaint = now;
        return AfterFrame::RunEvents;
    }
    if (!mClock.isValid() || qint64(now - mLastPaint) >= kScreenIntervalMs) {
        mLastPaint = now;
        return AfterFrame::Repaint;
    }
    return AfterFrame::Nothing;
}

void FrameLoopPacing::WaitUntil(double due, const std::function<bool()>& stopped) const
{
    // The timer only wakes the event loop when the time has come.
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setTimerType(Qt::PreciseTimer);
    for (;;) {
        const double left = due - Now();
        if (left <= 0 || (stopped && stopped()))
            break;
        // Rounded up so the timer never fires early. The loop rechecks because other events also
        // wake it.
        deadline.start(int(std::ceil(left)));
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

} // namespace vy
