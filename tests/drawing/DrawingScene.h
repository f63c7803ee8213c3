#pragma once

#include "tests/model/ModelFakes.h"

#include <QImage>
#include <QString>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace vy::test {

// A window, its movie with a patterned backdrop and one trip, at a small frame
// size, ready to draw frames as the frame loop does.
struct DrawingScene
{
    TripWorld mWorld;
    TripSegment& mTrip = *mWorld.mTrip;

    explicit DrawingScene(int width = 240, int height = 160, double fps = 10.0);

    FakePreview& Preview() { return mWorld.mWindow.mPreview; }
    // Replaces the route; each point gets a label in a font every machine has.
    void SetRoute(const std::vector<std::pair<int, int>>& points, const QStringList& labels = {});
    // A 16 x 16 arrow facing up, with its mask, as the trip's vehicle.
    void UseArrowIcon();
    // Backdrop, map key and the trip, for one absolute frame.
    QImage DrawFrame(int frame);
    // The frame count (rebuilds the leg list, as the frame loop does first).
    int FrameCount() { return mTrip.CalculateNumFrames(); }
};

// The scene's arrow icon picture (with its mask), for tests that build icons.
PicturePtr ArrowPicture();

// Compares with tests/golden/<name>.png: every channel of every pixel within
// the tolerance, except at most maxOutliers pixels (text edges may differ a
// little between font renderers). With VY_UPDATE_GOLDENS=1 set, writes the
// reference instead. On failure the picture is written next to the test binary.
::testing::AssertionResult MatchesGolden(
    const QImage& image, const QString& name, int tolerance = 4, int maxOutliers = 0);

// Pixel-exact equality, reported as the count and place of differing pixels.
::testing::AssertionResult SameImage(const QImage& actual, const QImage& expected);

} // namespace vy::test
