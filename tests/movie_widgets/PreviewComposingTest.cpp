#include "PreviewFixture.h"

#include "tests/support/ImageDifferences.h"

#include <gtest/gtest.h>

// The preview draws each view over the one before and only where something
// changed. What it shows must be exactly the view composed whole: after every
// movement of a drag (the quick form) and after the release (the full form).

using namespace vy;
using namespace vy::test;

namespace {

// Trips fading and not, labels of every kind, the map key, a hidden layer.
void Fill(PreviewWorld& world, bool wraps)
{
    world.mCanvas.mBackdropWrapsX = wraps;
    for (int t = 0; t < 5; ++t) {
        std::vector<QPoint> points;
        for (int i = 0; i < 7; ++i)
            points.push_back(QPoint(
                (wraps ? -200 : 30) + i * (wraps ? 170 : 105), 40 + t * 80 + (i % 2) * 50 + (i * 13 + t * 7) % 17));
        auto trip = world.AddTrip(points, t == 2);
        trip->mColor = QColor::fromHsv(t * 70, 220, 230); // not the palette, which runs on from window to window
        trip->mFadeLength = t % 2 ? 90 : -1;
        trip->mOpacity = 40 + t * 12;
        trip->mLegWidth = 3 + t * 2;
        int n = 0;
        for (const auto& point : trip->mPoints) {
            VYLabel& label = *point->mLabel;
            label.mFont = QStringLiteral("DejaVu Sans");
            label.SetFontSize(11 + (t + n) % 6);
            label.mBold = (t + n) % 3 == 0;
            label.mUnderline = (t + n) % 4 == 1;
            if ((t + n) % 5 != 4)
                label.mText = QStringLiteral("Stop %1.%2").arg(t).arg(n) + ((t + n) % 3 == 1 ? "\rand more" : "");
            ++n;
        }
    }
    world.mMovie->Layers()[4]->SetEnabled(false);
    world.mMovie->GetMapKeySegment()->mEnabled = true;
    world.mMovie->GetMapKeySegment()->mPosition->x = 420;
    world.mMovie->GetMapKeySegment()->mPosition->y = 300;
}

// The project in a window, and the same project in a new window each time,
// composed whole the first time it shows: what the first one must show.
struct Twins
{
    const int mWidth;
    const int mHeight;
    const bool mWraps;
    PreviewWorld shown;

    Twins(int width, int height, bool wraps)
        : mWidth(width)
        , mHeight(height)
        , mWraps(wraps)
        , shown(width, height)
    {
        Fill(shown, wraps);
    }

    // Brings the new window's points and current point to the first's.
    void Follow(PreviewWorld& whole)
    {
        const auto a = shown.mMovie->GetAllTripSegmentPoints(0, false);
        const auto b = whole.mMovie->GetAllTripSegmentPoints(0, false);
        std::shared_ptr<Point> current;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
            b[i]->x = a[i]->x;
            b[i]->y = a[i]->y;
            b[i]->mLabel->mText = a[i]->mLabel->mText;
            if (a[i] == shown.mCanvas.GetCurrentPoint())
                current = b[i];
        }
        whole.mCanvas.Points().SetCurrentPoint(current);
    }

    void Expect(bool drag, const std::string& when)
    {
        PreviewWorld whole(mWidth, mHeight);
        Fill(whole, mWraps);
        Follow(whole);
        whole.mCanvas.Update(drag);
        const std::string differences = ImageDifferences(shown.mCanvas.BackBuffer(), whole.mCanvas.BackBuffer());
        EXPECT_TRUE(differences.empty()) << when << ": " << differences;
    }
};

// View pixels of where a point shows (on a map that wraps, on the view's own screen).
QPoint ViewOf(MovieControl& canvas, const Point& point)
{
    int x = point.GetWrappedViewX(), y = point.GetWrappedViewY();
    canvas.AdjustPointXYForView(x, y);
    return QPoint(x, y);
}

void DragAround(Twins& twins, int trip, int index)
{
    MovieControl& canvas = twins.shown.mCanvas;
    const auto trips = twins.shown.mMovie->GetAllTripSegments(0, false);
    const std::shared_ptr<Point> grabbed = trips[size_t(trip)]->mPoints[size_t(index)];
    const QPoint start = ViewOf(canvas, *grabbed);
    twins.shown.Press(start.x(), start.y());
    ASSERT_EQ(canvas.GetCurrentPoint(), grabbed);
    twins.Expect(false, "after the press");
    const QPoint path[] = { { 3, 0 }, { 10, 4 }, { 40, -25 }, { 120, 60 }, { -90, 140 }, { -200, -30 }, { 5, 5 },
        { 300, -200 }, { 302, -199 } };
    int step = 0;
    for (const QPoint& d : path) {
        twins.shown.Drag(start.x() + d.x(), start.y() + d.y());
        twins.Expect(true, "drag step " + std::to_string(step++));
    }
    twins.shown.Release(start.x() + path[8].x(), start.y() + path[8].y());
    twins.Expect(false, "after the release");
}

} // namespace

TEST(PreviewComposing, EveryDragStepAndTheReleaseShowTheViewComposedWhole)
{
    Twins twins(720, 480, false);
    twins.shown.mCanvas.Update(false);
    DragAround(twins, 1, 3); // a fading trip, not the selected one
    DragAround(twins, 2, 0); // the selected trip's first point
    DragAround(twins, 0, 6); // a never-fading trip's last point
}

TEST(PreviewComposing, AScaledViewOfAMapThatWraps)
{
    Twins twins(360, 240, true);
    twins.shown.mCanvas.Update(false);
    DragAround(twins, 3, 2);
    DragAround(twins, 0, 0);
}

TEST(PreviewComposing, EditsBetweenCompositionsShow)
{
    Twins twins(720, 480, false);
    MovieControl& canvas = twins.shown.mCanvas;
    canvas.Update(false);
    const auto points = twins.shown.mMovie->GetAllTripSegmentPoints(0, false);
    points[4]->mLabel->mText = QStringLiteral("A label\rthat changed");
    canvas.Update(false);
    twins.Expect(false, "a label edited");
    canvas.Points().SetCurrentPoint(points[9]);
    canvas.Update(false);
    twins.Expect(false, "another current point");
    points[12]->x += 33;
    canvas.Update(true);
    twins.Expect(true, "a point moved by a key");
    canvas.Update(false);
    twins.Expect(false, "the full view after it");
}
