/*
 * Drives the trip panel through its controls and checks what reaches the current trip and the
 * project window. Each test starts with mPanel filled from the trip of the movie's default layer,
 * beside the preview canvas mCanvas and the window mWindow, which records dirty marks and insert
 * modes. Filling the panel from a trip must leave the trip and the dirty flag alone. Any user
 * change writes every shown value back and marks the project. The selected layer, the canvas's
 * current point and a running animation decide what the panel shows and whether it writes at all.
 */
#include "PanelFixture.h"

#include "controls/AdvancedSlider.h"
#include "controls/ColorPickerControl.h"
#include "controls/IconPickerControl.h"
#include "controls/TriStateBevel.h"
#include "model/Icon.h"
#include "model/Point.h"
#include "tests/support/ColorDialogAnswer.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>

using namespace vy;
using namespace vy::test;

namespace {
// The user drags a slider to a position.
void DragSlider(AdvancedSlider* slider, int value)
{
    // Setting the slider part's value plays the part of the user's drag, so the panel reacts
    // through the same change signal; as with any Qt slider, a value equal to the current one
    // raises no change and so writes nothing.
    slider->SliderPart()->setValue(value);
}
} // namespace

TEST_F(PanelTest, TheLayoutHasTheCaptionsAndPlaces)
{
    // The panel's layout is fixed to the pixel, so moving or resizing any control in it fails
    // here.
    EXPECT_EQ(mPanel->size(), QSize(246, 457));
    EXPECT_EQ(mPanel->InsertPointButton()->geometry(), QRect(44, 8, 159, 20));
    EXPECT_EQ(mPanel->RemovePointButton()->geometry(), QRect(44, 42, 159, 20));
    EXPECT_EQ(mPanel->ReversePointsButton()->text(), "Reverse Path");
    EXPECT_EQ(mPanel->TrailColorPicker()->geometry(), QRect(45, 140, 34, 34));
    EXPECT_EQ(mPanel->IconPicker()->geometry(), QRect(167, 140, 34, 34));
    EXPECT_EQ(mPanel->FadeLengthSlider()->geometry(), QRect(107, 260, 138, 50));
    EXPECT_EQ(mPanel->SecondsEdit()->geometry(), QRect(66, 424, 44, 22));
    QStringList labels;
    // Labels 0 to 7 in order; the list below fixes which caption each index holds.
    for (int i = 0; i < 8; ++i)
        labels << mPanel->Labels(i)->text();
    EXPECT_EQ(labels,
        (QStringList { "Color", "Icon", "Trail Width:", "Fade Length:", "Opacity:", "Effect Duration:", "pixels/second",
            "seconds" }));
    EXPECT_EQ(mPanel->EffectDurationChoice(0)->text(), "= ");
    // The fade slider's far end is labelled rather than numbered, which goes with the -1 it stores
    // (see the fade test below).
    EXPECT_EQ(mPanel->FadeLengthSlider()->mMaximumText, "No Fade");
    // Trail width runs up to 50 and opacity up to 100 on the slider parts.
    EXPECT_EQ(mPanel->TrailWidthSlider()->SliderPart()->maximum(), 50);
    EXPECT_EQ(mPanel->OpacitySlider()->SliderPart()->maximum(), 100);
}

TEST_F(PanelTest, ANewWindowShowsItsDefaultTrip)
{
    const std::shared_ptr<TripSegment> trip = Trip();
    ASSERT_TRUE(trip);
    EXPECT_TRUE(mPanel->isEnabled());
    // Each shown value is compared with the trip's own field, so the test holds whatever values
    // the default trip has.
    EXPECT_EQ(mPanel->TrailColorPicker()->mColor, trip->mColor);
    EXPECT_EQ(mPanel->PickerIcon(), trip->mIcon) << "the trip's own icon object";
    EXPECT_EQ(mPanel->TrailWidthSlider()->Value(), trip->mLegWidth);
    EXPECT_EQ(mPanel->OpacitySlider()->Value(), trip->mOpacity);
    EXPECT_EQ(mPanel->PixelsPerSecondEdit()->text(), QString::number(trip->mEffectSpeed));
    EXPECT_EQ(mPanel->SecondsEdit()->text(), QString::number(trip->mEffectTime));
    // Both captions name point 2, the last of the new trip's two points.
    EXPECT_EQ(mPanel->InsertPointButton()->text(), "Insert After Point 2");
    EXPECT_EQ(mPanel->RemovePointButton()->text(), "Remove Point 2");
    // Two points are the fewest a trip keeps, so removal is disabled.
    EXPECT_FALSE(mPanel->RemovePointButton()->isEnabled()) << "two points";
    // The duration comes from the speed: only its field takes input.
    EXPECT_TRUE(mPanel->EffectDurationChoice(0)->isChecked());
    EXPECT_TRUE(mPanel->PixelsPerSecondEdit()->isEnabled());
    EXPECT_FALSE(mPanel->SecondsEdit()->isEnabled());
    EXPECT_FALSE(mWindow.mDirty) << "filling marks nothing";
}

