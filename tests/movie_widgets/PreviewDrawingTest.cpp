#include "PreviewFixture.h"

#include "movie/widgets/RevealFileTimer.h"
#include "tests/support/AssertRecorder.h"
#include "tests/support/ImageDifferences.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

using namespace vy;
using namespace vy::test;

namespace {

struct OverlayCase
{
    int viewWidth, viewHeight;
    bool wrapsX, wrapsY;
    std::vector<QPoint> points;
    QSize size;
    QPoint origin;
};

void PrintTo(const OverlayCase& c, std::ostream* out)
{
    *out << "view " << c.viewWidth << "x" << c.viewHeight << (c.wrapsX ? ", wraps across" : "")
         << (c.wrapsY ? ", wraps down" : "") << ", points";
    for (const QPoint& p : c.points)
        *out << " " << p.x() << "," << p.y();
}

class OverlaySizing : public testing::TestWithParam<OverlayCase>
{
};

QSize OverlaySize(MovieControl& canvas)
{
    const OverlayGeometry& overlay = canvas.ForegroundGeometry();
    return QSize(overlay.width, overlay.height);
}

QPoint OverlayOrigin(MovieControl& canvas)
{
    return { canvas.ForegroundGeometry().originX, canvas.ForegroundGeometry().originY };
}

// A uniform backdrop, so anything drawn over it stands out.
void PlainBackdrop(PreviewWorld& world, QColor colour)
{
    world.mCanvas.GetBackdropImage()->Image().fill(colour);
}

} // namespace

TEST_P(OverlaySizing, TheOverlayHoldsEveryTileOfTheRouteInViewPixels)
{
    const OverlayCase c = GetParam();
    PreviewWorld world(c.viewWidth, c.viewHeight);
    world.mCanvas.mBackdropWrapsX = c.wrapsX;
    world.mCanvas.mBackdropWrapsY = c.wrapsY;
    world.AddTrip(c.points);
    world.mCanvas.Update(false);
    EXPECT_EQ(OverlaySize(world.mCanvas), c.size);
    EXPECT_EQ(OverlayOrigin(world.mCanvas), c.origin);
}

INSTANTIATE_TEST_SUITE_P(Preview, OverlaySizing,
    testing::Values(
        // Points on the frame only: one view, origin (0, 0).
        OverlayCase { 720, 480, false, false, { { 100, 100 }, { 600, 400 } }, { 720, 480 }, { 0, 0 } },
        // Tiles -1, 0 and 1 across.
        OverlayCase { 720, 480, true, false, { { -100, 240 }, { 50, 240 }, { 800, 240 } }, { 2160, 480 }, { 720, 0 } },
        // The same in a half-size canvas: tiles of the canvas's size.
        OverlayCase { 360, 240, true, false, { { -100, 240 }, { 50, 240 }, { 800, 240 } }, { 1080, 240 }, { 360, 0 } },
        // A point on the right edge, one past the last pixel, lies on tile 1.
        OverlayCase { 720, 480, true, false, { { 100, 100 }, { 720, 100 } }, { 1440, 480 }, { 0, 0 } },
        // Above the frame.
        OverlayCase { 720, 480, false, true, { { 100, -5 }, { 100, 100 } }, { 720, 960 }, { 0, 480 } },
        // Along an axis on which the map does not wrap, nothing beyond the
        // frame is drawn: points there take the overlay nowhere, also one
        // clamped onto the right edge of a map that does not wrap.
        OverlayCase { 720, 480, false, false, { { 100, 100 }, { 720, 100 } }, { 720, 480 }, { 0, 0 } },
        OverlayCase { 720, 480, false, true, { { -100, 240 }, { 50, 240 }, { 800, 240 } }, { 720, 480 }, { 0, 0 } },
        OverlayCase { 720, 480, true, false, { { 100, -5 }, { 100, 100 }, { -5, 1000 } }, { 1440, 480 }, { 720, 0 } }));

TEST(PreviewDrawing, AHiddenLayersPointWidensTheOverlay)
{
    PreviewWorld world;
    world.mCanvas.mBackdropWrapsX = true;
    world.AddTrip({ { 100, 100 }, { 200, 200 } });
    world.AddTrip({ { -50, 100 }, { 200, 200 } });
    world.mMovie->Layers()[1]->SetEnabled(false);
    world.mCanvas.Update(false);
    EXPECT_EQ(OverlaySize(world.mCanvas), QSize(1440, 480));
    EXPECT_EQ(OverlayOrigin(world.mCanvas), QPoint(720, 0));
}

