/*
 * Tests the timeline view's layer commands: add, remove, clear and the map key toggle. Each is run
 * through its _Action method or its button, then checked by Names(), SelectedIndex(), the enabled
 * state of the buttons, and the window's mDirty flag and mDirtyMarks count. ClearAnswer registers
 * an answer for Clear's QMessageBox in advance, so the confirmation runs without a user. Two rules
 * are checked across every command: an open rename is stored before the command acts, and nothing
 * changes while the preview reports an animation in progress.
 */
#include "TimelineFixture.h"

#include "model/BackgroundSegment.h"
#include "model/Layer.h"
#include "model/MapKeySegment.h"
#include "tests/support/DialogAnswer.h"
#include "timeline/LayerNameEditor.h"

#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <functional>

using namespace vy;
using namespace vy::test;

namespace {
// Answers Clear's question in its message box, once, while it lives.
class ClearAnswer
{
public:
    explicit ClearAnswer(bool confirm)
    {
        // Hands AnswerNext a callback that counts the question and clicks Ok or Cancel, with
        // mScope as the scope that bounds the answer's life.
        AnswerNext<QMessageBox>(
            [this, confirm](QMessageBox* box) {
                // The count lets tests check that Clear asked exactly once, or not at all when it
                // was refused.
                ++mAsked;
                box->button(confirm ? QMessageBox::Ok : QMessageBox::Cancel)->click();
            },
            &mScope);
    }
    int mAsked = 0;

private:
    // Lives and dies with the ClearAnswer, which gives the registered answer its scope.
    QObject mScope;
};
} // namespace

TEST_F(TimelineTest, AddPutsTheNewLayerAboveTheSelectedOneAndSelectsIt)
{
    for (const char* name : { "L0", "L1", "L2", "L3", "L4" })
        AddTripLayer(name);
    LayerAt(2)->mSelected = true;
    // With L2 at index 2 selected, the new layer goes in at index 3, directly above it, and takes
    // the selection.
    mView->AddLayerButton_Action();
    EXPECT_EQ(Names(), (QStringList { "L0", "L1", "L2", "Voyent Layer", "L3", "L4" }));
    EXPECT_EQ(SelectedIndex(), 3);
    EXPECT_TRUE(mWindow.mDirty);
    // An add also renews the vertical scroll range.
    EXPECT_EQ(mView->VScroller()->minimum(), 76 - 120);
}

TEST_F(TimelineTest, AddWithoutSelectionAppendsAndNamesAreMadeUnique)
{
    // With nothing selected, the new layer is appended (index 0 in an empty movie) and selected.
    mView->AddLayerButton_Action();
    EXPECT_EQ(Names(), (QStringList { "Voyent Layer" }));
    EXPECT_EQ(SelectedIndex(), 0);
    // Further adds keep the default name unique by appending 2, then 3.
    mView->AddLayerButton_Action();
    mView->AddLayerButton_Action();
    EXPECT_EQ(Names(), (QStringList { "Voyent Layer", "Voyent Layer 2", "Voyent Layer 3" }));
    EXPECT_EQ(SelectedIndex(), 2);
    EXPECT_TRUE(mView->RemoveLayerButton()->isEnabled());
}

TEST_F(TimelineTest, RemoveSelectsTheLayerBelowOrTheNewBottomLayer)
{
    // The index selected before Remove (-1 for none), the names left, and the index selected
    // afterwards.
    struct Case
    {
        int selected;
        QStringList left;
        int nowSelected;
    };
    // Worked cases: removing C (index 2) selects B below it at index 1, removing B selects A at
    // index 0, and removing A, the bottom layer, selects B, the new bottom layer at index 0.
    const QList<Case> cases {
        { 0, { "B", "C" }, 0 }, { 2, { "A", "B" }, 1 }, { 1, { "A", "C" }, 0 },
        { -1, { "A", "B" }, 0 }, // nothing selected: the top layer goes
    };
    for (const Case& c : cases) {
        RemoveAllLayers();
        for (const char* name : { "A", "B", "C" })
            AddTripLayer(name);
        if (c.selected >= 0)
            LayerAt(c.selected)->mSelected = true;
        // Marks are cleared so each case's mDirty comes from its own Remove.
        mWindow.ClearMarks();
        mView->RemoveLayerButton_Action();
        EXPECT_EQ(Names(), c.left) << "selected " << c.selected;
        EXPECT_EQ(SelectedIndex(), c.nowSelected) << "selected " << c.selected;
        EXPECT_TRUE(mWindow.mDirty);
    }
}

TEST_F(TimelineTest, RemovingTheLastLayerEmptiesTheTimeline)
{
    AddTripLayer("A")->mSelected = true;
    mView->RemoveLayerButton_Action();
    EXPECT_TRUE(mMovie->Layers().empty());
    EXPECT_EQ(SelectedIndex(), -1);
    EXPECT_FALSE(mView->RemoveLayerButton()->isEnabled());
    EXPECT_FALSE(mView->ClearLayersButton()->isEnabled());
    EXPECT_TRUE(mView->AddLayerButton()->isEnabled());

    // A second Remove on the empty movie has nothing to act on and must leave mDirty false.
    mWindow.ClearMarks();
    mView->RemoveLayerButton_Action();
    EXPECT_FALSE(mWindow.mDirty) << "nothing to remove, nothing changed";
}

