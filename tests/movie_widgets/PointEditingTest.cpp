#include "PreviewFixture.h"

#include "model/VYLabel.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

using namespace vy;
using namespace vy::test;

namespace {

struct HitCase
{
    int viewWidth, viewHeight; // canvas size; the frame is 720 x 480
    int pressX, pressY; // view pixels
    bool hits;
};

void PrintTo(const HitCase& c, std::ostream* out)
{
    *out << "view " << c.viewWidth << "x" << c.viewHeight << ", press at " << c.pressX << "," << c.pressY;
}

class HitTest : public testing::TestWithParam<HitCase>
{
};

} // namespace

TEST_P(HitTest, APressWithinTenFramePixelsOnBothAxesHitsThePoint)
{
    const HitCase c = GetParam();
    PreviewWorld world(c.viewWidth, c.viewHeight);
    auto trip = world.AddTrip({ { 100, 100 }, { 300, 300 } });
    world.Click(c.pressX, c.pressY);
    EXPECT_EQ(world.mCanvas.GetCurrentPoint(), c.hits ? trip->mPoints[0] : nullptr);
}

INSTANTIATE_TEST_SUITE_P(Preview, HitTest,
    testing::Values(
        // The frame shown unscaled: 10 pixels off on both axes hits, 11 misses.
        HitCase { 720, 480, 110, 110, true }, HitCase { 720, 480, 90, 90, true }, HitCase { 720, 480, 111, 100, false },
        HitCase { 720, 480, 100, 89, false }, HitCase { 720, 480, 89, 110, false },
        // A half-size canvas: view (55, 55) is frame (110, 110); view (56, 50) is (112, 100).
        HitCase { 360, 240, 55, 55, true }, HitCase { 360, 240, 56, 50, false }));

TEST(PointEditing, PressSelectsThePointItsLayerAndRaisesTheEvents)
{
    PreviewWorld world;
    auto first = world.AddTrip({ { 100, 100 }, { 200, 100 }, { 300, 100 } });
    auto second = world.AddTrip({ { 100, 300 }, { 200, 300 } });
    QSignalSpy changed(&world.mCanvas, &MovieControl::CurrentPointChanged);
    QSignalSpy mouseUp(&world.mCanvas, &MovieControl::MouseUp);

    // A point of the unselected layer: its layer becomes the only selected one.
    world.Click(200, 300);
    EXPECT_EQ(world.mCanvas.GetCurrentPoint(), second->mPoints[1]);
    EXPECT_EQ(world.mMovie->GetCurrentTripSegment(), second);
    EXPECT_FALSE(world.mMovie->Layers()[0]->mSelected);
    EXPECT_TRUE(world.mMovie->Layers()[1]->mSelected);
    ASSERT_EQ(mouseUp.count(), 1);
    EXPECT_EQ(mouseUp.last().at(0).toInt(), 200);
    EXPECT_EQ(mouseUp.last().at(1).toInt(), 300);

    // Index 0 of a trip current, then index 2 of the same trip pressed: the event carries 0.
    world.Click(100, 100);
    world.Click(300, 100);
    ASSERT_GE(changed.count(), 2);
    EXPECT_EQ(changed.last().at(0).value<std::shared_ptr<Point>>(), first->mPoints[2]);
    EXPECT_EQ(changed.last().at(1).toInt(), 0);

    // Empty map: no current point, the event with nothing and -1, and no release reaches the canvas.
    const int ups = mouseUp.count();
    world.Click(600, 50);
    EXPECT_EQ(world.mCanvas.GetCurrentPoint(), nullptr);
    EXPECT_EQ(changed.last().at(0).value<std::shared_ptr<Point>>(), nullptr);
    EXPECT_EQ(changed.last().at(1).toInt(), -1);
    EXPECT_EQ(mouseUp.count(), ups);
}

TEST(PointEditing, SelectedTripWinsOverOthersAndTheTopLayerOverLowerOnes)
{
    PreviewWorld world;
    auto bottom = world.AddTrip({ { 100, 100 }, { 400, 400 } }, false);
    auto top = world.AddTrip({ { 102, 100 }, { 400, 300 } }, false);
    auto selected = world.AddTrip({ { 500, 100 }, { 104, 100 } }, false);
    world.mMovie->Layers()[2]->mSelected = true;
    world.Click(100, 100);
    EXPECT_EQ(world.mCanvas.GetCurrentPoint(), selected->mPoints[1]);

    // Without a selected trip at the spot, the layer drawn on top wins.
    world.mMovie->Layers()[2]->SetEnabled(false);
    world.Click(650, 450);
    world.Click(100, 100);
    EXPECT_EQ(world.mCanvas.GetCurrentPoint(), top->mPoints[0]);
    (void)bottom;
}

