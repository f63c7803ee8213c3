/*
 * Tests dragging on the timeline's segment canvas, which shifts the start frame of the selected
 * layers' trip segments by whole frames. Presses come as QTest events on EffectViewCanvas() or
 * through EffectViewCanvas_MouseDown and _MouseDrag. The press selects the layer under it and
 * fixes the origin, and each later move sets the offset from that origin, not from the previous
 * move. The checks cover the rounding, leg-end lines shown only while dragging, the horizontal
 * scroll range growing past the end, and refusal while a job runs.
 */
#include "TimelineFixture.h"

#include "timeline/TimelineCanvas.h"

#include <QScrollBar>
#include <QTest>

using namespace vy;
using namespace vy::test;

namespace {
// A press, moves and a release on the segment canvas, as the user makes them.
void DragOnRows(QWidget* canvas, QPoint from, const QList<int>& dxs)
{
    // Every offset in dxs is measured from this press point.
    QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, from);
    for (int dx : dxs)
        QTest::mouseMove(canvas, from + QPoint(dx, 0));
}
} // namespace

TEST_F(TimelineTest, DraggingMovesTheSelectedLayersSegmentsByWholeFrames)
{
    auto a = AddTripLayer("A", 40);
    auto b = AddTripLayer("B", 10);
    QWidget* canvas = mView->EffectViewCanvas();
    const QPoint press(300, RowY(1));

    // The press on row 1 selects B before moving it.
    DragOnRows(canvas, press, { 12 });
    EXPECT_EQ(SelectedIndex(), 1);
    // 12 pixels at 5 pixels per frame: 2.4 frames, the fraction dropped.
    EXPECT_EQ(TripOf(b)->mStartFrame, 12);
    EXPECT_EQ(TripOf(a)->mStartFrame, 40) << "only the selected layer moves";
    EXPECT_TRUE(mView->LegEndsShown());
    EXPECT_TRUE(mWindow.mDirty);

    // -70 pixels is -14 frames, and 10 - 14 gives -4.
    QTest::mouseMove(canvas, press + QPoint(-70, 0));
    EXPECT_EQ(TripOf(b)->mStartFrame, -4) << "no lower bound: the trip starts in the lead-in";
    QTest::mouseMove(canvas, press);
    EXPECT_EQ(TripOf(b)->mStartFrame, 10) << "back at the press position, back at the start";
    // The release ends the drag and hides the leg-end lines.
    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, press);
    EXPECT_FALSE(mView->LegEndsShown());
}

TEST_F(TimelineTest, HiddenSelectedLayersMoveAndUnselectedSegmentsStay)
{
    auto a = AddTripLayer("A", 0);
    auto second = TripSegment::Create(a);
    second->CreatePoints(2, &mWindow.mPreview);
    second->mStartFrame = 100;
    // This second segment of A is unselected and must stay at frame 100.
    second->mSelected = false;
    // A is hidden, yet its selected segment still moves.
    a->SetEnabled(false);

    ASSERT_TRUE(mView->EffectViewCanvas_MouseDown(10, RowY(0)));
    // 50 pixels at 5 per frame: 10 frames, from 0 to 10.
    mView->EffectViewCanvas_MouseDrag(60, RowY(0));
    EXPECT_EQ(TripOf(a)->mStartFrame, 10);
    EXPECT_EQ(second->mStartFrame, 100);
}

TEST_F(TimelineTest, APressWithoutMovementMarksNothing)
{
    auto a = AddTripLayer("A", 20);
    a->mSelected = true;
    const QPoint press(100, RowY(0));
    // A press and release with no move leaves the project clean.
    QTest::mouseClick(mView->EffectViewCanvas(), Qt::LeftButton, Qt::NoModifier, press);
    EXPECT_FALSE(mWindow.mDirty);
    // Sub-frame moves change no start frame either.
    DragOnRows(mView->EffectViewCanvas(), press, { 4, -4 });
    EXPECT_EQ(TripOf(a)->mStartFrame, 20);
    EXPECT_FALSE(mWindow.mDirty);
}

TEST_F(TimelineTest, DraggingPastTheEndLengthensTheScrollRange)
{
    auto a = AddTripLayer("A", 0);
    const int length = mMovie->CalculateMovieFrameCount();
    ASSERT_TRUE(mView->EffectViewCanvas_MouseDown(10, RowY(0)));
    // 1500 pixels at 5 per frame: 300 frames.
    mView->EffectViewCanvas_MouseDrag(10 + 5 * 300, RowY(0));
    EXPECT_EQ(TripOf(a)->mStartFrame, 300);
    // The scroll maximum grows by the 300 frames moved.
    EXPECT_EQ(mView->HScroller()->maximum(), 300 + length - 169);
}

TEST_F(TimelineTest, APressAboveTheRowsSelectsNoLayer)
{
    auto a = AddTripLayer("A", 0);
    auto b = AddTripLayer("B", 0);
    b->mSelected = true;
    const int selectionChanges = mWindow.mSelectionChanges;
    // y 2 lies above every row. The press is taken but clears the selection, with one change
    // notice.
    ASSERT_TRUE(mView->EffectViewCanvas_MouseDown(10, 2));
    EXPECT_EQ(SelectedIndex(), -1);
    EXPECT_EQ(mWindow.mSelectionChanges, selectionChanges + 1);
    // With no layer selected, the drag moves nothing and leaves the project clean.
    mView->EffectViewCanvas_MouseDrag(200, 2);
    EXPECT_EQ(TripOf(a)->mStartFrame, 0);
    EXPECT_EQ(TripOf(b)->mStartFrame, 0);
    EXPECT_FALSE(mWindow.mDirty);
}

TEST_F(TimelineTest, NothingMovesWhileAJobRuns)
{
    auto a = AddTripLayer("A", 0);
    mWindow.mPreview.mAnimationInProgress = true;
    // The refused press neither selects A nor starts a drag, so the move after it does nothing.
    EXPECT_FALSE(mView->EffectViewCanvas_MouseDown(10, RowY(0)));
    mView->EffectViewCanvas_MouseDrag(200, RowY(0));
    EXPECT_EQ(TripOf(a)->mStartFrame, 0);
    EXPECT_FALSE(a->mSelected);
}
