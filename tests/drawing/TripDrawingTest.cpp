#include "model/TripDrawing.h"
#include "model/FrameCanvas.h"
#include "model/OverlayOp.h"
#include "tests/model/ModelFakes.h"
#include "tests/support/ReferenceFrame.h"

#include <QImage>
#include <bit>
#include <cmath>
#include <gtest/gtest.h>
#include <random>

using namespace vy;
using namespace vy::TripDrawing;
using vy::test::DrawTrail;
using vy::test::MakeTrailPicture;
using vy::test::PrepareTrailMask;
using vy::test::ReferenceOverlay;

namespace {
constexpr double kQuarterTurn = 1.5707963267948992; // the jet's trail angle as stored

int Level(const QImage& grey, int x, int y)
{
    return grey.constScanLine(y)[x];
}

// A pass drawn into an overlay of that size as the frames draw it: colour
// and mask white (nothing shows) before, and the box the pass touched.
struct DrawnPass
{
    QImage colour;
    QImage mask;
    QRect touched;
};

DrawnPass DrawPass(const OverlayOp::Shapes& pass, QSize size)
{
    DrawnPass drawn { QImage(size, QImage::Format_RGB32), QImage(size, QImage::Format_Grayscale8), QRect() };
    drawn.colour.fill(Qt::white);
    drawn.mask.fill(255);
    drawn.touched = pass.DrawInto(drawn.colour, drawn.mask, QPoint(0, 0));
    return drawn;
}
} // namespace

TEST(TripDrawing, CanvasPiIsTheStoredConstant)
{
    EXPECT_EQ(std::bit_cast<uint64_t>(kCanvasPi), 0x400921FB54442D24u);
}

TEST(TripDrawing, RotationCanvasSizes)
{
    struct Case
    {
        int w, h;
        double angle;
        QSize size;
    };
    const Case cases[] = {
        { 64, 64, 0.0, { 65, 64 } }, // sin(pi) is not 0 with this pi
        { 64, 64, kQuarterTurn, { 65, 65 } }, { 100, 10, 0.0, { 101, 10 } }, { 0, 0, 0.7, { 1, 1 } },
        { 0, 0, 0.0, { 1, 1 } }, { 100, 10, M_PI / 4, { 78, 78 } }, // ceil(70.71 + 7.07)
        { 20, 10, M_PI, { 21, 11 } }, // the true pi's sine is not 0 either
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HoldRotationSize(c.w, c.h, c.angle), c.size) << c.w << "x" << c.h << " at " << c.angle;
    }
}

TEST(TripDrawing, MaskGreysOfBothFormulas)
{
    struct Case
    {
        int opacity, trail, line;
    };
    const Case cases[] = { { 0, 255, 254 }, { 50, 127, 127 }, { 100, 0, 0 }, { 60, 102, 102 }, { 25, 191, 191 },
        { -20, 255, 255 }, { 150, 0, 0 } };
    for (const Case& c : cases) {
        EXPECT_EQ(TrailMaskGrey(c.opacity), c.trail) << c.opacity;
        EXPECT_EQ(LineMaskGrey(c.opacity), c.line) << c.opacity;
    }
}

TEST(TripDrawing, StraightMaskFadesOverTheLastPixelsTowardTheOpacity)
{
    // Fade 40 on a trail of 100 at opacity 100: 60 transparent pixels, then
    // 255 levels over 40 pixels, darkest at the vehicle.
    const QImage mask = StraightTrailMask(100, 6, 100, 40);
    ASSERT_EQ(mask.size(), QSize(100, 6));
    for (int x = 0; x < 60; ++x)
        ASSERT_EQ(Level(mask, x, 3), 255) << x;
    for (int x = 61; x < 100; ++x)
        ASSERT_LE(Level(mask, x, 3), Level(mask, x - 1, 3)) << x;
    const double step = 40.0 / 255.0;
    for (int x = 60; x < 100; ++x) {
        // The last strip that starts at or before x decides the level.
        int strip = 0;
        for (int i = 0; i <= 255; ++i)
            if (int(60.0 + i * step) <= x)
                strip = i;
        ASSERT_EQ(Level(mask, x, 0), 255 - strip) << x;
    }
    EXPECT_LE(Level(mask, 99, 5), 1);

    // Opacity 50: the same gradient ends near 128 instead of 0.
    const QImage half = StraightTrailMask(100, 6, 50, 40);
    EXPECT_EQ(Level(half, 59, 0), 255);
    EXPECT_NEAR(Level(half, 99, 0), 128, 4);
}