TEST(PointEditing, PointsOfHiddenLayersCannotBeHitButTheMapKeyTitleCan)
{
    PreviewWorld world;
    auto hidden = world.AddTrip({ { 100, 100 }, { 200, 200 } });
    world.mMovie->Layers()[0]->SetEnabled(false);
    world.Click(100, 100);
    EXPECT_EQ(world.mCanvas.GetCurrentPoint(), nullptr);

    auto& title = world.mMovie->GetMapKeySegment()->mPosition;
    ASSERT_TRUE(title);
    world.mMovie->GetMapKeySegment()->mEnabled = false;
    world.Click(title->x, title->y);
    EXPECT_EQ(world.mCanvas.GetCurrentPoint(), title);
    (void)hidden;
}

TEST(PointEditing, ShiftDragSlidesAlongTheLinesThroughThePreviousPoint)
{
    struct Case
    {
        QPoint mouse, expected;
    };
    for (const Case c : { Case { { 150, 120 }, { 150, 100 } }, Case { { 120, 150 }, { 100, 150 } },
             Case { { 130, 130 }, { 100, 130 } } }) {
        PreviewWorld world;
        auto trip = world.AddTrip({ { 100, 100 }, { 200, 200 } });
        world.Press(200, 200);
        world.Drag(c.mouse.x(), c.mouse.y(), Qt::ShiftModifier);
        world.Release(c.mouse.x(), c.mouse.y());
        EXPECT_EQ(QPoint(trip->mPoints[1]->x, trip->mPoints[1]->y), c.expected) << c.mouse.x() << "," << c.mouse.y();
        EXPECT_TRUE(world.mWindow.mDirty);
    }

    // The first point has no point before it: Shift leaves it free.
    PreviewWorld world;
    auto trip = world.AddTrip({ { 100, 100 }, { 200, 200 } });
    world.Press(100, 100);
    world.Drag(150, 120, Qt::ShiftModifier);
    world.Release(150, 120);
    EXPECT_EQ(QPoint(trip->mPoints[0]->x, trip->mPoints[0]->y), QPoint(150, 120));
}

TEST(PointEditing, DragPutsThePointUnderTheMouseWhereverItWasGrabbed)
{
    PreviewWorld world(360, 240); // half size: view pixels are two frame pixels
    auto trip = world.AddTrip({ { 100, 100 }, { 300, 300 } });
    world.Press(53, 47); // frame (106, 94), inside the hit square
    world.Drag(53, 47); // at the press position: ignored
    EXPECT_EQ(QPoint(trip->mPoints[0]->x, trip->mPoints[0]->y), QPoint(100, 100));
    world.Drag(80, 70);
    EXPECT_EQ(QPoint(trip->mPoints[0]->x, trip->mPoints[0]->y), QPoint(160, 140));
    world.Drag(90, 60);
    EXPECT_EQ(QPoint(trip->mPoints[0]->x, trip->mPoints[0]->y), QPoint(180, 120));
    world.Release(90, 60);
}

TEST(PointEditing, DragStopsAtTheEdgeOfAMapThatDoesNotWrapThenTrailsByTheOvershoot)
{
    PreviewWorld world;
    auto trip = world.AddTrip({ { 100, 240 }, { 700, 240 } });
    world.Press(700, 240);
    world.Drag(760, 240);
    EXPECT_EQ(trip->mPoints[1]->x, 720); // the width itself is allowed
    world.Drag(700, 230);
    EXPECT_EQ(trip->mPoints[1]->x, 660); // 40 pixels of overshoot
    EXPECT_EQ(trip->mPoints[1]->y, 230);
    world.Drag(-50, -20);
    EXPECT_EQ(QPoint(trip->mPoints[1]->x, trip->mPoints[1]->y), QPoint(0, 0));
    world.Release(-50, -20);
}

TEST(PointEditing, OnAWrappingMapAPointOnAnotherTileIsHitAtItsVisualPlaceAndStaysOnItsTile)
{
    PreviewWorld world;
    world.mCanvas.mBackdropWrapsX = true;
    auto trip = world.AddTrip({ { -100, 240 }, { 50, 240 }, { 800, 240 } });
    world.Press(620, 240); // x = -100 shows at 620
    EXPECT_EQ(world.mCanvas.GetCurrentPoint(), trip->mPoints[0]);
    world.Drag(630, 250);
    EXPECT_EQ(QPoint(trip->mPoints[0]->x, trip->mPoints[0]->y), QPoint(-90, 250));
    // No clamp across on a wrapping axis.
    world.Drag(760, 250);
    EXPECT_EQ(trip->mPoints[0]->x, 40);
    world.Release(760, 250);

    world.Click(80, 240); // x = 800 shows at 80
    EXPECT_EQ(world.mCanvas.GetCurrentPoint(), trip->mPoints[2]);
}

