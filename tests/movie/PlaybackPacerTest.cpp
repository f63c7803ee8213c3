#include "movie/PlaybackPacer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace vy;

namespace {
// The due times of frames that are ready at the given times (milliseconds).
std::vector<double> DueTimes(double fps, const std::vector<double>& ready)
{
    PlaybackPacer pacer(fps);
    std::vector<double> due;
    for (double r : ready)
        due.push_back(pacer.Next(r));
    return due;
}
} // namespace

TEST(PlaybackPacer, FramesDrawnInTimeAreDueAtTheFormatsRate)
{
    // At 25 fps every 40 ms from the first frame, however early each is ready.
    const std::vector<double> due = DueTimes(25, { 100, 101, 102, 150, 190 });
    EXPECT_EQ(due, (std::vector<double> { 100, 140, 180, 220, 260 }));
    // 29.97 fps: frame 300 lands at 10.01 s, without drift.
    PlaybackPacer ntsc(29.97);
    double last = 0;
    for (int n = 0; n <= 300; ++n)
        last = ntsc.Next(0);
    EXPECT_NEAR(last, 300 * 1000 / 29.97, 1e-6);
}

TEST(PlaybackPacer, ALateFrameIsShownAtOnceAndTheRateGoesOnFromIt)
{
    // Frame 2 is ready only at 200 ms (due at 80): shown then, and frame 3
    // a whole interval later, not hurried to catch up.
    const std::vector<double> due = DueTimes(25, { 0, 1, 200, 201, 202 });
    EXPECT_EQ(due, (std::vector<double> { 0, 40, 200, 240, 280 }));
    // However slow the drawing, two frames are never closer than the interval.
    const std::vector<double> slow = DueTimes(24, { 0, 50, 95, 200, 210, 211 });
    for (size_t i = 1; i < slow.size(); ++i)
        EXPECT_GE(slow[i] - slow[i - 1], 1000.0 / 24 - 1e-9) << i;
}

TEST(PlaybackPacer, ARateThatIsNoRatePacesNothing)
{
    for (double fps : { 0.0, -5.0, std::numeric_limits<double>::quiet_NaN() })
        EXPECT_EQ(DueTimes(fps, { 3, 4, 9 }), (std::vector<double> { 3, 4, 9 })) << fps;
}