TEST(TripDrawing, StraightMaskEdgeCases)
{
    // A never-fading trail drawn as a picture: the opacity's grey throughout.
    EXPECT_EQ(Level(StraightTrailMask(30, 4, 60, -1), 17, 2), 102);
    // Fade length 0: nothing shows.
    const QImage none = StraightTrailMask(30, 4, 100, 0);
    for (int x = 0; x < 30; ++x)
        EXPECT_EQ(Level(none, x, 1), 255);
    // Opacity 0: white whatever the fade.
    const QImage clear = StraightTrailMask(30, 4, 0, 20);
    for (int x = 0; x < 30; ++x)
        EXPECT_EQ(Level(clear, x, 1), 255);
    // A fade longer than the trail shows only the darker end of the gradient.
    const QImage longFade = StraightTrailMask(10, 2, 100, 255);
    EXPECT_EQ(Level(longFade, 0, 0), 10);
    EXPECT_EQ(Level(longFade, 9, 0), 1);
    // Nothing to mask.
    EXPECT_TRUE(StraightTrailMask(0, 4, 50, 10).isNull());
    EXPECT_TRUE(StraightTrailMask(10, 0, 50, 10).isNull());
}

TEST(TripDrawing, PrepareTrailMaskTurnsTheMaskToTheLeg)
{
    TrailStyle style;
    style.opacity = 100;
    style.legWidth = 4;
    style.fadeLength = -1;
    // A leg straight down: the trail mask stands upright, opaque along the leg.
    const LegEnds down { 50, 10, 50, 110 };
    const QImage mask = PrepareTrailMask(down, style, 50, 70);
    ASSERT_FALSE(mask.isNull());
    EXPECT_EQ(mask.size(), HoldRotationSize(60, 4, M_PI / 2));
    EXPECT_EQ(Level(mask, mask.width() / 2, 30), 0);
    // In a wider canvas the trail stays centred and the sides stay white.
    const QImage wide = PrepareTrailMask(down, style, 50, 70, QSize(21, 70));
    EXPECT_EQ(Level(wide, 10, 35), 0);
    EXPECT_EQ(Level(wide, 10, 3), 255); // the trail so far is 60 long, centred in 70
    EXPECT_EQ(Level(wide, 2, 35), 255);
    // The vehicle on the first point: nothing to mask.
    EXPECT_TRUE(PrepareTrailMask(down, style, 50, 10).isNull());
    // A size model gives the canvas size.
    EXPECT_EQ(wide.size(), QSize(21, 70));
}

TEST(TripDrawing, RotationTurnsClockwiseAboutTheCentre)
{
    // A 9 x 3 grey bar with a black pixel at its right end, turned a quarter
    // turn: the marked end points down.
    QImage bar(9, 3, QImage::Format_Grayscale8);
    bar.fill(128);
    bar.scanLine(1)[8] = 0;
    const QImage turned = RotateMask(bar, M_PI / 2);
    ASSERT_EQ(turned.size(), HoldRotationSize(9, 3, M_PI / 2));
    int darkest = 256, dx = -1, dy = -1;
    for (int y = 0; y < turned.height(); ++y)
        for (int x = 0; x < turned.width(); ++x)
            if (Level(turned, x, y) < darkest) {
                darkest = Level(turned, x, y);
                dx = x;
                dy = y;
            }
    EXPECT_GT(dy, turned.height() / 2 + 2);
    EXPECT_NEAR(dx, turned.width() / 2, 1);
    const QImage roomy = RotateMask(bar, M_PI / 2, QSize(20, 20));
    EXPECT_EQ(Level(roomy, 0, 0), 255); // outside the bar: white, nothing shows
    EXPECT_EQ(Level(roomy, 10, 10), 128);
}

TEST(TripDrawing, TurnedIconIsCentredAndItsCornersHide)
{
    auto icon = Picture::Create(64, 64, Qt::red);
    icon->Mask().fill(0);
    const double angle = 0.0 + kQuarterTurn; // a leg to the right with the jet
    auto turned = TurnIcon(*icon, angle);
    ASSERT_TRUE(turned);
    EXPECT_EQ(turned->Image().size(), QSize(65, 65));
    ASSERT_TRUE(turned->HasMask());
    EXPECT_EQ(turned->MaskOrNull().size(), QSize(65, 65));
    EXPECT_EQ(Level(turned->MaskOrNull(), 32, 32), 0);
    EXPECT_EQ(turned->Image().pixel(32, 32), qRgb(255, 0, 0));

    // At 45 degrees the canvas's corners lie outside the turned picture.
    auto diagonal = TurnIcon(*icon, M_PI / 4);
    ASSERT_TRUE(diagonal);
    EXPECT_EQ(diagonal->Image().size(), QSize(91, 91));
    EXPECT_EQ(Level(diagonal->MaskOrNull(), 2, 2), 255);
    EXPECT_EQ(Level(diagonal->MaskOrNull(), 45, 45), 0);
}

