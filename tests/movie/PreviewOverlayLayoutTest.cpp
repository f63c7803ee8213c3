#include "movie/PreviewOverlayLayout.h"

#include "model/TripDrawing.h"

#include <gtest/gtest.h>

using namespace vy;

TEST(PreviewOverlayLayout, PointsOnTheFrameOnlyGiveOneViewWithOriginZero)
{
    const TileSpan span;
    EXPECT_EQ(OverlayGeometryForSpan(span, 720, 480, QSize(720, 480)), (OverlayGeometry { 720, 480, 0, 0 }));
}

TEST(PreviewOverlayLayout, WrappedPointsWidenTheOverlayAndMoveTheOrigin)
{
    // Points on tiles -1, 0 and 1 across.
    TileSpan span;
    span.Include(-1, 0);
    span.Include(0, 0);
    span.Include(1, 0);
    EXPECT_EQ(OverlayGeometryForSpan(span, 720, 480, QSize(720, 480)), (OverlayGeometry { 2160, 480, 720, 0 }));
    // In a half-size canvas every tile is one canvas: sized in view pixels,
    // so the tiles laid over the view line up with the view-scale trails.
    EXPECT_EQ(OverlayGeometryForSpan(span, 360, 240, QSize(360, 240)), (OverlayGeometry { 1080, 240, 360, 0 }));
}

TEST(PreviewOverlayLayout, SpanAlwaysHoldsTileZero)
{
    TileSpan span;
    span.Include(2, 3);
    EXPECT_EQ(span, (TileSpan { 0, 2, 0, 3 }));
    EXPECT_EQ(OverlayGeometryForSpan(span, 100, 50, QSize(100, 50)), (OverlayGeometry { 300, 200, 0, 0 }));
    TileSpan above;
    above.Include(0, -2);
    EXPECT_EQ(OverlayGeometryForSpan(above, 100, 50, QSize(100, 50)), (OverlayGeometry { 100, 150, 0, 100 }));
}

TEST(PreviewOverlayLayout, AnAbsurdSpanIsRefused)
{
    TileSpan span;
    span.Include(-3000000, 0); // a point two billion pixels left of the frame
    EXPECT_FALSE(OverlayGeometryForSpan(span, 720, 480, QSize(720, 480)).has_value());
    TileSpan tall;
    tall.Include(0, 100000);
    EXPECT_FALSE(OverlayGeometryForSpan(tall, 1920, 1080, QSize(1920, 1080)).has_value());
}

// The preview shows the trails of every span the movie's frames draw, and
// refuses beyond that same limit.
TEST(PreviewOverlayLayout, ThePreviewKeepsTheLimitOfTheFrames)
{
    TileSpan span;
    span.Include(15, 15); // sixteen screens each way of 1024 x 1024
    ASSERT_TRUE(TripDrawing::OverlayFits(16 * 1024, 16 * 1024));
    EXPECT_EQ(OverlayGeometryForSpan(span, 1024, 1024, QSize(1024, 1024)), (OverlayGeometry { 16 * 1024, 16 * 1024, 0, 0 }));
    span.Include(0, 16);
    ASSERT_FALSE(TripDrawing::OverlayFits(16 * 1024, 17 * 1024));
    EXPECT_FALSE(OverlayGeometryForSpan(span, 1024, 1024, QSize(1024, 1024)).has_value());

    // A view smaller than the frame counts its screens at the frame's size.
    TileSpan square;
    square.Include(15, 15);
    EXPECT_EQ(OverlayGeometryForSpan(square, 512, 512, QSize(1024, 1024)), (OverlayGeometry { 16 * 512, 16 * 512, 0, 0 }));
    EXPECT_FALSE(OverlayGeometryForSpan(span, 512, 512, QSize(1024, 1024)).has_value());
}