TEST_F(PanelTest, OnlyTheFieldOfTheTripsDurationChoiceIsEnabledAfterEverySwitchOfTrips)
{
    const std::shared_ptr<TripSegment> first = Trip();
    const std::shared_ptr<TripSegment> second = AddTripLayer(2);
    const std::shared_ptr<TripSegment> third = AddTripLayer(2);
    // The choices are set straight on the trips, so only the panel's refill on selection can put
    // them on screen.
    first->mEffectDurationChoice = 1;
    second->mEffectDurationChoice = 1;
    third->mEffectDurationChoice = 0;
    // Each trip in turn, the same choice twice in a row among them.
    for (const auto& trip : { third, first, second, third, first, third }) {
        // Selecting the trip's layer makes it the current trip and refills the panel.
        mMovie->SetSelectedLayer(LayerIndexOf(trip), true);
        const bool byTime = trip->mEffectDurationChoice == 1;
        EXPECT_EQ(mPanel->EffectDurationChoice(1)->isChecked(), byTime);
        EXPECT_EQ(mPanel->SecondsEdit()->isEnabled(), byTime);
        EXPECT_EQ(mPanel->PixelsPerSecondEdit()->isEnabled(), !byTime);
    }
    // A number typed at the disabled seconds field changes nothing.
    const int time = third->mEffectTime;
    // Keys sent to a disabled line edit are not taken in, so neither the trip's time nor the dirty
    // flag changes.
    QTest::keyClicks(mPanel->SecondsEdit(), "9");
    EXPECT_EQ(third->mEffectTime, time);
    EXPECT_FALSE(mWindow.mDirty);
}

TEST_F(PanelTest, FillingWritesNothingBack)
{
    const std::shared_ptr<TripSegment> trip = Trip();
    // Every field is set behind the panel's back, then TripSegmentChanged refills the panel from
    // the trip.
    trip->mColor = QColor(0x12, 0x34, 0x56);
    trip->mLegWidth = 33;
    trip->mOpacity = 77;
    trip->mFadeLength = -1;
    trip->mEffectDurationChoice = 1;
    trip->mEffectSpeed = 420;
    trip->mEffectTime = 9;
    mPanel->TripSegmentChanged();

    // After the refill the stored values are unchanged and the window is not marked, so showing a
    // trip is not a change of it.
    EXPECT_EQ(trip->mFadeLength, -1);
    EXPECT_EQ(trip->mEffectDurationChoice, 1);
    EXPECT_EQ(trip->mEffectSpeed, 420);
    EXPECT_FALSE(mWindow.mDirty);
    EXPECT_EQ(mPanel->FadeLengthSlider()->Value(), 500) << "a trail that never fades shows as No Fade";
    EXPECT_TRUE(mPanel->EffectDurationChoice(1)->isChecked());
    EXPECT_FALSE(mPanel->PixelsPerSecondEdit()->isEnabled());
    EXPECT_TRUE(mPanel->SecondsEdit()->isEnabled());
    EXPECT_EQ(mPanel->SecondsEdit()->text(), "9");
    EXPECT_EQ(mPanel->TrailColorPicker()->mColor, QColor(0x12, 0x34, 0x56));
}