TEST(TripDrawing, IconWithoutMaskShowsWholeAndAMaskOfAnotherSizeIsStretched)
{
    auto bare = Picture::Create(10, 10, Qt::blue);
    auto turned = TurnIcon(*bare, 0.0);
    ASSERT_TRUE(turned);
    EXPECT_EQ(Level(turned->MaskOrNull(), 5, 5), 0);

    auto odd = Picture::Create(10, 10, Qt::blue);
    QImage small(5, 5, QImage::Format_Grayscale8);
    small.fill(0);
    odd->SetMask(small);
    auto stretched = TurnIcon(*odd, 0.0);
    ASSERT_TRUE(stretched);
    EXPECT_EQ(Level(stretched->MaskOrNull(), 8, 8), 0);
}

TEST(TripDrawing, IconLandsCentredOnTheVehicleShiftedByTheOrigin)
{
    auto icon = Picture::Create(5, 4, Qt::green);
    icon->Mask().fill(0);
    OverlayOp::Shapes pass;
    AddIcon(pass, QPoint(100, 0), icon, 20, 30);
    const DrawnPass overlay = DrawPass(pass, QSize(200, 100));
    // left = 100 + int(20 - 5 / 2.0) = 117, top = int(30 - 4 / 2.0) = 28
    EXPECT_EQ(Level(overlay.mask, 117, 28), 0);
    EXPECT_EQ(Level(overlay.mask, 116, 28), 255);
    EXPECT_EQ(Level(overlay.mask, 121, 31), 0);
    EXPECT_EQ(Level(overlay.mask, 122, 31), 255);
    EXPECT_EQ(Level(icon->MaskOrNull(), 0, 0), 0); // the turned icon serves the next frame as it was
}

TEST(TripDrawing, OverlayCoversTheTilesOfAllPoints)
{
    test::FakePreview host;
    host.mBackdropWrapsX = true;
    host.mBackdropWrapsY = true;
    OverlayLayout wide = ComputeOverlayLayout({ { -100, 100 }, { 1500, 100 } }, host);
    EXPECT_EQ(wide.width, 2880);
    EXPECT_EQ(wide.height, 480);
    EXPECT_EQ(wide.originX, 720);
    EXPECT_EQ(wide.originY, 0);

    OverlayLayout inside = ComputeOverlayLayout({ { 10, 10 }, { 700, 470 } }, host);
    EXPECT_EQ(inside.width, 720);
    EXPECT_EQ(inside.height, 480);
    EXPECT_EQ(inside.originX, 0);

    OverlayLayout none = ComputeOverlayLayout({}, host);
    EXPECT_EQ(none.width, 720);

    OverlayLayout up = ComputeOverlayLayout({ { 10, -10 } }, host);
    EXPECT_EQ(up.height, 960);
    EXPECT_EQ(up.originY, 480);
}

// Beyond an edge along which the map does not wrap nothing is drawn, so the
// overlay reaches no screen there, however far the route goes.
TEST(TripDrawing, OverlayCoversTheTilesOfPointsOnlyAlongTheAxesThatWrap)
{
    const std::vector<QPoint> points = { { -100, 100 }, { 1500, -191000 } };
    struct Case
    {
        bool wrapsX, wrapsY;
        int width, height, originX, originY;
    };
    const Case cases[] = {
        { false, false, 720, 480, 0, 0 },
        { true, false, 2880, 480, 720, 0 },
        { false, true, 720, 480 * 399, 0, 480 * 398 },
        // Across 4 screens and down 399: too large to be drawn at all.
        { true, true, 2880, 480 * 399, 720, 480 * 398 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "wraps " << c.wrapsX << c.wrapsY);
        test::FakePreview host;
        host.mBackdropWrapsX = c.wrapsX;
        host.mBackdropWrapsY = c.wrapsY;
        const OverlayLayout layout = ComputeOverlayLayout(points, host);
        EXPECT_EQ(layout.width, c.width);
        EXPECT_EQ(layout.height, c.height);
        EXPECT_EQ(layout.originX, c.originX);
        EXPECT_EQ(layout.originY, c.originY);
        EXPECT_EQ(OverlayFits(layout.width, layout.height), !(c.wrapsX && c.wrapsY));
    }
}

