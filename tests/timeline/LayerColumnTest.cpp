/*
 * Tests the timeline view's layer column: a click in the eye zone selects a layer and toggles its
 * visibility, a click on the name opens the LayerNameEditor over that row, and a press, drag and
 * release across rows reorders the layers. Presses arrive either as QTest clicks on
 * LayerControlBox() or through LayerControlBox_MouseDown, _MouseDrag and _MouseUp, which a drag
 * needs in that order. Each test checks the layer order through Names(), the selection through
 * SelectedIndex(), and the window's mDirty flag and preview update count.
 */
#include "TimelineFixture.h"

#include "timeline/LayerNameEditor.h"
#include "timeline/TimelineCanvas.h"

#include <QTest>

using namespace vy;
using namespace vy::test;

namespace {
// Press on row `from`, drag to row `to` and release there, at column x.
void DragRow(EffectView& view, int x, int fromY, int toY)
{
    // A drag needs a taken press. In a void helper, ASSERT returns from the helper, so no drag or
    // release follows a refused press.
    ASSERT_TRUE(view.LayerControlBox_MouseDown(x, fromY));
    // A move to the midpoint first. From RowY(0) to RowY(2), this lands on the middle row before
    // the target.
    view.LayerControlBox_MouseDrag(x, (fromY + toY) / 2);
    view.LayerControlBox_MouseDrag(x, toY);
    view.LayerControlBox_MouseUp(x, toY);
}
} // namespace

TEST_F(TimelineTest, ClickInTheEyeZoneSelectsAndTogglesVisibility)
{
    auto a = AddTripLayer("A");
    auto b = AddTripLayer("B");
    a->mSelected = true;
    const int updates = mWindow.mPreview.mUpdates;
    // x 21 is still in the eye zone, while x 22 in the next test is already on the name. Clicking
    // row 1 here hands the selection from A to B and hides only B.
    QTest::mouseClick(mView->LayerControlBox(), Qt::LeftButton, Qt::NoModifier, QPoint(21, RowY(1)));
    EXPECT_EQ(SelectedIndex(), 1);
    EXPECT_FALSE(b->Enabled());
    EXPECT_TRUE(a->Enabled());
    EXPECT_GT(mWindow.mPreview.mUpdates, updates) << "the preview shows the layer's change";
    EXPECT_TRUE(mWindow.mDirty);
    // x 5 is also in the eye zone. The second click shows B again and, unlike a name click, leaves
    // the field closed.
    QTest::mouseClick(mView->LayerControlBox(), Qt::LeftButton, Qt::NoModifier, QPoint(5, RowY(1)));
    EXPECT_TRUE(b->Enabled());
    EXPECT_FALSE(mView->LayerNameEdit()->isVisible());
}

TEST_F(TimelineTest, ClickOnTheNameOpensTheFieldOverTheRow)
{
    AddTripLayer("A");
    AddTripLayer("Second layer");
    // x 22 is the first column of the name zone.
    QTest::mouseClick(mView->LayerControlBox(), Qt::LeftButton, Qt::NoModifier, QPoint(22, RowY(1)));
    LayerNameEditor* field = mView->LayerNameEdit();
    ASSERT_TRUE(field->isVisible());
    EXPECT_EQ(field->text(), "Second layer");
    EXPECT_EQ(field->selectedText(), "Second layer");
    EXPECT_TRUE(field->font().bold());
    // Over row 1 (top 36 in the column, which sits 12 below the view's top).
    EXPECT_EQ(field->geometry(), QRect(22, 36 + 12 + 1, 98, 18));
    EXPECT_EQ(field->EditedLayer(), LayerAt(1));
    // Opening the field and leaving the name as it was changes nothing.
    mWindow.mDirty = false;
    // mDirty was cleared just above, so only this commit of the unchanged text could set it.
    field->CommitEdit();
    EXPECT_FALSE(mWindow.mDirty);
}

TEST_F(TimelineTest, DroppingOnAnotherRowMovesTheLayerThere)
{
    // One drag: the row pressed, the row released on, and the Names() order expected afterwards.
    struct Case
    {
        int from;
        int to;
        QStringList order;
    };
    // Worked case: moving A from index 0 to index 2 takes it out and reinserts it at index 2,
    // giving B C A. The reverse drag puts C first.
    const QList<Case> cases {
        { 0, 2, { "B", "C", "A" } },
        { 2, 0, { "C", "A", "B" } },
        { 1, 2, { "A", "C", "B" } },
    };
    for (const Case& c : cases) {
        // Each case starts from A B C with marks cleared, so mDirty reflects only this drag.
        RemoveAllLayers();
        for (const char* name : { "A", "B", "C" })
            AddTripLayer(name);
        mWindow.ClearMarks();
        // Held by pointer so its mSelected can be checked after it has changed index.
        const std::shared_ptr<Layer> moved = LayerAt(c.from);
        // x 60 is on the name. A drag started there reorders, and must neither toggle visibility
        // nor open the field.
        DragRow(*mView, 60, RowY(c.from), RowY(c.to));
        EXPECT_EQ(Names(), c.order) << c.from << " to " << c.to;
        EXPECT_EQ(SelectedIndex(), c.to) << "the selection travels with its layer";
        EXPECT_TRUE(moved->mSelected);
        EXPECT_TRUE(mWindow.mDirty) << "the order is saved with the project";
        EXPECT_FALSE(mView->LayerNameEdit()->isVisible());
    }
}