TEST(PointEditing, InsertModeOneInsertsOnceDragsTheNewPointThenTurnsOff)
{
    PreviewWorld world;
    auto trip = world.AddTrip({ { 100, 100 }, { 200, 100 } });
    QSignalSpy enable(&world.mCanvas, &MovieControl::EnableButtonsNeeded);
    world.mCanvas.mInsertMode = 1;

    world.Press(400, 300);
    ASSERT_EQ(trip->mPoints.size(), 3u);
    const auto inserted = trip->mPoints[2]; // no current point: after the last
    EXPECT_EQ(QPoint(inserted->x, inserted->y), QPoint(400, 300));
    EXPECT_TRUE(inserted->mLabel->mShowPoint);
    EXPECT_EQ(world.mCanvas.GetCurrentPoint(), inserted);
    EXPECT_EQ(world.mCanvas.mInsertMode, 0);
    EXPECT_TRUE(world.mWindow.mDirty);
    EXPECT_GE(enable.count(), 2); // after the insertion and after leaving the mode
    // The same press drags the new point.
    world.Drag(420, 310);
    world.Release(420, 310);
    EXPECT_EQ(QPoint(inserted->x, inserted->y), QPoint(420, 310));

    // Mode off: a press elsewhere inserts nothing.
    world.Click(600, 50);
    EXPECT_EQ(trip->mPoints.size(), 3u);
}

TEST(PointEditing, InsertModeTwoInsertsOnEveryPressAfterTheCurrentPoint)
{
    PreviewWorld world;
    auto trip = world.AddTrip({ { 100, 100 }, { 200, 100 }, { 300, 100 }, { 400, 100 } });
    world.Click(200, 100); // index 1 current
    world.mCanvas.mInsertMode = 2;
    world.Click(250, 300);
    ASSERT_EQ(trip->mPoints.size(), 5u);
    EXPECT_EQ(QPoint(trip->mPoints[2]->x, trip->mPoints[2]->y), QPoint(250, 300));
    world.Click(260, 400);
    ASSERT_EQ(trip->mPoints.size(), 6u);
    EXPECT_EQ(QPoint(trip->mPoints[3]->x, trip->mPoints[3]->y), QPoint(260, 400));
    EXPECT_EQ(world.mCanvas.mInsertMode, 2);
}

TEST(PointEditing, InsertedPointLandsOnTheAnchorsTileOnlyWhereTheMapWraps)
{
    {
        PreviewWorld world;
        world.mCanvas.mBackdropWrapsX = true;
        auto trip = world.AddTrip({ { 100, 100 }, { 750, 100 } }); // anchor on tile 1
        world.mCanvas.Points().InsertPoint(100, 200, false);
        ASSERT_EQ(trip->mPoints.size(), 3u);
        EXPECT_EQ(QPoint(trip->mPoints[2]->x, trip->mPoints[2]->y), QPoint(820, 200));
        EXPECT_FALSE(trip->mPoints[2]->mLabel->mShowPoint);
    }
    {
        // Not wrapping: an anchor clamped onto the right edge (x = width, tile 1)
        // does not throw the new point off the map.
        PreviewWorld world;
        auto trip = world.AddTrip({ { 100, 100 }, { 720, 480 } });
        world.mCanvas.Points().InsertPoint(100, 200, true);
        ASSERT_EQ(trip->mPoints.size(), 3u);
        EXPECT_EQ(QPoint(trip->mPoints[2]->x, trip->mPoints[2]->y), QPoint(100, 200));
        // A position beyond the frame (a key press with the mouse outside) is kept on the map.
        world.mCanvas.Points().InsertPoint(-30, 900, true);
        EXPECT_EQ(QPoint(trip->mPoints[3]->x, trip->mPoints[3]->y), QPoint(0, 480));
    }
}

TEST(PointEditing, InsertIntoATripWithoutPointsOrWithoutATripChangesNothing)
{
    PreviewWorld world;
    auto trip = world.AddTrip({});
    world.mCanvas.Points().InsertPoint(10, 10, true);
    EXPECT_TRUE(trip->mPoints.empty());
    world.mMovie->Layers()[0]->mSelected = false;
    world.mCanvas.Points().InsertPoint(10, 10, true);
    EXPECT_TRUE(trip->mPoints.empty());
    EXPECT_FALSE(world.mWindow.mDirty);
}