TEST(TripDrawing, WayPointIsOpaqueWhateverTheOpacityAndShiftedByTheOrigin)
{
    OverlayOp::Shapes pass;
    AddWayPoint(pass, QPoint(50, 0), 20, 20, qRgb(200, 0, 0), 10.0);
    const DrawnPass overlay = DrawPass(pass, QSize(100, 50));
    EXPECT_EQ(Level(overlay.mask, 70, 20), 0);
    EXPECT_EQ(overlay.colour.pixel(70, 20), qRgb(200, 0, 0));
    EXPECT_EQ(Level(overlay.mask, 70, 27), 255);
    EXPECT_EQ(Level(overlay.mask, 20, 20), 255);
}

TEST(TripDrawing, LineTrailCarriesTheLineGreyInTheMask)
{
    TrailStyle style;
    style.color = qRgb(0, 0, 200);
    style.opacity = 60;
    OverlayOp::Shapes pass;
    AddTrailNoFade(pass, QPoint(0, 0), LegEnds { 10, 25, 90, 25 }, style, 60, 25, 8.0);
    const DrawnPass overlay = DrawPass(pass, QSize(100, 50));
    EXPECT_EQ(Level(overlay.mask, 30, 25), 102);
    EXPECT_EQ(Level(overlay.mask, 30, 22), 102);
    EXPECT_EQ(Level(overlay.mask, 30, 35), 255);
    EXPECT_EQ(Level(overlay.mask, 80, 25), 255); // beyond the vehicle
    EXPECT_EQ(overlay.colour.pixel(30, 25), qRgb(0, 0, 200));
    // Its box is all the overlay clears and lays over.
    EXPECT_TRUE(overlay.touched.contains(QRect(9, 21, 52, 8)));
    EXPECT_LT(overlay.touched.width(), 80);
}

TEST(TripDrawing, FadingTrailPastesCentredOnTheMidpoint)
{
    TrailStyle style;
    style.color = qRgb(0, 150, 0);
    style.opacity = 100;
    style.legWidth = 6;
    style.fadeLength = 20;
    const LegEnds leg { 20, 50, 220, 50 };
    const QSize canvas = HoldRotationSize(200, 6, 0.0);
    OverlayOp::Shapes pass;
    AddTrail(pass, QPoint(0, 0), leg, style, 120, 50, canvas);
    const DrawnPass overlay = DrawPass(pass, QSize(300, 100));
    const QImage& mask = overlay.mask;
    EXPECT_EQ(Level(mask, 50, 50), 255); // faded out long before the vehicle
    EXPECT_EQ(Level(mask, 99, 50), 255); // just before the fade starts
    EXPECT_LT(Level(mask, 118, 50), 30); // near the vehicle: almost opaque
    EXPECT_EQ(Level(mask, 130, 50), 255); // ahead of the vehicle
    EXPECT_EQ(Level(mask, 118, 44), 255); // beside the trail
    EXPECT_EQ(overlay.colour.pixel(118, 50), qRgb(0, 150, 0));
    // Nothing at all when the vehicle stands on the first point.
    OverlayOp::Shapes none;
    AddTrail(none, QPoint(0, 0), leg, style, 20, 50, canvas);
    EXPECT_TRUE(DrawPass(none, QSize(300, 100)).touched.isEmpty());
}

namespace {

// A trail's whole picture, as the frames drew it before only its shown part was made.
PicturePtr WholeTrail(const LegEnds& leg, const TrailStyle& style, int x, int y, QSize canvas)
{
    return MakeTrailPicture(leg, style, x, y, Picture::CreateUnfilled(canvas.width(), canvas.height()));
}

} // namespace

