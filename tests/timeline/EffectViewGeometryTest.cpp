/*
 * Checks the layout and arithmetic of the timeline's effect view on the fixture's view: where its
 * child controls sit, how 20-pixel layer rows stack from the bottom of a 76-pixel canvas and
 * scroll, and how the tick scale turns the 846-pixel width into a count of visible frames. Other
 * tests drive the play head, the wheel, the scale menu and resizing through the same scroll bars.
 * The last test uses a bare view bound to no window and no movie.
 */
#include "TimelineFixture.h"

#include "tests/support/AssertRecorder.h"
#include "timeline/TimelineCanvas.h"

#include <QApplication>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

using namespace vy;
using namespace vy::test;

TEST_F(TimelineTest, ControlsFollowTheViewsWidth)
{
    // 244 pixels wider than designed: the rows and the ruler grow, the
    // vertical scroll bar moves, the layer column keeps its place.
    EXPECT_EQ(mView->EffectViewCanvas()->geometry(), QRect(121, 12, 846, 76));
    EXPECT_EQ(mView->TimeLine()->geometry(), QRect(121, 0, 846, 12));
    EXPECT_EQ(mView->HScroller()->geometry(), QRect(121, 88, 846, 11));
    EXPECT_EQ(mView->VScroller()->geometry(), QRect(967, 12, 13, 77));
    EXPECT_EQ(mView->LayerControlBox()->geometry(), QRect(0, 12, 120, 76));
}

TEST_F(TimelineTest, RowsStackUpFromTheBottomAndScrollWhenTheyDoNotFit)
{
    // Three rows of 20 pixels take 60 of the 76, so nothing scrolls. Row 0 sits at the bottom (76
    // - 20 = 56), and each later row is 20 pixels higher.
    for (const char* name : { "A", "B", "C" })
        AddTripLayer(name);
    EXPECT_EQ(mView->VScroller()->minimum(), 0);
    EXPECT_EQ(mView->GetLayerVisibleArea(0).top, 56);
    EXPECT_EQ(mView->GetLayerVisibleArea(1).top, 36);
    EXPECT_EQ(mView->GetLayerVisibleArea(2).top, 16);

    AddTripLayer("D");
    AddTripLayer("E");
    // Five rows are 100 pixels, 24 more than the canvas, so the range reaches -24. At -24 the top
    // row starts at 0 and row 0 moves down to 56 + 24 = 80.
    EXPECT_EQ(mView->VScroller()->minimum(), 76 - 100);
    mView->VScroller()->setValue(-24);
    EXPECT_EQ(mView->GetLayerVisibleArea(4).top, 0);
    EXPECT_EQ(mView->GetLayerVisibleArea(0).top, 80);
    const Rect row = mView->GetLayerVisibleArea(2);
    EXPECT_EQ(row.left, 0);
    EXPECT_EQ(row.width, 846);
    EXPECT_EQ(row.height, 20);
}

TEST_F(TimelineTest, EveryPixelLineOfARowButItsTopMapsToThatRow)
{
    struct Case
    {
        int y;
        int layer;
    };
    // (76 - y) / 20, the fraction dropped: 75 is 0.05, 57 is 0.95, 56 is 1, 0 is 3.8.
    for (const Case c : { Case { 75, 0 }, Case { 57, 0 }, Case { 56, 1 }, Case { 37, 1 }, Case { 0, 3 } })
        EXPECT_EQ(mView->GetLayerNumForY(c.y), c.layer) << "y " << c.y;
}

TEST_F(TimelineTest, VisibleFramesAndTheHorizontalRange)
{
    // 846 / 5 = 169.2 frames, the fraction dropped.
    EXPECT_EQ(mView->GetVisibleFrameCount(), 169);
    const TimeRange range = mView->GetVisibleTimeRange();
    EXPECT_EQ(range.mStartFrame, 0);
    EXPECT_EQ(range.mFrameCount, 169);

    auto layer = AddTripLayer("A");
    mView->MovieChanged(false);
    EXPECT_EQ(mView->HScroller()->maximum(), 0) << "a movie shorter than the visible span";

    // Starting the trip at frame 400 makes the movie longer than the 169 visible frames. The
    // maximum then lets the last frame come into view.
    TripOf(layer)->mStartFrame = 400;
    const int length = mMovie->CalculateMovieFrameCount();
    mView->MovieChanged(false);
    EXPECT_EQ(mView->HScroller()->maximum(), length - 169);
}

// Halving is integer division from the default 5: 5 / 2 = 2, then 1, and it stays at 1.
TEST_F(TimelineTest, ScaleHalvesDownToOneAndDoublesWithoutMoving)
{
    QList<int> reduced;
    for (int i = 0; i < 4; ++i) {
        mView->ReduceScale();
        reduced << mView->mTickScale;
    }
    EXPECT_EQ(reduced, (QList<int> { 2, 1, 1, 1 }));

    mView->mTickScale = 5;
    QList<int> enlarged;
    for (int i = 0; i < 3; ++i) {
        mView->EnlargeScale();
        enlarged << mView->mTickScale;
    }
    EXPECT_EQ(enlarged, (QList<int> { 10, 20, 40 }));
    EXPECT_EQ(mView->GetVisibleFrameCount(), 846 / 40);

    // Far beyond any useful scale it stays a sane positive number.
    for (int i = 0; i < 40; ++i)
        mView->EnlargeScale();
    // A visible count of 0 means the capped scale is wider than the 846-pixel canvas.
    EXPECT_EQ(mView->mTickScale, EffectView::kMaxTickScale);
    EXPECT_EQ(mView->GetVisibleFrameCount(), 0);
    EXPECT_EQ(mView->GetVisibleTimeRange().mFrameCount, 0);
}