TEST_F(TimelineTest, DropTargetsBeyondTheRowsAreTheTopAndBottomLayers)
{
    for (const char* name : { "A", "B", "C" })
        AddTripLayer(name);
    // Row 0 is drawn lowest, so y -200, above every row, resolves to the top row, index 2, and A
    // moves to the end.
    DragRow(*mView, 60, RowY(0), -200);
    EXPECT_EQ(Names(), (QStringList { "B", "C", "A" }));
    // A now sits in row 2. y 500, below every row, resolves to row 0, which restores A B C.
    DragRow(*mView, 60, RowY(2), 500);
    EXPECT_EQ(Names(), (QStringList { "A", "B", "C" }));

    // The top layer dragged upward is a click on its own row: its name opens.
    DragRow(*mView, 60, RowY(2), -200);
    EXPECT_EQ(Names(), (QStringList { "A", "B", "C" }));
    // The clamped drop lands on the pressed row, so the field opens for the same layer, still at
    // index 2.
    EXPECT_EQ(mView->LayerNameEdit()->EditedLayer(), LayerAt(2));
}

TEST_F(TimelineTest, DraggingOffTheRowAndBackIsAClick)
{
    auto a = AddTripLayer("A");
    AddTripLayer("B");
    // The press is in the eye zone. The drag then leaves for row 1 and comes back.
    ASSERT_TRUE(mView->LayerControlBox_MouseDown(5, RowY(0)));
    mView->LayerControlBox_MouseDrag(5, RowY(1));
    mView->LayerControlBox_MouseDrag(5, RowY(0));
    // The release is back on the pressed row, so it counts as a click: A is hidden and the order
    // is unchanged.
    mView->LayerControlBox_MouseUp(5, RowY(0));
    EXPECT_FALSE(a->Enabled());
    EXPECT_EQ(Names(), (QStringList { "A", "B" }));
}

TEST_F(TimelineTest, PressesOffTheRowsAreNotTaken)
{
    // A false return means the column did not take the press.
    EXPECT_FALSE(mView->LayerControlBox_MouseDown(30, 40)) << "no layers";
    auto a = AddTripLayer("A");
    // y 10 is above the top row. The refused press changes neither the selection nor mDirty.
    EXPECT_FALSE(mView->LayerControlBox_MouseDown(30, 10)) << "above the top row";
    EXPECT_FALSE(a->mSelected);
    EXPECT_FALSE(mWindow.mDirty);
}

TEST_F(TimelineTest, AnOpenRenameIsStoredBeforeAnotherRowIsPressed)
{
    auto a = AddTripLayer("A");
    auto b = AddTripLayer("B");
    // This click on A's name opens the field for A.
    QTest::mouseClick(mView->LayerControlBox(), Qt::LeftButton, Qt::NoModifier, QPoint(60, RowY(0)));
    mView->LayerNameEdit()->setText("Renamed");
    // The column takes no focus, so the field would otherwise keep its edit
    // open and hand it to layer B unsaved.
    QTest::mouseClick(mView->LayerControlBox(), Qt::LeftButton, Qt::NoModifier, QPoint(60, RowY(1)));
    // The press on B stored A's typed text first, then reopened the field for B with B's own name.
    EXPECT_EQ(a->mName, "Renamed");
    EXPECT_EQ(mView->LayerNameEdit()->EditedLayer(), b);
    EXPECT_EQ(mView->LayerNameEdit()->text(), "B");
}

TEST_F(TimelineTest, ACommittedNewNameRecomposesThePreviewAndMarksTheProject)
{
    auto a = AddTripLayer("A");
    ClickColumn(60, 0);
    ASSERT_EQ(mView->LayerNameEdit()->EditedLayer(), a);
    mWindow.ClearMarks(); // as after a save while the field is open
    const int updates = mWindow.mPreview.mUpdates;
    mView->LayerNameEdit()->setText("Coast");
    mView->LayerNameEdit()->CommitEdit();
    EXPECT_EQ(a->mName, "Coast");
    // Exactly one preview update per committed rename.
    EXPECT_EQ(mWindow.mPreview.mUpdates, updates + 1);
    EXPECT_TRUE(mWindow.mDirty);
}

TEST_F(TimelineTest, TheColumnRefusesEveryPressWhileAJobRuns)
{
    auto a = AddTripLayer("A");
    // While this flag is set, the column must refuse every press.
    mWindow.mPreview.mAnimationInProgress = true;
    EXPECT_FALSE(mView->LayerControlBox_MouseDown(5, RowY(0)));
    // A release with no taken press must neither toggle visibility nor select.
    mView->LayerControlBox_MouseUp(5, RowY(0));
    EXPECT_TRUE(a->Enabled());
    EXPECT_FALSE(a->mSelected);
}
