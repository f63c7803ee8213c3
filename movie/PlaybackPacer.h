#pragma once

namespace vy {

// When each frame of a playback is due on screen: frame n at n / fps after
// the first, at the format's rate. A frame that is ready only after its time
// is shown at once, and the frames after it keep the rate from there: a
// playback whose drawing is slower than the rate plays slower, it never
// hurries to catch up and never skips a frame.
class PlaybackPacer
{
public:
    // A rate that is not above 0 paces nothing: every frame is due when ready.
    explicit PlaybackPacer(double fps = 0);

    // The time the next frame is due, on the clock of `ready` (milliseconds),
    // given the time it is ready to be shown. Called once per frame, in order.
    double Next(double ready);

private:
    double mInterval = 0;
    double mDue = 0;
    bool mStarted = false;
};

} // namespace vy
