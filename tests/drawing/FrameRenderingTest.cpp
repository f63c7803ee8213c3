#include "model/FrameComposer.h"
#include "model/Icon.h"
#include "model/MapKeySegment.h"
#include "model/PainterOp.h"
#include "model/Point.h"
#include "model/Rect.h"
#include "model/TimeRange.h"
#include "model/VYLabel.h"
#include "tests/drawing/DrawingScene.h"
#include "tests/support/AssertRecorder.h"

#include <QPainter>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>

namespace vy::test {
namespace {

using Setup = std::function<void(DrawingScene&)>;

void Fading(DrawingScene& scene)
{
    scene.SetRoute({ { 30, 120 }, { 120, 40 }, { 180, 120 }, { 60, 90 } }, { "A", "B", "C", "D" });
    scene.UseArrowIcon();
    scene.mTrip.mColor = QColor(200, 30, 30);
    scene.mTrip.mFadeLength = 30;
    scene.mTrip.mOpacity = 70;
    scene.mTrip.mLegWidth = 5;
    scene.mTrip.mEffectSpeed = 150;
}

void NeverFading(DrawingScene& scene)
{
    Fading(scene);
    scene.mTrip.mFadeLength = -1;
    scene.mTrip.mPoints[1]->mLabel->mShowPoint = false;
}

void Wrapping(DrawingScene& scene)
{
    scene.Preview().mBackdropWrapsX = true;
    scene.Preview().mBackdropWrapsY = true;
    scene.SetRoute({ { 200, 60 }, { 290, 130 }, { 260, 200 }, { -30, 150 } }, { "W", "X", "Y", "Z" });
    scene.UseArrowIcon();
    scene.mTrip.mFadeLength = 25;
    scene.mTrip.mLegWidth = 6;
    scene.mTrip.mEffectSpeed = 200;
}

void WrappingNeverFading(DrawingScene& scene)
{
    Wrapping(scene);
    scene.mTrip.mFadeLength = -1;
}

struct Scenario
{
    const char* name;
    Setup setup;
};

void PrintTo(const Scenario& scenario, std::ostream* os)
{
    *os << scenario.name;
}

class RenderStart : public testing::TestWithParam<Scenario>
{
};

// Every frame of a render that starts inside the trip, or after the preview
// drew the trip, equals the frame of a render that ran from the trip's start.
TEST_P(RenderStart, AnyFirstFrameDrawsAsInAFullRender)
{
    DrawingScene full;
    GetParam().setup(full);
    full.mTrip.mStartFrame = 3;
    const int end = full.mTrip.mStartFrame + full.FrameCount();
    std::vector<QImage> frames;
    for (int f = 0; f <= end + 1; ++f)
        frames.push_back(full.DrawFrame(f));

    const std::vector<int> starts = { end + 1, end, end - 1, 5, 9, 4, 3, 12 };
    DrawingScene late;
    GetParam().setup(late);
    late.mTrip.mStartFrame = 3;
    late.FrameCount();
    const QSize overlay(late.Preview().mTargetWidth, late.Preview().mTargetHeight);
    const QSize view = overlay / 2;
    QImage preview(view, QImage::Format_RGB32);
    for (int start : starts) {
        ASSERT_LT(size_t(start), frames.size());
        // The preview draws every leg in its own pixels in between.
        late.Preview().mViewWidth = view.width();
        for (int leg = 0; leg <= late.mTrip.GetLastLeg(); ++leg) {
            preview.fill(Qt::black);
            if (FrameOpPtr op = late.mTrip.PreviewLegOp(leg, leg % 2 == 0, QPoint(0, 0), overlay, view))
                FrameComposer::DrawAll(preview, { op });
        }
        late.Preview().mViewWidth = late.Preview().mTargetWidth;
        EXPECT_TRUE(SameImage(late.DrawFrame(start), frames[size_t(start)]))
            << GetParam().name << " starting at " << start;
        EXPECT_TRUE(SameImage(late.DrawFrame(start + 1), frames[size_t(std::min<int>(start + 1, frames.size() - 1))]))
            << GetParam().name << " after starting at " << start;
    }
}

INSTANTIATE_TEST_SUITE_P(Trips, RenderStart,
    testing::Values(Scenario { "fading", Fading }, Scenario { "never fading", NeverFading },
        Scenario { "wrapping", Wrapping }, Scenario { "wrapping never fading", WrappingNeverFading }),
    [](const testing::TestParamInfo<Scenario>& info) {
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

QImage Backdrop(DrawingScene& scene)
{
    return scene.mWorld.mMovie->mBackSegment->mFrameBackdrop->Image();
}

TEST(FrameRendering, FramesBeforeTheStartAreLeftAlone)
{
    DrawingScene scene;
    Fading(scene);
    scene.mTrip.mStartFrame = 5;
    scene.FrameCount();
    EXPECT_TRUE(SameImage(scene.DrawFrame(4), Backdrop(scene)));
    EXPECT_TRUE(SameImage(scene.DrawFrame(-30), Backdrop(scene)));
    EXPECT_NE(scene.DrawFrame(5), Backdrop(scene));
}

TEST(FrameRendering, NeverFadingTripHoldsItsFinalPictureAfterTheEnd)
{
    DrawingScene scene;
    NeverFading(scene);
    const int end = scene.FrameCount();
    const QImage last = scene.DrawFrame(end);
    EXPECT_TRUE(SameImage(scene.DrawFrame(end + 40), last));
    EXPECT_NE(scene.DrawFrame(end - 1), last);
}

TEST(FrameRendering, FadingTripAfterTheEndShowsOnlyLabels)
{
    DrawingScene scene;
    Fading(scene);
    const int end = scene.FrameCount();
    DrawingScene labelsOnly;
    Fading(labelsOnly);
    labelsOnly.mTrip.mOpacity = 0;
    labelsOnly.mTrip.mIcon = nullptr;
    labelsOnly.FrameCount();
    EXPECT_TRUE(SameImage(scene.DrawFrame(end + 3), labelsOnly.DrawFrame(end + 3)));
    EXPECT_TRUE(SameImage(scene.DrawFrame(end), scene.DrawFrame(end + 100)));
}

TEST(FrameRendering, IconWithoutPictureDrawsNoVehicle)
{
    DrawingScene withEmptyIcon;
    Fading(withEmptyIcon);
    withEmptyIcon.mTrip.mIcon = std::make_shared<Icon>(nullptr, nullptr, 0.3);
    DrawingScene withoutIcon;
    Fading(withoutIcon);
    withoutIcon.mTrip.mIcon = nullptr;
    const int end = withEmptyIcon.FrameCount();
    withoutIcon.FrameCount();
    for (int f = 0; f < end; f += 4)
        EXPECT_TRUE(SameImage(withEmptyIcon.DrawFrame(f), withoutIcon.DrawFrame(f))) << f;
}

TEST(FrameRendering, ANewVehicleShowsAtTheNextFrame)
{
    for (int fade : { 30, -1 }) {
        DrawingScene changed;
        Fading(changed);
        changed.mTrip.mFadeLength = fade;
        changed.FrameCount();
        changed.DrawFrame(0);
        changed.DrawFrame(1);
        // A bigger vehicle, chosen between two renders that stop and start inside a leg.
        changed.mTrip.mIcon = std::make_shared<Icon>(ArrowPicture(), nullptr, 32, 32, 0.4);
        DrawingScene fresh;
        Fading(fresh);
        fresh.mTrip.mFadeLength = fade;
        fresh.mTrip.mIcon = changed.mTrip.mIcon;
        fresh.FrameCount();
        EXPECT_TRUE(SameImage(changed.DrawFrame(2), fresh.DrawFrame(2))) << fade;
    }
}

TEST(FrameRendering, LegsOfNoFramesDrawAsFinished)
{
    // A duration choice the program does not know (from a file) gives every leg 0 frames.
    DrawingScene zero;
    NeverFading(zero);
    zero.mTrip.mEffectDurationChoice = 7;
    EXPECT_EQ(zero.FrameCount(), 0);
    DrawingScene normal;
    NeverFading(normal);
    const int end = normal.FrameCount();
    EXPECT_TRUE(SameImage(zero.DrawFrame(0), normal.DrawFrame(end)));

    DrawingScene fading;
    Fading(fading);
    fading.mTrip.mEffectDurationChoice = 7;
    fading.FrameCount();
    const QImage shown = fading.DrawFrame(0); // past its own end at once: labels only
    Fading(normal);
    normal.mTrip.mFadeLength = 30;
    EXPECT_TRUE(SameImage(shown, normal.DrawFrame(normal.FrameCount() + 1)));
}

TEST(FrameRendering, OverlayOriginFollowsARouteThatChangesScreens)
{
    const std::vector<std::pair<int, int>> before = { { 100, 80 }, { 300, 80 } };
    const std::vector<std::pair<int, int>> after = { { 100, 80 }, { -60, 80 } };
    DrawingScene moved;
    moved.Preview().mBackdropWrapsX = true;
    moved.SetRoute(before);
    moved.mTrip.mFadeLength = -1;
    moved.mTrip.mEffectSpeed = 100;
    moved.FrameCount();
    moved.DrawFrame(5);
    moved.SetRoute(after); // same two screens wide, now to the left
    moved.FrameCount();

    DrawingScene fresh;
    fresh.Preview().mBackdropWrapsX = true;
    fresh.SetRoute(after);
    fresh.mTrip.mFadeLength = -1;
    fresh.mTrip.mEffectSpeed = 100;
    fresh.FrameCount();
    for (int f : { 0, 5, 12 })
        EXPECT_TRUE(SameImage(moved.DrawFrame(f), fresh.DrawFrame(f))) << f;
    // The trail leaves the frame at the left and comes back from the right.
    const QImage frame = fresh.DrawFrame(fresh.mTrip.GetLegList()[1]);
    EXPECT_NE(frame.pixel(2, 80), Backdrop(fresh).pixel(2, 80));
    EXPECT_NE(frame.pixel(200, 80), Backdrop(fresh).pixel(200, 80));
}

// A route that goes on far below a map that wraps only across still folds
// across its left and right edges: the frames count the screens of the route
// only along the axes that wrap, as the preview does.
TEST(FrameRendering, APointFarOffAlongAnAxisThatDoesNotWrapKeepsTheFoldAlongOneThatDoes)
{
    const auto route = [](DrawingScene& scene, std::vector<std::pair<int, int>> points) {
        scene.Preview().mBackdropWrapsX = true;
        scene.SetRoute(points);
        scene.mTrip.mFadeLength = -1;
        scene.mTrip.mEffectSpeed = 100;
        scene.FrameCount();
    };
    DrawingScene near;
    route(near, { { 100, 80 }, { -60, 80 } });
    DrawingScene far;
    route(far, { { 100, 80 }, { -60, 80 }, { -60, 3000000 } });
    const int lastOfFirstLeg = far.mTrip.GetLegList()[1] - 1;
    ASSERT_GT(lastOfFirstLeg, 5);
    for (int f : { 0, 5, lastOfFirstLeg })
        EXPECT_TRUE(SameImage(far.DrawFrame(f), near.DrawFrame(f))) << f;
    // The trail leaves the frame at the left and comes back from the right.
    const QImage frame = far.DrawFrame(lastOfFirstLeg);
    EXPECT_NE(frame.pixel(2, 80), Backdrop(far).pixel(2, 80));
    EXPECT_NE(frame.pixel(200, 80), Backdrop(far).pixel(200, 80));
}

// A trip at the size of an NTSC frame, with points on and off it.
struct OffFrameTrip
{
    const char* name;
    std::vector<std::pair<int, int>> points;
    int fade; // -1: never fades
    int width;
};

const OffFrameTrip kOffFrameTrips[] = {
    { "just above, fading", { { 100, -30 }, { 400, 300 }, { 600, 200 } }, 15, 20 },
    { "just left, fading", { { -25, 200 }, { 300, 95 }, { 650, 351 } }, 40, 9 },
    { "just right, never fading", { { 745, 61 }, { 400, 400 }, { 101, 250 } }, -1, 6 },
    { "just below, long fade", { { 203, 500 }, { 500, 120 }, { 60, 31 } }, 200, 13 },
    { "off a corner, never fading", { { -15, -20 }, { 361, 240 }, { 700, 50 } }, -1, 15 },
    { "vehicle crossing the top", { { 600, 9 }, { 650, -45 }, { 20, 470 } }, 60, 11 },
};

// The axes along which the backdrop wraps.
enum class Wraps { None, AcrossOnly, DownOnly, Both };
constexpr Wraps kEveryWrap[] = { Wraps::None, Wraps::AcrossOnly, Wraps::DownOnly, Wraps::Both };
bool Across(Wraps wraps)
{
    return wraps == Wraps::AcrossOnly || wraps == Wraps::Both;
}
bool Down(Wraps wraps)
{
    return wraps == Wraps::DownOnly || wraps == Wraps::Both;
}
const char* NameOf(Wraps wraps)
{
    switch (wraps) {
    case Wraps::None:
        return "no wrap";
    case Wraps::AcrossOnly:
        return "wraps across";
    case Wraps::DownOnly:
        return "wraps down";
    case Wraps::Both:
        return "wraps both ways";
    }
    return "";
}

void DrawOffFrameTrip(DrawingScene& scene, const OffFrameTrip& trip, Wraps wraps)
{
    scene.Preview().mBackdropWrapsX = Across(wraps);
    scene.Preview().mBackdropWrapsY = Down(wraps);
    scene.SetRoute(trip.points);
    scene.UseArrowIcon();
    scene.mTrip.mFadeLength = trip.fade;
    scene.mTrip.mLegWidth = trip.width;
    scene.mTrip.mOpacity = 80;
    scene.mTrip.mEffectSpeed = 600;
    scene.FrameCount();
}

// The part of the frame that nothing beyond an edge along an axis that wraps
// can fold onto: the route lies within its points' box widened by reach.
QRect AwayFromTheFold(const OffFrameTrip& trip, QSize frame, Wraps wraps, int reach)
{
    int left = 0, top = 0, right = frame.width() - 1, bottom = frame.height() - 1;
    for (const auto& [x, y] : trip.points) {
        if (Across(wraps)) {
            right = std::min(right, frame.width() + std::min(x, 0) - reach - 1);
            left = std::max(left, std::max(x, frame.width() - 1) - frame.width() + reach + 1);
        }
        if (Down(wraps)) {
            bottom = std::min(bottom, frame.height() + std::min(y, 0) - reach - 1);
            top = std::max(top, std::max(y, frame.height() - 1) - frame.height() + reach + 1);
        }
    }
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// Whether two frames of one 32-bit format hold the same pixels within rect;
// else how they differ there.
::testing::AssertionResult SameWithin(const QImage& actual, const QImage& expected, const QRect& rect)
{
    if (actual.format() == expected.format() && actual.depth() == 32 && actual.size() == expected.size()) {
        bool same = true;
        for (int y = rect.top(); y <= rect.bottom() && same; ++y)
            same = std::memcmp(actual.constScanLine(y) + size_t(rect.left()) * 4,
                       expected.constScanLine(y) + size_t(rect.left()) * 4, size_t(rect.width()) * 4)
                == 0;
        if (same)
            return ::testing::AssertionSuccess();
    }
    return SameImage(actual.copy(rect), expected.copy(rect));
}

// Ticking a wrap box takes the overlay to the screens of the points beyond
// that edge; a trail or vehicle is still drawn at the same pixels of the
// frame, so the frame differs from the one drawn without the box only where
// what lies beyond the edge folds onto it.
TEST(FrameRendering, WithTheWrapBoxesTickedATripDrawsAsWithoutThemAwayFromWhatFoldsIn)
{
    for (const OffFrameTrip& trip : kOffFrameTrips) {
        DrawingScene plain(720, 480, 29.97);
        DrawOffFrameTrip(plain, trip, Wraps::None);
        const int end = plain.FrameCount();
        ASSERT_GT(end, 20);
        std::vector<QImage> frames;
        for (int f = 0; f <= end; ++f)
            frames.push_back(plain.DrawFrame(f));
        for (const Wraps wraps : { Wraps::AcrossOnly, Wraps::DownOnly, Wraps::Both }) {
            SCOPED_TRACE(testing::Message() << trip.name << ", " << NameOf(wraps));
            DrawingScene wrapped(720, 480, 29.97);
            DrawOffFrameTrip(wrapped, trip, wraps);
            // Half the trail and the vehicle turned, with room for smoothing.
            const QRect away = AwayFromTheFold(trip, QSize(720, 480), wraps, trip.width / 2 + 16);
            ASSERT_GT(away.height(), 300);
            ASSERT_GT(away.width(), 500);
            int differing = 0;
            for (int f = 0; f <= end && differing < 3; ++f) {
                const ::testing::AssertionResult same = SameWithin(wrapped.DrawFrame(f), frames[size_t(f)], away);
                if (!same) {
                    ADD_FAILURE() << "frame " << f << " of " << end << ": " << same.message();
                    ++differing;
                }
            }
        }
    }
}

// The frames of a route's first leg show nothing of its last point: inside
// the frame, just off it or far off, along an axis that wraps or not, it
// leaves them as they are, however far the overlay then reaches, except
// where what lies beyond an edge folds in.
TEST(FrameRendering, AFirstLegDrawsAlikeWhereverTheLastPointLies)
{
    // First legs along the edges, where the trail and the vehicle reach off
    // the frame; the last point inside it.
    const OffFrameTrip firstLegs[] = {
        { "from the top edge, fading", { { 100, 5 }, { 400, 300 }, { 360, 240 } }, 15, 20 },
        { "from the left edge, fading", { { 7, 200 }, { 300, 95 }, { 360, 240 } }, 40, 9 },
        { "along the top edge, never fading", { { 712, 6 }, { 380, 9 }, { 360, 240 } }, -1, 6 },
        { "down the left edge, long fade", { { 4, 31 }, { 9, 400 }, { 360, 240 } }, 200, 13 },
    };
    const std::pair<int, int> lastPoints[] = { { -40, 200 }, { 500, -25 }, { 300, -2000 }, { -700, -500 } };
    for (const OffFrameTrip& inside : firstLegs)
        for (const Wraps wraps : kEveryWrap) {
            const QRect away = AwayFromTheFold(inside, QSize(720, 480), wraps, inside.width / 2 + 16);
            DrawingScene near(720, 480, 29.97);
            DrawOffFrameTrip(near, inside, wraps);
            const int firstLeg = near.mTrip.GetLegList()[1];
            ASSERT_GT(firstLeg, 10);
            std::vector<QImage> frames;
            for (int f = 0; f < firstLeg; ++f)
                frames.push_back(near.DrawFrame(f));
            for (const auto& last : lastPoints) {
                SCOPED_TRACE(testing::Message()
                    << inside.name << ", " << NameOf(wraps) << ", last point " << last.first << ", " << last.second);
                OffFrameTrip beyond = inside;
                beyond.points.back() = last;
                DrawingScene far(720, 480, 29.97);
                DrawOffFrameTrip(far, beyond, wraps);
                ASSERT_EQ(far.mTrip.GetLegList()[1], firstLeg);
                for (int f = 0; f < firstLeg; ++f)
                    ASSERT_TRUE(SameWithin(far.DrawFrame(f), frames[size_t(f)], away)) << "frame " << f;
            }
        }
}

TEST(FrameRendering, BackdropFillsEveryFrame)
{
    DrawingScene scene;
    for (int f : { -100, 0, 77 })
        EXPECT_TRUE(SameImage(scene.DrawFrame(f), Backdrop(scene)));
}

TEST(MapKeyDrawing, HiddenKeyDrawsNothingAndTinyTitlesStillWork)
{
    DrawingScene scene;
    Fading(scene);
    auto& key = *scene.mWorld.mMovie->mMapKey;
    key.mEnabled = false;
    QImage preview = Backdrop(scene).copy();
    {
        QPainter g(&preview);
        if (const std::shared_ptr<PainterOp> op = key.DrawOp(true, preview.size()))
            op->Paint(g);
    }
    EXPECT_TRUE(SameImage(preview, Backdrop(scene)));
    EXPECT_TRUE(SameImage(scene.DrawFrame(-1), Backdrop(scene)));

    key.mEnabled = true;
    for (int size : { 3, 1, 0, -4 }) {
        key.mPosition->mLabel->SetFontSize(size);
        EXPECT_NE(scene.DrawFrame(-1), Backdrop(scene)) << size;
    }
}

TEST(MapKeyDrawing, PreviewShowsTheGrabHandles)
{
    DrawingScene scene;
    auto& key = *scene.mWorld.mMovie->mMapKey;
    key.mEnabled = true;
    key.mPosition->mLabel->mFont = "DejaVu Sans";
    QImage preview(240, 160, QImage::Format_RGB32);
    preview.fill(Qt::black);
    {
        QPainter g(&preview);
        key.DrawOp(true, preview.size())->Paint(g);
    }
    // The 12 x 12 handle left of the title point (20, 20): grey at half opacity inside, white border.
    EXPECT_EQ(preview.pixel(13, 20), qRgb(255, 255, 255));
    EXPECT_NEAR(qRed(preview.pixel(16, 25)), 0x99 / 2, 2);
    QImage frame(240, 160, QImage::Format_RGB32);
    frame.fill(Qt::black);
    {
        QPainter g(&frame);
        key.DrawOp(false, frame.size())->Paint(g);
    }
    EXPECT_EQ(frame.pixel(16, 25), qRgb(0, 0, 0)); // frames carry no handles
}

// A layer whose name holds a line or paragraph separator (pasted from a
// word processor, or read from a file) is listed in the key on as many lines,
// as if its lines were broken by CR.
TEST(MapKeyDrawing, AnEntryBreaksItsLineAtALineSeparator)
{
    DrawingScene scene;
    Fading(scene);
    auto& key = *scene.mWorld.mMovie->mMapKey;
    key.mEnabled = true;
    key.mPosition->mLabel->mFont = "DejaVu Sans";
    const auto draw = [&](const QString& name) {
        scene.mWorld.mLayer->mName = name;
        QImage frame(240, 160, QImage::Format_RGB32);
        frame.fill(Qt::black);
        QPainter g(&frame);
        key.DrawOp(false, frame.size())->Paint(g);
        return frame;
    };
    const QImage broken = draw(QStringLiteral("Flight\rDrive"));
    EXPECT_FALSE(SameImage(broken, draw(QStringLiteral("Flight"))));
    for (const QChar separator : { QChar::LineSeparator, QChar::ParagraphSeparator })
        EXPECT_TRUE(SameImage(draw("Flight" + QString(separator) + "Drive"), broken)) << int(separator.unicode());
}

TEST(TimelineDrawing, TripBarAndLegTicks)
{
    DrawingScene scene(240, 160, 24.0);
    // Three legs of 100, 100 and 50 pixels at 100 pixels a second: 24, 24 and 12 frames.
    scene.SetRoute({ { 0, 10 }, { 100, 10 }, { 200, 10 }, { 250, 10 } });
    scene.mTrip.mEffectSpeed = 100;
    scene.mTrip.mStartFrame = 30;
    scene.mTrip.mColor = QColor(200, 30, 30);
    QImage canvas(400, 40, QImage::Format_RGB32);
    const auto draw = [&](const TimeRange& range) {
        canvas.fill(QColor(0xEC, 0xEC, 0xEC));
        QPainter g(&canvas);
        scene.mTrip.DrawOnTimeLine(g, Rect(0, 20, 400, 20), range);
    };
    draw(TimeRange { 0, 100 }); // 4 pixels per frame
    const QRgb red = qRgb(200, 30, 30), white = qRgb(255, 255, 255), grey = qRgb(0xEC, 0xEC, 0xEC);
    EXPECT_EQ(canvas.pixel(120, 25), red);
    EXPECT_EQ(canvas.pixel(119, 25), grey);
    EXPECT_EQ(canvas.pixel(359, 34), red);
    EXPECT_EQ(canvas.pixel(360, 34), grey);
    EXPECT_EQ(canvas.pixel(200, 24), grey);
    EXPECT_EQ(canvas.pixel(200, 35), grey);
    EXPECT_EQ(canvas.pixel(120 + 24 * 4, 30), white); // two ticks between three legs
    EXPECT_EQ(canvas.pixel(120 + 48 * 4, 30), white);
    EXPECT_EQ(canvas.pixel(120 + 48 * 4 + 1, 30), red);

    draw(TimeRange { 40, 100 }); // scrolled: the bar starts left of the canvas
    EXPECT_EQ(canvas.pixel(0, 25), red);
    EXPECT_EQ(canvas.pixel(199, 25), red);
    EXPECT_EQ(canvas.pixel(200, 25), grey);

    draw(TimeRange { 0, 0 }); // zoomed past one frame per canvas: no division by 0
    draw(TimeRange());
}

TEST(TimelineDrawing, BackdropAndMapKeyBarsSpanTheRow)
{
    DrawingScene scene;
    QImage canvas(100, 40, QImage::Format_RGB32);
    for (LayerSegment* segment : { static_cast<LayerSegment*>(scene.mWorld.mMovie->mBackSegment.get()),
             static_cast<LayerSegment*>(scene.mWorld.mMovie->mMapKey.get()) }) {
        canvas.fill(Qt::white);
        {
            QPainter g(&canvas);
            segment->DrawOnTimeLine(g, Rect(0, 0, 100, 20), TimeRange { 500, 3 });
        }
        EXPECT_EQ(canvas.pixel(0, 5), qRgb(0, 0, 0));
        EXPECT_EQ(canvas.pixel(99, 14), qRgb(0, 0, 0));
        EXPECT_EQ(canvas.pixel(50, 4), qRgb(255, 255, 255));
        EXPECT_EQ(canvas.pixel(50, 15), qRgb(255, 255, 255));
    }
}

} // namespace
} // namespace vy::test