TEST_F(PanelTest, AnyChangeWritesEveryValueIntoTheTrip)
{
    const std::shared_ptr<TripSegment> trip = Trip();
    // Values the panel shows...
    mPanel->TrailColorPicker()->SetColor(QColor(0x20, 0x40, 0x60));
    mPanel->OpacitySlider()->SetValue(64);
    mPanel->FadeLengthSlider()->SetValue(120);
    // ...reach the trip with a change of another control.
    DragSlider(mPanel->TrailWidthSlider(), 7);
    EXPECT_EQ(trip->mLegWidth, 7);
    EXPECT_EQ(trip->mColor, QColor(0x20, 0x40, 0x60));
    EXPECT_EQ(trip->mOpacity, 64);
    EXPECT_EQ(trip->mFadeLength, 120);
    // The icon is written back as the picker's icon too, though no icon was chosen.
    EXPECT_EQ(trip->mIcon, mPanel->PickerIcon());
    EXPECT_TRUE(mWindow.mDirty);
}

TEST_F(PanelTest, TheFadeSlidersFarEndMeansATrailThatNeverFades)
{
    struct Case
    {
        int position;
        int stored;
    };
    // Only position 500 maps to -1; 499 and every lower position is stored as the position's own
    // number.
    for (const Case c : { Case { 500, -1 }, Case { 499, 499 }, Case { 0, 0 }, Case { 250, 250 } }) {
        DragSlider(mPanel->FadeLengthSlider(), c.position);
        EXPECT_EQ(Trip()->mFadeLength, c.stored) << "position " << c.position;
    }
}

TEST_F(PanelTest, TheDurationChoiceSwitchesTheFieldsAndIsStored)
{
    // click() checks the radio button and sends the same signals as a mouse click, so this is the
    // user's choice.
    mPanel->EffectDurationChoice(1)->click();
    EXPECT_EQ(Trip()->mEffectDurationChoice, 1);
    EXPECT_FALSE(mPanel->PixelsPerSecondEdit()->isEnabled());
    EXPECT_TRUE(mPanel->SecondsEdit()->isEnabled());
    EXPECT_TRUE(mWindow.mDirty);
    // Back to the choice by speed: the fields swap again.
    mPanel->EffectDurationChoice(0)->click();
    EXPECT_EQ(Trip()->mEffectDurationChoice, 0);
    EXPECT_TRUE(mPanel->PixelsPerSecondEdit()->isEnabled());
    EXPECT_FALSE(mPanel->SecondsEdit()->isEnabled());
}

TEST_F(PanelTest, TypedSpeedsAndTimesSetTheTripsLength)
{
    // The default route: 240 pixels at 29.97 frames per second.
    struct Case
    {
        int choice;
        QString speed;
        QString seconds;
        int speedStored;
        int secondsStored;
        int frames;
    };
    // The cases run in order on one trip and each keeps what the one before stored, so the last
    // two, whose input is refused, still show the 12 and 3 stored by the fourth case.
    const QList<Case> cases {
        { 0, "300", "5", 300, 5, 23 }, // 29.97 x 240 / 300 = 23.976
        { 0, "600", "5", 600, 5, 11 }, { 1, "600", "2", 600, 2, 59 }, // 29.97 x 2 = 59.94
        { 1, "12.9", "3", 12, 3, 89 }, // text past the number is dropped
        { 0, "0", "", 12, 3, 599 }, // no usable number: the trip keeps its values (29.97 x 240 / 12)
        { 0, "100000", "10000", 12, 3, 599 }, // beyond the sane bounds
    };
    // Frames are cut down, not rounded: by speed 29.97 x 240 / 600 = 11.985 gives 11; by time the
    // speed plays no part, so 3 seconds gives 29.97 x 3 = 89.91, that is 89.
    for (const Case& c : cases) {
        mPanel->EffectDurationChoice(c.choice)->click();
        // setText raises the fields' change signals, so each case stores as typing would; the
        // speed goes in first, then the seconds.
        mPanel->PixelsPerSecondEdit()->setText(c.speed);
        mPanel->SecondsEdit()->setText(c.seconds);
        const std::shared_ptr<TripSegment> trip = Trip();
        EXPECT_EQ(trip->mEffectSpeed, c.speedStored) << c.speed.toStdString();
        EXPECT_EQ(trip->mEffectTime, c.secondsStored) << c.seconds.toStdString();
        // CalculateNumFrames follows the choice just clicked, so the same typed values give
        // different frame counts in the two modes.
        EXPECT_EQ(trip->CalculateNumFrames(), c.frames) << c.speed.toStdString() << " " << c.seconds.toStdString();
    }
}