TEST(PointEditing, MovingByStepsRemovingAndReversing)
{
    PreviewWorld world;
    auto trip = world.AddTrip({ { 100, 100 }, { 200, 100 }, { 300, 100 } });
    const auto middle = trip->mPoints[1];
    world.Click(200, 100);
    world.mWindow.mDirty = false;

    // What the window's arrow keys do: 1 pixel, 5 with Shift.
    world.mCanvas.Points().NudgeCurrentPoint(5, 0);
    world.mCanvas.Points().NudgeCurrentPoint(0, -1);
    EXPECT_EQ(QPoint(middle->x, middle->y), QPoint(205, 99));
    EXPECT_TRUE(world.mWindow.mDirty);
    EXPECT_TRUE(world.mCanvas.Points().NeedsFinalUpdate());
    world.mCanvas.Points().NudgeCurrentPoint(0, 0);
    EXPECT_FALSE(world.mCanvas.Points().NeedsFinalUpdate());

    world.mCanvas.Points().ReversePoints();
    EXPECT_EQ(trip->mPoints[0]->x, 300);
    EXPECT_EQ(trip->mPoints[2]->x, 100);
    EXPECT_EQ(world.mCanvas.GetCurrentPoint(), middle);

    // Removing the current point of three leaves two and no current point.
    EXPECT_TRUE(world.mCanvas.Points().RemovePoint());
    ASSERT_EQ(trip->mPoints.size(), 2u);
    EXPECT_EQ(world.mCanvas.GetCurrentPoint(), nullptr);
    // Two points are the least a trip keeps.
    EXPECT_FALSE(world.mCanvas.Points().RemovePoint());
    EXPECT_EQ(trip->mPoints.size(), 2u);

    // Without a current point the last point goes.
    trip->mPoints.push_back(Point::Create(trip, 600, 400));
    world.mCanvas.Points().RemovePoint();
    ASSERT_EQ(trip->mPoints.size(), 2u);
    EXPECT_EQ(trip->mPoints[1]->x, 100);
}

TEST(PointEditing, NothingIsEditedWhileAnAnimationRuns)
{
    PreviewWorld world;
    auto trip = world.AddTrip({ { 100, 100 }, { 200, 100 } });
    world.Click(100, 100);
    world.mCanvas.AnimationBeginning();
    world.mCanvas.mInsertMode = 2;
    world.Press(300, 300);
    world.Drag(350, 350);
    world.Release(350, 350);
    world.mCanvas.Points().MovePoint(10, 10, false);
    EXPECT_EQ(trip->mPoints.size(), 2u);
    EXPECT_EQ(QPoint(trip->mPoints[0]->x, trip->mPoints[0]->y), QPoint(100, 100));
    EXPECT_EQ(world.mCanvas.GetCurrentPoint(), trip->mPoints[0]);
    world.mCanvas.AnimationEnding();
}

namespace {

// The label editor as the label class sees it.
class RecordingEditor : public LabelEditorHost
{
public:
    std::shared_ptr<VYLabel> mLabel;
    ~RecordingEditor() override { VYLabel::LabelEditorClosed(); }
    void AssociateWithLabel(const std::shared_ptr<VYLabel>& label) override { mLabel = label; }
};

} // namespace

TEST(PointEditing, AClickOnTheCurrentPointsLabelOpensTheLabelEditor)
{
    std::unique_ptr<RecordingEditor> editor;
    VYLabel::SetLabelEditorFactory([&editor](const std::shared_ptr<VYLabel>& label) -> LabelEditorHost* {
        editor = std::make_unique<RecordingEditor>();
        editor->AssociateWithLabel(label);
        return editor.get();
    });
    PreviewWorld world;
    auto trip = world.AddTrip({ { 100, 100 }, { 300, 300 } });
    const auto label = trip->mPoints[0]->mLabel;
    label->mText = QStringLiteral("Denver");
    QSignalSpy mouseUp(&world.mCanvas, &MovieControl::MouseUp);

    // A click on the point itself: no editor, the release is reported.
    world.Click(100, 100);
    EXPECT_FALSE(editor);
    EXPECT_EQ(mouseUp.count(), 1);

    // A click on its label's box: the editor opens on that label and the release is not reported.
    const QRect box = label->MeasureBox(false);
    ASSERT_FALSE(box.isEmpty());
    const QPoint inBox = box.center();
    ASSERT_GT(std::abs(inBox.y() - 100), 10); // outside the point's own square
    world.Click(inBox.x(), inBox.y());
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->mLabel, label);
    EXPECT_EQ(mouseUp.count(), 1);

    // Pressing the label and dragging moves the point, not the label.
    world.Press(inBox.x(), inBox.y());
    world.Drag(inBox.x() + 20, inBox.y());
    world.Release(inBox.x() + 20, inBox.y());
    EXPECT_EQ(QPoint(trip->mPoints[0]->x, trip->mPoints[0]->y), QPoint(inBox.x() + 20, inBox.y()));
    EXPECT_EQ(mouseUp.count(), 2);

    editor.reset();
    VYLabel::SetLabelEditorFactory(nullptr);
}
