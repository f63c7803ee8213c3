/*
 * Checks how a trip turns its points and timing settings into a frame count and a leg list, and
 * how a frame number maps to a leg and a step. Each TimingCase sets points, duration choice,
 * speed, time, frames per second and start frame on a TripWorld's trip, then compares
 * CalculateNumFrames and GetLegList. FrameMapping fixes one trip, two points 600 apart at 24 fps
 * starting at frame 10, and varies the fade length and the frame. The edge tests cover empty and
 * one-point trips, a leg list left stale by an edit, a rate change, huge durations and route edits
 * between passes. GetLegList reads the list that CalculateNumFrames builds, so the count must be
 * computed after the points change.
 */
#include "model/Point.h"
#include "model/TripSegment.h"
#include "tests/model/ModelFakes.h"
#include "tests/support/AssertRecorder.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace vy::test {
namespace {

struct TimingCase
{
    const char* name;
    std::vector<std::pair<int, int>> points;
    // 0 times each leg by speed in pixels per second; 1 shares a total of time seconds among the
    // legs in proportion to their lengths.
    int durationChoice;
    int speed;
    int time;
    double fps;
    int startFrame;
    int expectedFrames;
    // The starting frame of each point: the start frame, then the end of each leg in turn, so
    // there is one entry more than there are legs.
    std::vector<int> expectedLegList;
};

void PrintTo(const TimingCase& c, std::ostream* out)
{
    *out << c.name;
}

// Replaces the points with new ones owned by self; trip and self must be the same trip.
void SetPoints(
    TripSegment& trip, const std::shared_ptr<TripSegment>& self, const std::vector<std::pair<int, int>>& points)
{
    trip.mPoints.clear();
    for (const auto& [x, y] : points)
        trip.mPoints.push_back(Point::Create(self, x, y));
}

class FrameTiming : public testing::TestWithParam<TimingCase>
{
};

TEST_P(FrameTiming, LegListAndFrameCount)
{
    const TimingCase& c = GetParam();
    TripWorld world;
    // The frame rate comes from the window's preview, not from the trip.
    world.mWindow.mPreview.mTargetFPS = c.fps;
    TripSegment& trip = *world.mTrip;
    SetPoints(trip, world.mTrip, c.points);
    trip.mEffectDurationChoice = c.durationChoice;
    trip.mEffectSpeed = c.speed;
    trip.mEffectTime = c.time;
    trip.mStartFrame = c.startFrame;

    AssertRecorder asserts;
    // Called before GetLegList because it builds the list that GetLegList returns.
    EXPECT_EQ(trip.CalculateNumFrames(), c.expectedFrames);
    EXPECT_EQ(trip.GetLegList(), c.expectedLegList);
    EXPECT_FALSE(asserts.Any()) << asserts.Messages().join(QLatin1Char('\n')).toStdString();
}

// Speed600px: 600 px at 300 px/s is 2 s, times 24 fps gives 48 frames, so the list runs from 10 to
// 58. A zero-length leg still gets one frame. Speed 0 or below counts as 1, so 10 px takes 10 s,
// which is 250 frames. With time 0 each leg gets one frame, giving 4, 5, 6 and a total of 2. At
// 29.97 fps, 1 s truncates to 29 frames.
INSTANTIATE_TEST_SUITE_P(Examples, FrameTiming,
    testing::Values(TimingCase { "Speed600px", { { 0, 0 }, { 600, 0 } }, 0, 300, 3, 24.0, 10, 48, { 10, 58 } },
        TimingCase { "TotalTimeShares", { { 0, 0 }, { 200, 0 }, { 200, 300 } }, 1, 300, 3, 25.0, 0, 75, { 0, 30, 75 } },
        TimingCase { "SamePlaceBySpeed", { { 50, 50 }, { 50, 50 } }, 0, 300, 3, 25.0, 0, 1, { 0, 1 } },
        TimingCase { "SamePlaceByTime", { { 50, 50 }, { 50, 50 } }, 1, 300, 3, 25.0, 0, 1, { 0, 1 } },
        // 25 x (348 / 300) is 28.999999999999996: the division comes first.
        TimingCase { "DivisionFirst348", { { 0, 7 }, { 348, 7 } }, 0, 300, 3, 25.0, 0, 28, { 0, 28 } },
        TimingCase { "SpeedZeroIsOne", { { 0, 0 }, { 10, 0 } }, 0, 0, 3, 25.0, 0, 250, { 0, 250 } },
        TimingCase { "SpeedNegativeIsOne", { { 0, 0 }, { 10, 0 } }, 0, -40, 3, 25.0, 0, 250, { 0, 250 } },
        TimingCase { "TimeZeroOneFrameEach", { { 0, 0 }, { 10, 0 }, { 30, 0 } }, 1, 300, 0, 25.0, 4, 2, { 4, 5, 6 } },
        TimingCase { "NtscRate", { { 0, 0 }, { 300, 0 } }, 0, 300, 3, 29.97, 0, 29, { 0, 29 } },
        TimingCase { "NegativeStart", { { 0, 0 }, { 300, 0 } }, 0, 300, 3, 24.0, -30, 24, { -30, -6 } },
        TimingCase { "OnePoint", { { 5, 5 } }, 0, 300, 3, 25.0, 7, 0, { 7 } },
        TimingCase { "NoPoints", {}, 0, 300, 3, 25.0, 7, 0, {} },
        // A choice other than 0 and 1 (only possible in memory) gives legs no frames.
        TimingCase { "UnknownChoice", { { 0, 0 }, { 300, 0 } }, 2, 300, 3, 25.0, 5, 0, { 5, 5 } }),
    [](const testing::TestParamInfo<TimingCase>& info) { return std::string(info.param.name); });

struct MappingCase
{
    const char* name;
    int fadeLength;
    int frame;
    // False when the trip isn't shown at that frame; leg and step are still set.
    bool expectedShows;
    int expectedLeg;
    int expectedStep;
};

void PrintTo(const MappingCase& c, std::ostream* out)
{
    *out << c.name;
}

class FrameMapping : public testing::TestWithParam<MappingCase>
{
};

// The trip of the first timing example: 48 frames from frame 10, leg list (10, 58).
TEST_P(FrameMapping, FrameToLegAndStep)
{
    const MappingCase& c = GetParam();
    TripWorld world;
    world.mWindow.mPreview.mTargetFPS = 24.0;
    TripSegment& trip = *world.mTrip;
    SetPoints(trip, world.mTrip, { { 0, 0 }, { 600, 0 } });
    trip.mStartFrame = 10;
    trip.mFadeLength = c.fadeLength;
    // Guards the fixed trip that each case's frame numbers are worked from.
    ASSERT_EQ(trip.CalculateNumFrames(), 48);

    // 99 is never an expected value, so each check shows the method wrote both outputs.
    int leg = 99;
    int step = 99;
    EXPECT_EQ(trip.GetLegNumAndStepNumForFrameNum(c.frame, leg, step), c.expectedShows);
    EXPECT_EQ(leg, c.expectedLeg);
    EXPECT_EQ(step, c.expectedStep);
}

// With fade 40, the trip is reported as not shown from the end frame 58 on, with leg 1 and step
// equal to the frames past the end (90 - 58 = 32). With -1 it keeps showing leg 0 at its last step
// 48 for any later frame. Before the start, both settings give -1, -1.
INSTANTIATE_TEST_SUITE_P(Examples, FrameMapping,
    testing::Values(MappingCase { "BeforeStart", 40, 9, false, -1, -1 }, MappingCase { "Start", 40, 10, true, 0, 0 },
        MappingCase { "OneBeforeEnd", 40, 57, true, 0, 47 }, MappingCase { "EndFrameFading", 40, 58, false, 1, 0 },
        MappingCase { "LaterFading", 40, 90, false, 1, 32 }, MappingCase { "EndFrameNeverFades", -1, 58, true, 0, 48 },
        MappingCase { "LaterNeverFades", -1, 500, true, 0, 48 },
        MappingCase { "BeforeStartNeverFades", -1, 9, false, -1, -1 }),
    [](const testing::TestParamInfo<MappingCase>& info) { return std::string(info.param.name); });

// With no points or one point there is no leg, so no frame shows, whether the trip fades or not.
TEST(FrameMappingEdges, ShortTripsShowNoLeg)
{
    TripWorld world;
    TripSegment& trip = *world.mTrip;
    int leg = 0;
    int step = 0;
    for (int fade : { 40, -1 }) {
        trip.mFadeLength = fade;
        SetPoints(trip, world.mTrip, {});
        // Recomputed after each change of points, since the frame mapping reads the computed list.
        trip.CalculateNumFrames();
        EXPECT_FALSE(trip.GetLegNumAndStepNumForFrameNum(0, leg, step));
        SetPoints(trip, world.mTrip, { { 1, 1 } });
        trip.CalculateNumFrames();
        for (int frame : { -1, 0, 1, 1000 })
            EXPECT_FALSE(trip.GetLegNumAndStepNumForFrameNum(frame, leg, step)) << frame << " fade " << fade;
    }
}

// After a point is added without recomputing, GetLegList raises exactly one assertion and returns
// the old two-entry list.
TEST(FrameMappingEdges, StaleLegListIsReportedAndReturnedUnchanged)
{
    TripWorld world;
    TripSegment& trip = *world.mTrip;
    SetPoints(trip, world.mTrip, { { 0, 0 }, { 600, 0 } });
    world.mWindow.mPreview.mTargetFPS = 24.0;
    trip.CalculateNumFrames();
    // Added after the count, so the list still has two entries for three points.
    trip.mPoints.push_back(Point::Create(world.mTrip, 900, 0));

    AssertRecorder asserts;
    EXPECT_EQ(trip.GetLegList(), (std::vector<int> { 0, 48 }));
    ASSERT_EQ(asserts.Messages().size(), 1);
    EXPECT_TRUE(
        asserts.Messages().first().endsWith(QStringLiteral("Leg List not properly initialized before being used")));
}

// 600 px at the default speed of 300 px/s is 2 s, which is 48 frames at 24 fps and 50 at 25, so
// the count follows the current rate on each call.
TEST(FrameMappingEdges, FrameRateChangeChangesCounts)
{
    TripWorld world;
    TripSegment& trip = *world.mTrip;
    SetPoints(trip, world.mTrip, { { 0, 0 }, { 600, 0 } });
    world.mWindow.mPreview.mTargetFPS = 24.0;
    EXPECT_EQ(trip.CalculateNumFrames(), 48);
    world.mWindow.mPreview.mTargetFPS = 25.0;
    EXPECT_EQ(trip.CalculateNumFrames(), 50);
}

// A total time and a start frame of 2,000,000,000 overflow int once turned into frames; the list
// must still never decrease.
TEST(FrameMappingEdges, HugeDurationsSaturateInsteadOfWrapping)
{
    TripWorld world;
    TripSegment& trip = *world.mTrip;
    SetPoints(trip, world.mTrip, { { 0, 0 }, { 10, 0 }, { 20, 0 } });
    trip.mEffectDurationChoice = 1;
    trip.mEffectTime = 2000000000;
    trip.mStartFrame = 2000000000;
    trip.CalculateNumFrames();
    const std::vector<int>& legs = trip.GetLegList();
    ASSERT_EQ(legs.size(), 3u);
    EXPECT_LE(legs[0], legs[1]);
    EXPECT_LE(legs[1], legs[2]);
}

// The route length is measured once for a whole pass over the legs; a point
// moved, added or removed between passes counts in the next one.
TEST(FrameMappingEdges, TotalTimeSharesFollowEveryEditOfTheRoute)
{
    TripWorld world;
    TripSegment& trip = *world.mTrip;
    world.mWindow.mPreview.mTargetFPS = 10.0;
    trip.mEffectDurationChoice = 1;
    trip.mEffectTime = 10; // 100 frames shared by the legs as their lengths
    SetPoints(trip, world.mTrip, { { 0, 0 }, { 100, 0 }, { 300, 0 } });
    // 100 frames split 100 : 200 gives shares of 33.3 and 66.7, truncated to 33 and 66, so the
    // total is 99 rather than 100.
    EXPECT_EQ(trip.CalculateNumFrames(), 99);
    EXPECT_EQ(trip.GetLegList(), (std::vector<int> { 0, 33, 99 }));

    trip.mPoints[2]->x = 400;
    // Lengths 100 and 300 give exactly 25 and 75 frames.
    EXPECT_EQ(trip.CalculateNumFrames(), 100);
    EXPECT_EQ(trip.GetLegList(), (std::vector<int> { 0, 25, 100 }));

    trip.mPoints.push_back(Point::Create(world.mTrip, 400, 400));
    EXPECT_EQ(trip.CalculateNumFrames(), 99);
    // Legs of 100, 300 and 400 out of 800 give 12.5, 37.5 and 50, truncated to 12, 37 and 50 for a
    // total of 99.
    EXPECT_EQ(trip.GetLegList(), (std::vector<int> { 0, 12, 49, 99 }));

    trip.mPoints.pop_back();
    // Removing the point restores the two-leg split of 25 and 75.
    EXPECT_EQ(trip.CalculateNumFrames(), 100);
    EXPECT_EQ(trip.GetLegList(), (std::vector<int> { 0, 25, 100 }));
}

} // namespace
} // namespace vy::test