TEST_F(PanelTest, TypingIntoAFieldStoresAtEveryKeystroke)
{
    // By time, so the seconds field is enabled; ClearMarks then drops the mark the click made, so
    // the mark checked below comes from the typing.
    mPanel->EffectDurationChoice(1)->click();
    mWindow.ClearMarks();
    mPanel->SecondsEdit()->clear();
    QTest::keyClicks(mPanel->SecondsEdit(), "12");
    // Keys arrive one at a time, so the trip holds 1 after the first key and 12 after the second.
    EXPECT_EQ(Trip()->mEffectTime, 12);
    EXPECT_EQ(Trip()->mEffectSpeed, 300) << "the other field is stored too";
    EXPECT_TRUE(mWindow.mDirty);
    QTest::keyClicks(mPanel->SecondsEdit(), "x-");
    EXPECT_EQ(mPanel->SecondsEdit()->text(), "12") << "only digits can be typed";
}

TEST_F(PanelTest, LeavingAFieldWithoutAUsableNumberShowsTheTripsValue)
{
    mPanel->EffectDurationChoice(1)->click();
    mPanel->SecondsEdit()->setFocus();
    mPanel->SecondsEdit()->selectAll();
    QTest::keyClick(mPanel->SecondsEdit(), Qt::Key_Delete);
    EXPECT_EQ(mPanel->SecondsEdit()->text(), "");
    // Return with an empty field puts the trip's stored time back in the field rather than storing
    // anything.
    QTest::keyClick(mPanel->SecondsEdit(), Qt::Key_Return);
    EXPECT_EQ(mPanel->SecondsEdit()->text(), QString::number(Trip()->mEffectTime));
}

TEST_F(PanelTest, TheInsertButtonCyclesTheModeWithoutMarkingTheProject)
{
    QStringList captions;
    for (int i = 0; i < 3; ++i) {
        // Each click steps the mode 0, 1, 2 and back to 0; the window records every mode it is
        // sent, while the canvas's own mode stays 0.
        mPanel->InsertPointButton()->click();
        captions << mPanel->InsertPointButton()->text();
    }
    EXPECT_EQ(mWindow.mInsertModes, (QList<int> { 1, 2, 0 }));
    EXPECT_EQ(mCanvas->mInsertMode, 0);
    // Mode 2 marks the caption with plus signs; modes 1 and 0 show it plain.
    EXPECT_EQ(captions, (QStringList { "Insert After Point 2", "+ Insert After Point 2 +", "Insert After Point 2" }));
    EXPECT_EQ(mPanel->RemovePointButton()->text(), "Remove Point 2");
    // Changing the insert mode edits nothing in the trip, so the project is not marked.
    EXPECT_FALSE(mWindow.mDirty);
}

TEST_F(PanelTest, CaptionsNameTheCurrentPointOrTheLastOne)
{
    const std::shared_ptr<TripSegment> trip = Trip();
    // CreatePoints leaves the trip with three points; EnableButtons brings the captions and
    // enabled states up to date with them.
    trip->CreatePoints(3, mCanvas);
    mPanel->EnableButtons();
    EXPECT_EQ(mPanel->InsertPointButton()->text(), "Insert After Point 3");
    EXPECT_TRUE(mPanel->RemovePointButton()->isEnabled());
    // The canvas tells the panel when its current point changes.
    mCanvas->Points().SetCurrentPoint(trip->mPoints[1]);
    EXPECT_EQ(mPanel->InsertPointButton()->text(), "Insert After Point 2");
    EXPECT_EQ(mPanel->RemovePointButton()->text(), "Remove Point 2");
}

TEST_F(PanelTest, RemoveAndReverseActThroughThePreviewAndMarkTheProject)
{
    const std::shared_ptr<TripSegment> trip = Trip();
    trip->CreatePoints(3, mCanvas);
    mPanel->EnableButtons();
    // The point objects are kept, so the reversal is checked to move the same shared points.
    const std::vector<std::shared_ptr<Point>> before = trip->mPoints;
    mPanel->ReversePointsButton()->click();
    EXPECT_EQ(trip->mPoints, (std::vector<std::shared_ptr<Point>> { before[2], before[1], before[0] }));
    // mDirtyMarks counts marks, so each action must mark exactly once.
    EXPECT_EQ(mWindow.mDirtyMarks, 1);

    // After the reversal, index 1 still holds before[1], the middle point, which is then removed.
    mCanvas->Points().SetCurrentPoint(trip->mPoints[1]);
    mPanel->RemovePointButton()->click();
    EXPECT_EQ(trip->mPoints, (std::vector<std::shared_ptr<Point>> { before[2], before[0] }));
    EXPECT_EQ(mWindow.mDirtyMarks, 2);
    EXPECT_FALSE(mPanel->RemovePointButton()->isEnabled()) << "two points left";
    EXPECT_EQ(mPanel->RemovePointButton()->text(), "Remove Point 2");
}