TEST_F(TimelineTest, ScaleMenuOffersEnlargeAndReduce)
{
    QStringList items;
    for (QAction* action : mView->ScaleMenu()->actions())
        items << action->text();
    EXPECT_EQ(items, (QStringList { "Enlarge Scale", "Reduce Scale" }));
    // The first item doubles the default 5 and the second halves it back.
    mView->ScaleMenu()->actions().at(0)->trigger();
    EXPECT_EQ(mView->mTickScale, 10);
    mView->ScaleMenu()->actions().at(1)->trigger();
    EXPECT_EQ(mView->mTickScale, 5);
}

TEST_F(TimelineTest, PlayHeadScrollsIntoViewOnlyWhenOutside)
{
    auto layer = AddTripLayer("A");
    TripOf(layer)->mStartFrame = 2000;
    mView->MovieChanged(false);
    ASSERT_GT(mView->HScroller()->maximum(), 1000);
    // The cases run in order and each starts where the last left the view. 269 is the last visible
    // frame and does not scroll. 270 becomes the first visible frame, then 150 lies before it and
    // becomes first. -30 clamps the view to 0 while the play head keeps -30.
    mView->HScroller()->setValue(100);

    struct Case
    {
        int frame;
        int firstVisible;
    };
    // Visible: 100 to 100 + 169, both ends included.
    for (const Case c :
        { Case { 100, 100 }, Case { 269, 100 }, Case { 270, 270 }, Case { 150, 150 }, Case { -30, 0 } }) {
        mView->MovePlayHeadToFrame(c.frame);
        EXPECT_EQ(mView->PlayHeadFrame(), c.frame);
        EXPECT_EQ(mView->GetVisibleStartFrame(), c.firstVisible) << "frame " << c.frame;
    }
}

TEST_F(TimelineTest, PlayHeadVisibilityIsOnlyStored)
{
    EXPECT_FALSE(mView->PlayHeadVisible());
    mView->SetPlayHeadVisible(true);
    EXPECT_TRUE(mView->PlayHeadVisible());
    mView->SetPlayHeadVisible(false);
    EXPECT_FALSE(mView->PlayHeadVisible());
}

TEST_F(TimelineTest, WheelStepsScrollTenPixelsOrTenFrames)
{
    for (const char* name : { "A", "B", "C", "D", "E", "F" })
        AddTripLayer(name);
    TripOf(LayerAt(0))->mStartFrame = 1000;
    mView->MovieChanged(false);
    // Six rows are 120 pixels, 44 more than the canvas.
    ASSERT_EQ(mView->VScroller()->minimum(), -44);

    // One vertical step is 10 pixels and one horizontal step is 10 frames, so 3 steps give 30. Ten
    // steps up would be -100, which stops at -44.
    mView->HandleMouseWheel(0, -1);
    EXPECT_EQ(mView->VScroller()->value(), -10);
    mView->HandleMouseWheel(3, 0);
    EXPECT_EQ(mView->HScroller()->value(), 30);
    mView->HandleMouseWheel(0, -10);
    EXPECT_EQ(mView->VScroller()->value(), -44) << "held within the range";

    // A real wheel turned away from the user shows the rows above.
    QWheelEvent away(QPointF(200, 40), mView->mapToGlobal(QPointF(200, 40)), QPoint(), QPoint(0, 120), Qt::NoButton,
        Qt::NoModifier, Qt::NoScrollPhase, false);
    mView->VScroller()->setValue(0);
    QApplication::sendEvent(mView->EffectViewCanvas(), &away);
    EXPECT_EQ(mView->VScroller()->value(), -10);
    // The scroll bars scroll by the same steps.
    QApplication::sendEvent(mView->VScroller(), &away);
    EXPECT_EQ(mView->VScroller()->value(), -20);
}

TEST_F(TimelineTest, ResizingFollowsTheRowsThatFit)
{
    for (const char* name : { "A", "B", "C", "D", "E" })
        AddTripLayer(name);
    EXPECT_EQ(mView->VScroller()->minimum(), -24);
    // The canvas gets all the extra height, 100 pixels. That is exactly five rows, so nothing is
    // left to scroll.
    mView->resize(979, 124);
    EXPECT_EQ(mView->EffectViewCanvas()->height(), 100);
    EXPECT_EQ(mView->VScroller()->minimum(), 0);
}

TEST(EffectView, OutsideAProjectWindowItReportsAndDrawsNoRows)
{
    AssertRecorder asserts;
    // Binding to no window and no movie records one assertion. The calls after it must return
    // without drawing any rows, and a click on the layer box reports nothing handled.
    EffectView view;
    view.Bind(nullptr, nullptr);
    EXPECT_EQ(asserts.Messages().size(), 1);
    EXPECT_TRUE(asserts.Messages().value(0).contains("EffectView Must be placed on a MainWindow"));
    EXPECT_FALSE(view.LayerControlBox_MouseDown(10, 70));
    view.AddLayerButton_Action();
    view.MovieChanged(true);
}
