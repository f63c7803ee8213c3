#include "movie/ViewMapping.h"

#include "model/PreviewHost.h"

#include <gtest/gtest.h>

#include <limits>

using namespace vy;

namespace {
// Frame pixels as the preview shows them: a canvas viewWidth wide showing
// frames frameWidth wide maps every length and coordinate by the width ratio.
int FrameToView(int n, int viewWidth, int frameWidth)
{
    class View : public PreviewHost
    {
    public:
        int mViewWidth = 0;
        int ViewWidth() const override { return mViewWidth; }
        int ViewHeight() const override { return 0; }
        ProjectHost* GetProjectHost() const override { return nullptr; }
        void Update(bool) override { }
        std::shared_ptr<Point> GetCurrentPoint() const override { return nullptr; }
    } view;
    view.mViewWidth = viewWidth;
    view.mTargetWidth = frameWidth;
    return view.GetAdjustedNumForView(n);
}
} // namespace

TEST(ViewMapping, HalfSizeCanvas)
{
    // 720 x 480 frame in a 360 x 240 canvas.
    EXPECT_EQ(FrameToView(100, 360, 720), 50);
    EXPECT_EQ(FrameToView(50, 360, 720), 25);
    EXPECT_EQ(FrameToView(10, 360, 720), 5);
    EXPECT_EQ(ViewToFrame(50, 720, 360), 100);
    EXPECT_EQ(ViewToFrame(25, 480, 240), 50);
}

TEST(ViewMapping, FrameToViewUsesTheWidthRatioOnBothAxesViewToFrameEachAxisItsOwn)
{
    // 720 x 480 frame in a 600 x 400 canvas.
    EXPECT_EQ(FrameToView(360, 600, 720), 300);
    EXPECT_EQ(FrameToView(240, 600, 720), 200);
    EXPECT_EQ(ViewToFrame(300, 720, 600), 360);
    EXPECT_EQ(ViewToFrame(200, 480, 400), 240);
}

TEST(ViewMapping, TruncatesTowardZero)
{
    // 7 x 600 / 720 = 5.83; -7 x 600 / 720 = -5.83.
    EXPECT_EQ(FrameToView(7, 600, 720), 5);
    EXPECT_EQ(FrameToView(-7, 600, 720), -5);
    EXPECT_EQ(ViewToFrame(-1, 720, 600), -1);
    EXPECT_EQ(ViewToFrame(1, 600, 720), 0);
}

TEST(ViewMapping, UnscaledCanvasChangesNothing)
{
    for (int n : { -1500, -1, 0, 1, 719, 720, 100000 }) {
        EXPECT_EQ(FrameToView(n, 720, 720), n);
        EXPECT_EQ(ViewToFrame(n, 480, 480), n);
    }
}

TEST(ViewMapping, ProductsBeyondThirtyTwoBitsStayExact)
{
    // 3,000,000 x 1920 overflows 32 bits; the 64-bit product keeps the exact answer.
    EXPECT_EQ(FrameToView(3000000, 1920, 3840), 1500000);
    EXPECT_EQ(ViewToFrame(3000000, 3840, 1920), 6000000);
    // A result beyond 32 bits saturates rather than wrapping round.
    EXPECT_EQ(FrameToView(std::numeric_limits<int>::max(), 4000, 1000), std::numeric_limits<int>::max());
    EXPECT_EQ(FrameToView(std::numeric_limits<int>::min(), 4000, 1000), std::numeric_limits<int>::min());
}
