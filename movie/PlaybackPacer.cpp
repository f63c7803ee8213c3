#include "movie/PlaybackPacer.h"

#include <algorithm>
#include <cmath>

namespace vy {

PlaybackPacer::PlaybackPacer(double fps)
    : mInterval(fps > 0 && std::isfinite(fps) ? 1000.0 / fps : 0.0)
{ }

double PlaybackPacer::Next(double ready)
{
    // Each due time comes from the one before, so the rate does not drift.
    mDue = mStarted ? std::max(mDue + mInterval, ready) : ready;
    mStarted = true;
    return mDue;
}

} // namespace vy