// Outside its shown parts a trail's mask is white, and the parts made alone
// hold the whole picture's pixels and mask: for legs every way round, short
// and long, short and long fades (and none), trails of every opacity, and
// canvases of the whole leg or just large enough. The parts lie apart within
// the shown box.
TEST(TripDrawing, ATrailShowsOnlyInItsShownPartsWhichAreMadeAsInTheWholePicture)
{
    std::mt19937 random(97);
    const int fades[] = { 0, 1, 7, 30, 300, 5000, -1 };
    const int opacities[] = { 100, 50, 1, 0 };
    int small = 0; // shown parts of less than a quarter of their canvas
    int cut = 0; // trails shown in more than one part
    for (int n = 0; n < 160; ++n) {
        // Every fifth leg long, its trail cut into parts when it slants.
        const int span = n % 5 == 4 ? 3000 : 700;
        const LegEnds leg { int(random() % 200), int(random() % 200), int(random() % span) - span / 3,
            int(random() % span) - span / 3 };
        if (leg.x1 == leg.x2 && leg.y1 == leg.y2)
            continue;
        TrailStyle style;
        style.color = qRgb(int(random() % 256), int(random() % 256), int(random() % 256));
        style.opacity = opacities[n % 4];
        style.legWidth = 1 + int(random() % 20);
        style.fadeLength = fades[n % 7];
        const double t = (random() % 101) / 100.0;
        const int x = leg.x1 + int((leg.x2 - leg.x1) * t), y = leg.y1 + int((leg.y2 - leg.y1) * t);
        const int length = int(CalculateDistance(leg.x1, x, leg.y1, y));
        const double angle = CalculateAngle(leg, leg.x2, leg.y2);
        const QSize canvas = n % 2
            ? HoldRotationSize(length, style.legWidth, angle)
            : HoldRotationSize(int(CalculateDistance(leg.x1, leg.x2, leg.y1, leg.y2)), style.legWidth, angle);
        const PicturePtr whole = WholeTrail(leg, style, x, y, canvas);
        const QRect box = TrailShownPart(leg, style, x, y, canvas);
        const std::vector<QRect> parts = TrailShownParts(leg, style, x, y, canvas);
        if (!whole) {
            EXPECT_TRUE(box.isEmpty()) << "trail " << n;
            EXPECT_TRUE(parts.empty()) << "trail " << n;
            continue;
        }
        QRegion shown;
        int64_t area = 0;
        for (const QRect& part : parts) {
            ASSERT_TRUE(box.contains(part)) << "trail " << n;
            ASSERT_FALSE(shown.intersects(part)) << "trail " << n;
            shown += part;
            area += int64_t(part.width()) * part.height();
        }
        const QImage& mask = whole->MaskOrNull();
        for (int py = 0; py < mask.height(); ++py)
            for (int px = 0; px < mask.width(); ++px) {
                const int level = shown.contains(QPoint(px, py)) ? 255 : Level(mask, px, py);
                ASSERT_EQ(level, 255) << "trail " << n << " at " << px << "," << py;
            }
        if (parts.empty())
            continue;
        if (area * 4 < int64_t(canvas.width()) * canvas.height())
            ++small;
        if (parts.size() > 1)
            ++cut;
        const std::vector<PicturePtr> made = MakeTrailParts(leg, style, x, y, canvas, parts);
        ASSERT_EQ(made.size(), parts.size());
        for (size_t i = 0; i < parts.size(); ++i) {
            ASSERT_TRUE(made[i]) << "trail " << n;
            ASSERT_EQ(made[i]->Image(), whole->Image().copy(parts[i])) << "trail " << n << ", part " << i;
            ASSERT_EQ(made[i]->MaskOrNull(), mask.copy(parts[i])) << "trail " << n << ", part " << i;
        }
    }
    EXPECT_GT(small, 20);
    EXPECT_GT(cut, 10);
}

// A long slanting trail, its fade longer than the leg, shows whole: its
// parts cover a small share of its box.
TEST(TripDrawing, ALongSlantingTrailIsMadeInPartsFarSmallerThanItsBox)
{
    const LegEnds leg { 138, 38, 4189, 4719 };
    TrailStyle style;
    style.legWidth = 10;
    style.fadeLength = 10000;
    const QSize canvas = HoldRotationSize(
        int(CalculateDistance(leg.x1, leg.x2, leg.y1, leg.y2)), style.legWidth, CalculateAngle(leg, leg.x2, leg.y2));
    const QRect box = TrailShownPart(leg, style, leg.x2, leg.y2, canvas);
    EXPECT_EQ(box, QRect(QPoint(0, 0), canvas));
    int64_t area = 0;
    for (const QRect& part : TrailShownParts(leg, style, leg.x2, leg.y2, canvas))
        area += int64_t(part.width()) * part.height();
    EXPECT_LT(area * 20, int64_t(box.width()) * box.height());
}

