/*
 * Builds small trip scenes on a DrawingScene, draws one absolute frame of each and compares it
 * with a reference picture through MatchesGolden at a channel tolerance of 4. Each trip test sets
 * the route, icon and trip fields first. It then calls FrameCount, which rebuilds the leg list,
 * before it reads GetLegList or takes the count as the end frame. The frame index is derived from
 * a leg start or from that count. The map key test instead adds layers to the movie and turns the
 * key on.
 */
#include "model/Layer.h"
#include "model/MapKeySegment.h"
#include "model/Point.h"
#include "model/VYLabel.h"
#include "tests/drawing/DrawingScene.h"

#include <gtest/gtest.h>

// Small scenes drawn whole and compared with reference pictures in tests/golden.
// Labels use DejaVu Sans, which every build machine installs; the outlier
// budget covers small differences between font renderers at text edges.

namespace vy::test {
namespace {

// Outlier budget for scenes with label text; the one scene drawn without labels passes 0 instead.
constexpr int kTextOutliers = 60;

// Three points make two legs, so GetLegList()[1] is the first frame of the second leg, which the
// mid-leg test offsets by 7.
void FadingTrip(DrawingScene& scene)
{
    scene.SetRoute({ { 30, 120 }, { 120, 40 }, { 180, 120 } }, { "Alpha", "Bravo", "Charlie" });
    scene.UseArrowIcon();
    scene.mTrip.mColor = QColor(200, 30, 30);
    scene.mTrip.mFadeLength = 40;
    scene.mTrip.mOpacity = 80;
    scene.mTrip.mLegWidth = 6;
    scene.mTrip.mEffectSpeed = 100;
}

void NeverFadingTrip(DrawingScene& scene)
{
    scene.SetRoute({ { 20, 30 }, { 100, 60 }, { 60, 130 }, { 200, 110 } }, { "One", "Two", "Three", "Four" });
    scene.UseArrowIcon();
    scene.mTrip.mColor = QColor(20, 40, 200);
    scene.mTrip.mFadeLength = -1;
    scene.mTrip.mOpacity = 60;
    scene.mTrip.mLegWidth = 5;
    scene.mTrip.mEffectSpeed = 100;
    // Way points on and off: the third point's label hides its point.
    scene.mTrip.mPoints[2]->mLabel->mShowPoint = false;
    scene.mTrip.mPoints[2]->mLabel->mOffsetY = 20;
}

TEST(FrameGolden, FadingTripInsideALeg)
{
    DrawingScene scene;
    FadingTrip(scene);
    // Called only for its side effect: the leg list read on the next line is rebuilt here.
    scene.FrameCount();
    const int frame = scene.mTrip.GetLegList()[1] + 7;
    EXPECT_TRUE(MatchesGolden(scene.DrawFrame(frame), "fading_mid", 4, kTextOutliers));
}

TEST(FrameGolden, FadingTripEndFrameShowsOnlyTheLabels)
{
    DrawingScene scene;
    FadingTrip(scene);
    const int end = scene.FrameCount();
    EXPECT_TRUE(MatchesGolden(scene.DrawFrame(end), "fading_end", 4, kTextOutliers));
}

TEST(FrameGolden, NeverFadingTripInsideTheThirdLeg)
{
    DrawingScene scene;
    NeverFadingTrip(scene);
    scene.FrameCount();
    const int frame = scene.mTrip.GetLegList()[2] + 5;
    EXPECT_TRUE(MatchesGolden(scene.DrawFrame(frame), "nofade_mid", 4, kTextOutliers));
}

TEST(FrameGolden, NeverFadingTripEndFrameShowsTheWholeRoute)
{
    DrawingScene scene;
    NeverFadingTrip(scene);
    const int end = scene.FrameCount();
    EXPECT_TRUE(MatchesGolden(scene.DrawFrame(end), "nofade_end", 4, kTextOutliers));
}

TEST(FrameGolden, WrappingRouteContinuesAtTheOppositeEdge)
{
    DrawingScene scene;
    scene.Preview().mBackdropWrapsX = true;
    // The last two points lie right of the 240-pixel-wide frame, so with wrapping across, their
    // legs come back in from the left edge.
    scene.SetRoute({ { 150, 80 }, { 300, 40 }, { 380, 120 } }, { "West", "Over", "Beyond" });
    scene.UseArrowIcon();
    scene.mTrip.mColor = QColor(10, 150, 60);
    scene.mTrip.mFadeLength = -1;
    scene.mTrip.mOpacity = 90;
    scene.mTrip.mLegWidth = 4;
    scene.mTrip.mEffectSpeed = 100;
    scene.FrameCount();
    const int frame = scene.mTrip.GetLegList()[1] + 3;
    EXPECT_TRUE(MatchesGolden(scene.DrawFrame(frame), "wrap_mid", 4, kTextOutliers));
}

TEST(FrameGolden, FadingTripOnAMapThatWraps)
{
    DrawingScene scene;
    scene.Preview().mBackdropWrapsX = true;
    scene.SetRoute({ { 200, 60 }, { 290, 110 } });
    scene.UseArrowIcon();
    scene.mTrip.mColor = QColor(230, 200, 0);
    scene.mTrip.mFadeLength = 70;
    scene.mTrip.mOpacity = 100;
    scene.mTrip.mLegWidth = 8;
    scene.mTrip.mEffectSpeed = 100;
    const int end = scene.FrameCount();
    // One frame before the end, and no label text was given, so no outlier pixels are allowed.
    EXPECT_TRUE(MatchesGolden(scene.DrawFrame(end - 1), "wrap_fading", 4, 0));
}

TEST(FrameGolden, MapKeyListsTheTripLayersTopRowFirst)
{
    DrawingScene scene;
    FadingTrip(scene);
    auto& movie = *scene.mWorld.mMovie;
    scene.mWorld.mLayer->mName = "Ferry";
    auto second = movie.AddLayer("Coach");
    auto coach = TripSegment::Create(second);
    coach->mColor = QColor(30, 160, 230);
    coach->mOpacity = 50;
    auto empty = movie.AddLayer("No trips"); // a layer without segments gets no entry
    empty->mSegmentList.clear();
    movie.mMapKey->mEnabled = true;
    // The title uses DejaVu Sans, like the route labels, so its text stays within the outlier
    // budget.
    VYLabel& title = *movie.mMapKey->mPosition->mLabel;
    title.mFont = "DejaVu Sans";
    title.SetFontSize(14);
    title.mFontColor = QColor(255, 255, 255);
    EXPECT_TRUE(MatchesGolden(scene.DrawFrame(-5), "mapkey", 4, kTextOutliers));
}

} // namespace
} // namespace vy::test