TEST_F(PanelTest, AfterReversePathTheCaptionsNameTheCurrentPointsNewPosition)
{
    const std::shared_ptr<TripSegment> trip = Trip();
    trip->CreatePoints(4, mCanvas);
    const std::shared_ptr<Point> second = trip->mPoints[1];
    // The current point is the second of four.
    mCanvas->Points().SetCurrentPoint(second);
    EXPECT_EQ(mPanel->InsertPointButton()->text(), "Insert After Point 2");
    mPanel->ReversePointsButton()->click();
    EXPECT_EQ(mCanvas->GetCurrentPoint(), second);
    // Reversing keeps the same point current; in four points position 2 becomes 4 + 1 - 2 = 3, and
    // a second reversal brings it back to 2.
    EXPECT_EQ(mPanel->InsertPointButton()->text(), "Insert After Point 3");
    EXPECT_EQ(mPanel->RemovePointButton()->text(), "Remove Point 3");
    mPanel->ReversePointsButton()->click();
    EXPECT_EQ(mPanel->InsertPointButton()->text(), "Insert After Point 2");
    EXPECT_EQ(mPanel->RemovePointButton()->text(), "Remove Point 2");
}

TEST_F(PanelTest, WithoutACurrentTripThePanelIsDisabledAndKeepsItsValues)
{
    Trip()->mLegWidth = 21;
    // The refill shows 21 before the trip's layer is deselected.
    mPanel->TripSegmentChanged();
    // Index -1 leaves no layer selected, so there is no current trip.
    mMovie->SetSelectedLayer(-1, false);
    EXPECT_FALSE(mPanel->isEnabled());
    EXPECT_EQ(mPanel->TrailWidthSlider()->Value(), 21);
    // With no trip both captions name point 0.
    EXPECT_EQ(mPanel->InsertPointButton()->text(), "Insert After Point 0");
    EXPECT_EQ(mPanel->RemovePointButton()->text(), "Remove Point 0");
    EXPECT_FALSE(mWindow.mDirty);
}

TEST_F(PanelTest, AnotherLayersTripRefillsThePanel)
{
    const std::shared_ptr<TripSegment> first = Trip();
    // A second layer whose trip has four points and values unlike the first's.
    const std::shared_ptr<TripSegment> second = AddTripLayer(4);
    second->mLegWidth = 44;
    second->mEffectSpeed = 150;
    // Selecting it refills every control from the second trip.
    mMovie->SetSelectedLayer(LayerIndexOf(second), false);
    EXPECT_EQ(mPanel->TrailWidthSlider()->Value(), 44);
    EXPECT_EQ(mPanel->PixelsPerSecondEdit()->text(), "150");
    EXPECT_EQ(mPanel->InsertPointButton()->text(), "Insert After Point 4");
    DragSlider(mPanel->OpacitySlider(), 90);
    EXPECT_EQ(second->mOpacity, 90);
    // The drag writes only to the trip now shown.
    EXPECT_NE(first->mOpacity, 90);
}

TEST_F(PanelTest, ATypedSliderValueStillWaitingNeverLandsInAnotherTrip)
{
    const std::shared_ptr<TripSegment> first = Trip();
    const int firstWidth = first->mLegWidth;
    const std::shared_ptr<TripSegment> second = AddTripLayer();
    second->mLegWidth = 2;
    // The slider's text part, whose typed changes reach a trip only when a timer fires.
    auto* field = mPanel->TrailWidthSlider()->EditPart();

    // Typed into the first trip's field, then another trip layer selected
    // before the field's delayed change came.
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, "33");
    // The switch comes while that timer still runs, so the typed 33 must reach neither trip.
    mMovie->SetSelectedLayer(LayerIndexOf(second), false);
    // The typed text's delayed change came, or was called off, once its timer stands.
    const QTimer* typed = mPanel->TrailWidthSlider()->EditChangedTimer();
    // Waits up to five seconds for the timer to fire or stop before the trips are checked.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !typed->isActive(); }, 5000));
    EXPECT_EQ(second->mLegWidth, 2);
    EXPECT_EQ(first->mLegWidth, firstWidth);

    // The same towards a layer without a trip.
    auto empty = std::make_shared<Layer>(std::weak_ptr<MovieHost>(mMovie), QStringLiteral("Empty"));
    mMovie->AddLayer(empty);
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, "41");
    // Index 2 is the empty layer, after the default layer and the second trip's layer; selecting
    // it leaves the panel without a trip.
    mMovie->SetSelectedLayer(2, false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !typed->isActive(); }, 5000));
    EXPECT_EQ(second->mLegWidth, 2);
    EXPECT_EQ(first->mLegWidth, firstWidth);
}