// A route far off the frame, on an overlay of many screens that fold onto it
// where the map wraps (all of them on a map that wraps both ways, the frame's
// own alone on one that does not wrap): every step of its fading trail, made
// only where it shows and laid straight from the part, gives the frame the
// pixels of the whole trail picture pasted into the whole overlay and laid
// over tile by tile along the axes that wrap.
TEST(TripDrawing, AFarOffFadingTrailDrawsAsItsWholePictureOverAWholeOverlay)
{
    struct Route
    {
        QSize tile;
        std::vector<QPoint> points;
        int fade, width, steps;
    };
    // The last are real NTSC ones, the fade shorter than the legs or longer,
    // drawn at a few steps only, on a map that wraps both ways or not at all.
    const Route routes[] = {
        { { 72, 48 }, { { 14, 4 }, { 419, 472 }, { 39, 0 } }, 30, 3, 40 },
        { { 72, 48 }, { { 30, 40 }, { -150, 420 }, { 60, 10 } }, 2000, 5, 25 },
        { { 720, 480 }, { { 138, 38 }, { 4189, 4719 }, { 389, 3 } }, 300, 10, 2 },
        { { 720, 480 }, { { 138, 38 }, { 4189, 4719 }, { 389, 3 } }, 10000, 10, 2 },
    };
    for (const Route& route : routes)
        for (const int wraps : { 3, 0, 1, 2 }) {
            const int W = route.tile.width(), H = route.tile.height();
            if (W == 720 && (wraps == 1 || wraps == 2))
                continue;
            // The overlay's screens, as the trip lays them out: every point's and the frame's.
            int minX = 0, maxX = 0, minY = 0, maxY = 0;
            for (const QPoint& p : route.points) {
                minX = std::min(minX, p.x() < 0 ? p.x() / W - 1 : p.x() / W);
                maxX = std::max(maxX, p.x() / W);
                minY = std::min(minY, p.y() < 0 ? p.y() / H - 1 : p.y() / H);
                maxY = std::max(maxY, p.y() / H);
            }
            QImage frame(route.tile, QImage::Format_RGB32);
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x)
                    frame.setPixel(x, y, qRgb(40 + x % 200, 90 + y % 150, (x / 8 + y / 8) % 2 ? 150 : 175));
            ReferenceOverlay overlay;
            overlay.mImage = Picture::Create(W * (maxX - minX + 1), H * (maxY - minY + 1));
            overlay.mOriginX = -minX * W;
            overlay.mOriginY = -minY * H;
            overlay.mWrapsX = wraps & 1;
            overlay.mWrapsY = wraps & 2;
            // The tiles the trip lays.
            const QPoint origin(overlay.mOriginX, overlay.mOriginY);
            const QRect laid = LaidTiles(overlay.mImage->Image().size(), origin, route.tile, wraps & 1, wraps & 2);
            TrailStyle style;
            style.color = qRgb(200, 40, 40);
            style.opacity = 50;
            style.legWidth = route.width;
            style.fadeLength = route.fade;
            for (size_t l = 0; l + 1 < route.points.size(); ++l) {
                const LegEnds leg { route.points[l].x(), route.points[l].y(), route.points[l + 1].x(),
                    route.points[l + 1].y() };
                const double angle = CalculateAngle(leg, leg.x2, leg.y2);
                const QSize canvas
                    = HoldRotationSize(int(CalculateDistance(leg.x1, leg.x2, leg.y1, leg.y2)), style.legWidth, angle);
                for (int step = 0; step <= route.steps; ++step) {
                    const int x = int(leg.x1 + double(leg.x2 - leg.x1) / route.steps * step);
                    const int y = int(leg.y1 + double(leg.y2 - leg.y1) / route.steps * step);
                    OverlayOp::Shapes pass;
                    AddTrail(pass, origin, leg, style, x, y, canvas);
                    QImage drawn = frame.copy();
                    FrameCanvas drawing(drawn);
                    OverlayOp(std::move(pass), laid, route.tile).Draw(drawing, nullptr);

                    overlay.MakePristine();
                    DrawTrail(overlay, leg, style, x, y, Picture::CreateUnfilled(canvas.width(), canvas.height()));
                    QImage expected = frame.copy();
                    overlay.DrawOnBackground(&expected);
                    ASSERT_EQ(drawn, expected)
                        << "tile " << W << ", wraps " << wraps << ", leg " << l << ", step " << step;
                }
            }
        }
}