TEST(PreviewDrawing, TheOverlayOriginFollowsTheTilesAlsoWhenItsSizeStays)
{
    PreviewWorld world;
    world.mCanvas.mBackdropWrapsX = true;
    auto trip = world.AddTrip({ { -100, 240 }, { 50, 240 } }); // tiles -1 and 0
    world.mCanvas.Update(false);
    EXPECT_EQ(OverlayOrigin(world.mCanvas), QPoint(720, 0));
    trip->mPoints[0]->x = 800; // tiles 0 and 1: the same size, tile 0 now at the left
    world.mCanvas.Update(false);
    EXPECT_EQ(OverlaySize(world.mCanvas), QSize(1440, 480));
    EXPECT_EQ(OverlayOrigin(world.mCanvas), QPoint(0, 0));
}

TEST(PreviewDrawing, RoutePointsTooFarOffTheMapShowOnlyTheFrameAndAreReportedOnce)
{
    MessageRecorder messages;
    PreviewWorld world;
    world.mCanvas.mBackdropWrapsX = true;
    auto trip = world.AddTrip({ { -2000000000, 240 }, { 50, 240 } });
    world.mCanvas.Update(false);
    world.mCanvas.Update(true);
    EXPECT_EQ(OverlaySize(world.mCanvas), QSize(720, 480));
    EXPECT_EQ(OverlayOrigin(world.mCanvas), QPoint(0, 0));
    EXPECT_EQ(messages.Messages().size(), 1);
    trip->mPoints[0]->x = -100;
    world.mCanvas.Update(false);
    EXPECT_EQ(OverlaySize(world.mCanvas), QSize(1440, 480));
}

TEST(PreviewDrawing, TheViewIsComposedAtTheCanvasSizeWithTrailsAndPoints)
{
    PreviewWorld world(360, 240);
    PlainBackdrop(world, Qt::darkGreen);
    auto trip = world.AddTrip({ { 100, 240 }, { 600, 240 } });
    trip->mColor = QColor(Qt::red);
    trip->mOpacity = 100;
    QSignalSpy timeline(&world.mCanvas, &MovieControl::MovieChanged);
    world.mCanvas.Update(false);
    const QImage& view = world.mCanvas.BackBuffer();
    ASSERT_EQ(view.size(), QSize(360, 240));
    EXPECT_EQ(view.pixel(20, 20), QColor(Qt::darkGreen).rgb()); // backdrop stretched
    // The trail runs along view y 120 from x 50 to 300.
    EXPECT_NE(view.pixel(175, 120), QColor(Qt::darkGreen).rgb());
    EXPECT_EQ(view.pixel(175, 200), QColor(Qt::darkGreen).rgb());
    // The points' rings.
    EXPECT_NE(view.pixel(50 - 8, 120), QColor(Qt::darkGreen).rgb());
    ASSERT_EQ(timeline.count(), 1);
    EXPECT_FALSE(timeline.last().at(0).toBool());
    world.mCanvas.Update(true);
    EXPECT_TRUE(timeline.last().at(0).toBool());
}

TEST(PreviewDrawing, ALegAcrossTheWrapShowsAtBothEdges)
{
    PreviewWorld world;
    PlainBackdrop(world, Qt::darkGreen);
    world.mCanvas.mBackdropWrapsX = true;
    auto trip = world.AddTrip({ { -100, 240 }, { 50, 240 } });
    trip->mColor = QColor(Qt::red);
    trip->mOpacity = 100;
    world.mCanvas.Update(false);
    const QImage& view = world.mCanvas.BackBuffer();
    const QRgb green = QColor(Qt::darkGreen).rgb();
    EXPECT_NE(view.pixel(680, 240), green); // from x = 620 to the right edge
    EXPECT_NE(view.pixel(30, 240), green); // from the left edge to x = 50
    EXPECT_EQ(view.pixel(300, 240), green);
}

// A leg from the view's middle to beyond each edge, with each wrap setting:
// the part beyond the edge shows at the opposite edge only along an axis on
// which the map wraps, in the full view and while a point is dragged.
TEST(PreviewDrawing, ALegBeyondAnEdgeShowsAtTheOppositeEdgeOnlyWhereTheMapWraps)
{
    struct Edge
    {
        const char* name;
        QPoint far; // the leg runs from (360, 240) to here
        bool across; // beyond a left or right edge
        QRect opposite; // where only the fold can land
        QPoint fold; // a pixel of the folded leg
    };
    const Edge edges[] = {
        { "left", { -300, 240 }, true, { 390, 0, 330, 480 }, { 480, 240 } },
        { "right", { 1000, 240 }, true, { 0, 0, 330, 480 }, { 220, 240 } },
        { "top", { 360, -200 }, false, { 0, 270, 720, 210 }, { 360, 340 } },
        { "bottom", { 360, 700 }, false, { 0, 0, 720, 210 }, { 360, 160 } },
    };
    const QRgb green = QColor(Qt::darkGreen).rgb();
    for (const Edge& edge : edges)
        for (const int wraps : { 0, 1, 2, 3 }) // none, horizontal, vertical, both
            for (const int fade : { -1, 300 })
                for (const bool drag : { false, true }) {
                    SCOPED_TRACE(testing::Message()
                        << edge.name << ", wraps " << wraps << ", fade " << fade << (drag ? ", drag" : ""));
                    PreviewWorld world;
                    PlainBackdrop(world, Qt::darkGreen);
                    world.mCanvas.mBackdropWrapsX = wraps & 1;
                    world.mCanvas.mBackdropWrapsY = wraps & 2;
                    auto trip = world.AddTrip({ { 360, 240 }, edge.far });
                    trip->mColor = QColor(Qt::red);
                    trip->mOpacity = 100;
                    trip->mFadeLength = fade;
                    world.mCanvas.Update(drag);
                    const QImage& view = world.mCanvas.BackBuffer();
                    const bool folds = edge.across ? (wraps & 1) : (wraps & 2);
                    bool untouched = true;
                    for (int y = edge.opposite.top(); y <= edge.opposite.bottom() && untouched; ++y)
                        for (int x = edge.opposite.left(); x <= edge.opposite.right() && untouched; ++x)
                            untouched = view.pixel(x, y) == green;
                    EXPECT_EQ(untouched, !folds);
                    EXPECT_EQ(view.pixel(edge.fold) != green, folds);
                }
}

