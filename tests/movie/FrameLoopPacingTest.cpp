#include "movie/FrameLoopPacing.h"

#include <gtest/gtest.h>

#include <QTimer>

using namespace vy;

namespace {
using AfterFrame = FrameLoopPacing::AfterFrame;

struct Step
{
    enum Kind { Drawn, Painted } kind;
    double at;
    AfterFrame expected = AfterFrame::Nothing;
};

struct PacingCase
{
    const char* name;
    std::vector<Step> steps;
};
} // namespace

// Events run after more than 133 whole milliseconds since they last ran; in
// between, the preview is repainted once 16 milliseconds have passed since
// it was last painted (by a repaint, by the events or by a playback frame).
TEST(FrameLoopPacing, EventsRunNowAndThenAndThePreviewRepaintsAtScreenRate)
{
    const PacingCase cases[] = {
        { "fast frames repaint every 16 ms",
            { { Step::Drawn, 5 }, { Step::Drawn, 15.9 }, { Step::Drawn, 16, AfterFrame::Repaint }, { Step::Drawn, 31 },
                { Step::Drawn, 32, AfterFrame::Repaint } } },
        { "events after more than 133 whole ms",
            { { Step::Drawn, 120, AfterFrame::Repaint }, { Step::Drawn, 133.9 },
                { Step::Drawn, 134, AfterFrame::RunEvents } } },
        { "events count as a paint and restart both intervals",
            { { Step::Drawn, 200, AfterFrame::RunEvents }, { Step::Drawn, 215 },
                { Step::Drawn, 216, AfterFrame::Repaint }, { Step::Drawn, 333, AfterFrame::Repaint },
                { Step::Drawn, 334, AfterFrame::RunEvents } } },
        { "a shown playback frame counts as a paint",
            { { Step::Painted, 10 }, { Step::Drawn, 20 }, { Step::Drawn, 26, AfterFrame::Repaint } } },
    };
    for (const PacingCase& c : cases) {
        FrameLoopPacing pacing;
        pacing.Start(0);
        for (const Step& step : c.steps) {
            if (step.kind == Step::Painted)
                pacing.FramePainted(step.at);
            else
                EXPECT_EQ(int(pacing.FrameDrawn(step.at)), int(step.expected)) << c.name << " at " << step.at;
        }
    }
}

TEST(FrameLoopPacing, PlaybackFramesAreDueAtTheRateFromTheFirst)
{
    FrameLoopPacing pacing;
    pacing.Start(25);
    EXPECT_DOUBLE_EQ(pacing.PlaybackFrameDue(3), 3);
    EXPECT_DOUBLE_EQ(pacing.PlaybackFrameDue(10), 43);
    EXPECT_DOUBLE_EQ(pacing.PlaybackFrameDue(100), 100) << "a late frame is shown at once";
    pacing.Start(25);
    EXPECT_DOUBLE_EQ(pacing.PlaybackFrameDue(7), 7) << "a new job paces from its own first frame";
}

// A Stop that comes while a frame waits for its time ends the wait at once,
// and events (the Stop click itself) run meanwhile.
TEST(FrameLoopPacing, AStopEndsTheWaitForAFrame)
{
    FrameLoopPacing pacing;
    pacing.Start(1);
    bool stopped = false;
    QTimer::singleShot(0, [&] { stopped = true; });
    pacing.WaitUntil(pacing.Now() + 600000, [&] { return stopped; });
    EXPECT_TRUE(stopped);

    // A time already past waits for nothing, and nothing is asked.
    int asked = 0;
    pacing.WaitUntil(pacing.Now() - 1, [&] { return ++asked > 0; });
    EXPECT_EQ(asked, 0);
}