TEST_F(TimelineTest, ClearAsksFirstAndKeepsEverythingOnCancel)
{
    for (const char* name : { "A", "B" })
        AddTripLayer(name);
    {
        // Scoped to this block, so the cancel answer has ended before the confirm answer below is
        // registered.
        ClearAnswer cancel(false);
        mView->ClearLayersButton_Action();
        EXPECT_EQ(cancel.mAsked, 1);
    }
    // Cancel leaves both layers and the dirty flag untouched.
    EXPECT_EQ(Names(), (QStringList { "A", "B" }));
    EXPECT_FALSE(mWindow.mDirty);

    ClearAnswer confirm(true);
    mView->ClearLayersButton_Action();
    EXPECT_TRUE(mMovie->Layers().empty());
    EXPECT_TRUE(mWindow.mDirty);
    EXPECT_FALSE(mView->ClearLayersButton()->isEnabled());
    // Clear empties Layers() but keeps the map key segment, and the background segment's layer
    // still holds two segments.
    ASSERT_TRUE(mMovie->GetMapKeySegment());
    const std::shared_ptr<Layer> background = mMovie->GetBackgroundSegment()->mLayer.lock();
    ASSERT_TRUE(background);
    EXPECT_EQ(background->mSegmentList.size(), 2u) << "the background layer stays";
}

TEST_F(TimelineTest, AnOpenRenameIsStoredBeforeEveryLayerCommand)
{
    ClearAnswer confirm(true);
    EffectView& view = *mView;
    // Clear is among the commands, and the confirm answer above stays registered for the whole
    // loop.
    const std::function<void()> commands[]
        = { [&] { view.AddLayerButton_Action(); }, [&] { view.RemoveLayerButton_Action(); },
              [&] { view.MapKeyToggle_Action(); }, [&] { view.ClearLayersButton_Action(); } };
    for (const std::function<void()>& command : commands) {
        RemoveAllLayers();
        auto a = AddTripLayer("A");
        // Each pass opens the field on a fresh layer A and types a name without committing it.
        ClickColumn(60, 0);
        mView->LayerNameEdit()->setText("Typed");
        // Whatever the command, it must store "Typed" in A first, then close the field and leave
        // it with no edited layer.
        command();
        EXPECT_EQ(a->mName, "Typed");
        EXPECT_FALSE(mView->LayerNameEdit()->isVisible());
        EXPECT_FALSE(mView->LayerNameEdit()->EditedLayer());
    }
}

TEST_F(TimelineTest, TheMapKeyToggleShowsAndHidesTheKey)
{
    const std::shared_ptr<MapKeySegment> key = mMovie->GetMapKeySegment();
    ASSERT_TRUE(key);
    // In a new movie the key starts hidden.
    EXPECT_FALSE(key->mEnabled);
    mView->MapKeyToggle()->click();
    EXPECT_TRUE(key->mEnabled);
    // mDirtyMarks counts each mark, so the two toggles show as 1, then 2.
    EXPECT_EQ(mWindow.mDirtyMarks, 1);
    mView->MapKeyToggle()->click();
    EXPECT_FALSE(key->mEnabled);
    EXPECT_EQ(mWindow.mDirtyMarks, 2);
}

TEST_F(TimelineTest, LayerCommandsAreRefusedWhileAJobRuns)
{
    ClearAnswer confirm(true);
    AddTripLayer("A")->mSelected = true;
    // Every command below must do nothing while this is set.
    mWindow.mPreview.mAnimationInProgress = true;
    mView->AddLayerButton_Action();
    mView->RemoveLayerButton_Action();
    mView->ClearLayersButton_Action();
    mView->MapKeyToggle()->click();
    EXPECT_EQ(Names(), (QStringList { "A" }));
    EXPECT_FALSE(mMovie->GetMapKeySegment()->mEnabled);
    // The toggle button's checked state must stay off too, not only the segment's flag.
    EXPECT_FALSE(mView->MapKeyToggle()->isChecked());
    EXPECT_FALSE(mWindow.mDirty);
    // Clear is refused before it asks, so the answer is never used.
    EXPECT_EQ(confirm.mAsked, 0);
}

TEST_F(TimelineTest, RemoveAndClearFollowTheLayersAtEveryRefresh)
{
    mView->Refresh();
    EXPECT_FALSE(mView->RemoveLayerButton()->isEnabled());
    EXPECT_FALSE(mView->ClearLayersButton()->isEnabled());
    // A layer put straight into the movie, with no command. Only the Refresh after it updates the
    // buttons.
    AddTripLayer("Read from a file");
    mView->Refresh();
    EXPECT_TRUE(mView->RemoveLayerButton()->isEnabled());
    EXPECT_TRUE(mView->ClearLayersButton()->isEnabled());
}