// Ticking the wrap boxes takes the overlay to the screens beyond the edges
// that a route crosses; its legs still land on the same pixels of the view,
// which differs from the view without the boxes only where what lies beyond
// an edge folds in.
TEST(PreviewDrawing, WithTheWrapBoxesTickedARouteShowsAsWithoutThemAwayFromWhatFoldsIn)
{
    struct Route
    {
        const char* name;
        std::vector<QPoint> points;
        int fade, width;
        QRect away; // of a map that wraps both ways: beyond the fold's reach
    };
    const Route routes[] = {
        { "just above", { { 100, -30 }, { 400, 300 }, { 600, 200 } }, 15, 20, { 0, 0, 720, 420 } },
        { "just left", { { -25, 200 }, { 300, 95 }, { 650, 351 } }, 40, 9, { 0, 0, 670, 480 } },
        { "through the top", { { 600, 9 }, { 650, -45 }, { 20, 470 } }, 60, 11, { 0, 0, 720, 410 } },
    };
    for (const Route& route : routes)
        for (const int viewWidth : { 720, 500 })
            for (const bool drag : { false, true }) {
                SCOPED_TRACE(testing::Message() << route.name << ", view " << viewWidth << (drag ? ", drag" : ""));
                const auto view = [&](bool wraps) {
                    PreviewWorld world(viewWidth, viewWidth * 2 / 3);
                    world.mCanvas.mBackdropWrapsX = wraps;
                    world.mCanvas.mBackdropWrapsY = wraps;
                    auto trip = world.AddTrip(route.points);
                    trip->mColor = QColor(200, 40, 90);
                    trip->mFadeLength = route.fade;
                    trip->mLegWidth = route.width;
                    trip->mOpacity = 80;
                    world.mCanvas.Update(drag);
                    return world.mCanvas.BackBuffer().copy();
                };
                const double scale = double(viewWidth) / 720.0;
                const QRect away(QPoint(0, 0), (QSizeF(route.away.size()) * scale).toSize());
                EXPECT_EQ(ImageDifferences(view(true).copy(away), view(false).copy(away)), "");
            }
}

TEST(PreviewDrawing, DuringARenderTheCanvasKeepsShowingTheLastFrame)
{
    PreviewWorld world;
    world.AddTrip({ { 100, 100 }, { 600, 400 } });
    world.mCanvas.Update(false);
    world.mCanvas.AnimationBeginning();
    auto frame = Picture::Create(720, 480, Qt::magenta);
    world.mCanvas.ShowFrame(frame);
    // Exposure repaints from the buffer: the frame, not the edit view.
    EXPECT_EQ(world.mCanvas.grab().toImage().pixel(100, 100), QColor(Qt::magenta).rgb());
    world.mCanvas.AnimationEnding();
    world.mCanvas.Update(false);
    EXPECT_NE(world.mCanvas.BackBuffer().pixel(360, 10), QColor(Qt::magenta).rgb());
}

TEST(PreviewDrawing, AFinishedMovieIsRevealedShortlyAfterTheFrameLoopClosesIt)
{
    PreviewWorld world;
    ASSERT_NE(world.mCanvas.mRevealFileTimer, nullptr);
    QStringList revealed;
    world.mCanvas.mRevealFileTimer->mRevealer = [&revealed](const QString& path) { revealed << path; };
    world.mCanvas.RevealFileSoon(QStringLiteral("/movies/Trip.mov"));
    EXPECT_TRUE(revealed.isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([&revealed] { return !revealed.isEmpty(); }, 2000));
    EXPECT_EQ(revealed, QStringList { QStringLiteral("/movies/Trip.mov") });
}