TEST_F(PanelTest, ACancelledColourDialogStillWritesBack)
{
    Trip()->mLegWidth = 1; // behind the panel's back: the write-back restores the shown width
    {
        // While cancel lives, the colour dialog the click opens is answered with Cancel.
        const test::ColorDialogAnswer cancel([](const QString&, QColor*) { return false; });
        mPanel->TrailColorPicker()->SimulateClick();
    }
    // Even cancelled, the click ends in a full write-back of the panel's values, so the width is
    // the slider's again and the window is marked.
    EXPECT_EQ(Trip()->mLegWidth, mPanel->TrailWidthSlider()->Value());
    EXPECT_TRUE(mWindow.mDirty);
}

TEST_F(PanelTest, TheIconChooserGetsTheTripsIconColourAndWidth)
{
    const std::shared_ptr<TripSegment> trip = Trip();
    const std::shared_ptr<Icon> icon = trip->mIcon;
    ASSERT_TRUE(icon);
    TripIconHandOff seen;
    QWidget* seenWindow = nullptr;
    // The chooser is called with the panel's window and a hand-off filled from the trip; returning
    // false answers Cancel.
    mPanel->SetIconChooser([&](QWidget* window, TripIconHandOff& handOff) {
        seen = handOff;
        seenWindow = window;
        return false; // Cancel
    });
    mPanel->IconPicker()->SimulateClick();
    EXPECT_EQ(seen.mIcon, icon);
    EXPECT_EQ(seen.mTrailColor, trip->mColor);
    EXPECT_EQ(seen.mTrailWidth, trip->mLegWidth);
    // The parent handed to the chooser is the fixture's holder widget.
    EXPECT_EQ(seenWindow, &mHolder);
    EXPECT_EQ(trip->mIcon, icon) << "Cancel changes nothing";
    EXPECT_TRUE(mWindow.mDirty) << "the values are written back all the same";
}

TEST_F(PanelTest, OkWithoutAnIconLeavesTheTripWithoutOne)
{
    // OK with the hand-off's icon cleared.
    mPanel->SetIconChooser([](QWidget*, TripIconHandOff& handOff) {
        handOff.mIcon = nullptr;
        return true;
    });
    mPanel->IconPicker()->SimulateClick();
    // Both the trip and the picker are left without an icon.
    EXPECT_FALSE(Trip()->mIcon);
    EXPECT_FALSE(mPanel->IconPicker()->GetIcon());

    // A trip without an icon hands the chooser none; OK with a new one sets it.
    const auto chosen = Icon::CreateDefaultJet();
    TripIconHandOff seen;
    mPanel->SetIconChooser([&](QWidget*, TripIconHandOff& handOff) {
        seen = handOff;
        handOff.mIcon = chosen;
        return true;
    });
    mPanel->IconPicker()->SimulateClick();
    EXPECT_FALSE(seen.mIcon);
    EXPECT_EQ(Trip()->mIcon, chosen);
    // The picker shows the chosen icon's image.
    EXPECT_EQ(mPanel->IconPicker()->GetIcon(), chosen->GetImage());
}

TEST_F(PanelTest, NothingIsWrittenWhileAnAnimationRuns)
{
    const int width = Trip()->mLegWidth;
    // Between AnimationBeginning and AnimationEnding the panel writes nothing: neither the drag
    // nor the reversal reaches the trip or marks the window.
    mCanvas->AnimationBeginning();
    DragSlider(mPanel->TrailWidthSlider(), width + 5);
    mPanel->ReversePointsButton()->click();
    mCanvas->AnimationEnding();
    EXPECT_EQ(Trip()->mLegWidth, width);
    EXPECT_FALSE(mWindow.mDirty);
}
