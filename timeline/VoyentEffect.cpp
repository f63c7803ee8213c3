/*
 * Builds the trip panel's controls at fixed positions and ties each one to a handler.
 * TripSegmentChanged fills them from the movie's current trip while mInternalUIChange is set, so
 * the control signals raised by the fill write nothing back. Every handler that edits goes through
 * ExtractSegmentValuesFromControls, which copies every control's value into the trip, then redraws
 * the preview and marks the window changed. Nothing is written until Bind has supplied the window
 * and the movie, while EditingRefused reports a render or an animation, or once the current trip
 * is no longer mShownTrip.
 */
#include "timeline/VoyentEffect.h"

#include "controls/AdvancedSlider.h"
#include "controls/ColorPickerControl.h"
#include "controls/FieldDropGuard.h"
#include "controls/IconPickerControl.h"
#include "controls/TriStateBevel.h"
#include "model/Globals.h"
#include "model/Icon.h"
#include "model/Point.h"
#include "model/ProjectHost.h"
#include "model/TripSegment.h"
#include "movie/FxMovie.h"
#include "movie/widgets/MovieControl.h"
#include "platform/NumberText.h"
#include "platform/RealToInt.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSlider>

#include <algorithm>

namespace vy {

namespace {

// The panel's own size. Every control below sits at an absolute position inside it.
constexpr int kPanelWidth = 246;
constexpr int kPanelHeight = 457;

// Labels are always 20 pixels high and vertically centred, whatever horizontal alignment the
// caller passes.
QLabel* MakeLabel(QWidget* parent, const QString& text, int left, int top, int width, Qt::Alignment alignment)
{
    auto* label = new QLabel(text, parent);
    label->setGeometry(left, top, width, 20);
    label->setAlignment(alignment | Qt::AlignVCenter);
    return label;
}

// All three sliders share one column (left 107, 138 wide, 50 high) and start at 0. Only the row,
// the maximum, the tick count and the far-end caption differ.
AdvancedSlider* MakeSlider(QWidget* parent, int top, int maximum, int ticks, const QString& maximumText)
{
    auto* slider = new AdvancedSlider(parent);
    slider->setGeometry(107, top, 138, 50);
    slider->mMinimum = 0;
    slider->mMaximum = maximum;
    slider->mTickCount = ticks;
    slider->mMaximumText = maximumText;
    return slider;
}

// The digits count matches the upper bound: 5 digits allow at most 99999 (kMaxSpeed), and 4 allow
// at most 9999 (kMaxSeconds).
QLineEdit* MakeNumberField(QWidget* parent, const QString& text, int top, int digits, int minimum, int maximum)
{
    auto* field = new QLineEdit(text, parent);
    field->setGeometry(66, top, 44, 22);
    field->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Whole numbers only: the trip stores integers, and a sign or a letter
    // could only ever be refused later.
    field->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,%1}").arg(digits)), field));
    // A dropped number is taken only where the trip takes it.
    FieldDropGuard::SetNumberCheck(field, FieldDropGuard::WholeNumberIn(minimum, maximum));
    return field;
}

// Bevel buttons take no focus, so clicking one leaves the keyboard focus where it was.
QPushButton* MakeBevelButton(QWidget* parent, const QString& caption, int left, int top)
{
    auto* button = new QPushButton(caption, parent);
    button->setGeometry(left, top, 159, 20);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// The number a duration field holds, when it is one the trip may take.
bool ReadDurationField(const QLineEdit* field, int minimum, int maximum, int& value)
{
    // A result outside minimum..maximum is refused and value is left untouched. For example, "0"
    // or an empty field fails a minimum of 1.
    const int number = RealToInt(Val(field->text()));
    if (number < minimum || number > maximum)
        return false;
    value = number;
    return true;
}

} // namespace

VoyentEffect::VoyentEffect(QWidget* parent)
    : EffectWindow(parent)
{
    resize(kPanelWidth, kPanelHeight);

    // Stays disabled until EnableButtons finds a trip with at least three points.
    mRemovePointButton = MakeBevelButton(this, QStringLiteral("Remove Point"), 44, 42);
    mRemovePointButton->setEnabled(false);
    mReversePointsButton = MakeBevelButton(this, QStringLiteral("Reverse Path"), 44, 77);

    mLabels.push_back(MakeLabel(this, QStringLiteral("Color"), 3, 117, 120, Qt::AlignHCenter));
    mTrailColorPicker = new ColorPickerControl(this);
    mTrailColorPicker->setGeometry(45, 140, 34, 34);
    // Shown only until the first fill puts the trip's own colour here.
    mTrailColorPicker->SetColor(QColor(0xBB, 0x11, 0x11));

    mLabels.push_back(MakeLabel(this, QStringLiteral("Icon"), 125, 117, 120, Qt::AlignHCenter));
    mIconPicker = new IconPickerControl(this);
    mIconPicker->setGeometry(167, 140, 34, 34);
    mIconPicker->mShowTrailAngle = false;

    mLabels.push_back(MakeLabel(this, QStringLiteral("Trail Width:"), 3, 201, 99, Qt::AlignRight));
    mTrailWidthSlider = MakeSlider(this, 201, 50, 4, QString());
    mLabels.push_back(MakeLabel(this, QStringLiteral("Fade Length:"), 3, 260, 97, Qt::AlignRight));
    // The far end, 500, stands for a trail that never fades: a trip fade of -1 shows as 500, and
    // 500 is written back as -1.
    mFadeLengthSlider = MakeSlider(this, 260, 500, 10, QStringLiteral("No Fade"));
    mLabels.push_back(MakeLabel(this, QStringLiteral("Opacity:"), 3, 319, 99, Qt::AlignRight));
    mOpacitySlider = MakeSlider(this, 319, 100, 10, QString());

    mLabels.push_back(MakeLabel(this, QStringLiteral("Effect Duration:"), 3, 368, 98, Qt::AlignRight));
    // The order of push_back fixes the indexes: 0 is by speed and 1 is by time, the same numbers
    // the trip stores in mEffectDurationChoice.
    auto* bySpeed = new QRadioButton(QStringLiteral("= "), this);
    bySpeed->setGeometry(34, 397, 30, 25);
    mEffectDurationChoice.push_back(bySpeed);
    mPixelsPerSecondEdit = MakeNumberField(this, QStringLiteral("300"), 397, 5, kMinSpeed, kMaxSpeed);
    mLabels.push_back(MakeLabel(this, QStringLiteral("pixels/second"), 116, 398, 100, Qt::AlignLeft));
    auto* byTime = new QRadioButton(QStringLiteral("= "), this);
    byTime->setGeometry(34, 422, 30, 25);
    mEffectDurationChoice.push_back(byTime);
    mSecondsEdit = MakeNumberField(this, QStringLiteral("5"), 424, 4, kMinSeconds, kMaxSeconds);
    mLabels.push_back(MakeLabel(this, QStringLiteral("seconds"), 116, 425, 100, Qt::AlignLeft));
    // Checked before any handler is connected, so this default writes nothing.
    bySpeed->setChecked(true);

    mInsertPointButton = new TriStateBevel(QStringLiteral("Insert After Point"), this);
    mInsertPointButton->setGeometry(44, 8, 159, 20);
    mInsertPointButton->setFocusPolicy(Qt::NoFocus);
    QFont insertFont = mInsertPointButton->font();
    insertFont.setPixelSize(12);
    mInsertPointButton->setFont(insertFont);

    // The sliders take their ranges now, so a fill can show any value at once.
    for (AdvancedSlider* slider : { mTrailWidthSlider, mFadeLengthSlider, mOpacitySlider })
        slider->Event_Open();

    connect(mRemovePointButton, &QPushButton::clicked, this, &VoyentEffect::RemovePointButton_Action);
    connect(mReversePointsButton, &QPushButton::clicked, this, &VoyentEffect::ReversePointsButton_Action);
    connect(mTrailColorPicker, &ColorPickerControl::Action, this, &VoyentEffect::TrailColorPicker_Action);
    connect(mIconPicker, &IconPickerControl::Action, this, &VoyentEffect::IconPicker_Action);
    for (AdvancedSlider* slider : { mTrailWidthSlider, mFadeLengthSlider, mOpacitySlider })
        connect(slider, &AdvancedSlider::ValueChanged, this, &VoyentEffect::Slider_ValueChanged);
    // Each button's toggled fires both when it turns off and when it turns on. Only the newly
    // selected one acts, so one click gives one action carrying its index.
    for (int index = 0; index < int(mEffectDurationChoice.size()); ++index) {
        connect(mEffectDurationChoice[index], &QRadioButton::toggled, this, [this, index](bool selected) {
            if (selected)
                EffectDurationChoice_Action(index);
        });
    }
    for (QLineEdit* field : { mPixelsPerSecondEdit, mSecondsEdit }) {
        // Writes on every keystroke. editingFinished puts back the trip's value when the field is
        // left holding an unusable number.
        connect(field, &QLineEdit::textChanged, this, &VoyentEffect::DurationEdit_TextChange);
        connect(field, &QLineEdit::editingFinished, this, [this, field] { DurationEdit_EditingFinished(field); });
    }
    connect(mInsertPointButton, &TriStateBevel::ChangedState, this, &VoyentEffect::InsertPointButton_ChangedState);

    // No trip until the window binds the panel and a trip layer is selected.
    setEnabled(false);
}

// The pointers can be null; every use below checks them.
void VoyentEffect::Bind(ProjectHost* window, MovieControl* preview, const std::shared_ptr<FxMovie>& movie)
{
    mMainWindow = window;
    mMovieControl = preview;
    mMovie = movie;
    if (preview) {
        // The canvas asks for new buttons after inserting or removing a point,
        // when insert mode ends and when its current point changes.
        connect(preview, &MovieControl::EnableButtonsNeeded, this, &VoyentEffect::EnableButtons, Qt::UniqueConnection);
        connect(preview, &MovieControl::CurrentPointChanged, this, &VoyentEffect::EnableButtons, Qt::UniqueConnection);
    }
    // Fills the controls first, so the buttons are renewed against the trip now shown.
    TripSegmentChanged();
    EnableButtons();
}

QLabel* VoyentEffect::Labels(int index) const
{
    // An index out of range gives nullptr rather than failing.
    return index >= 0 && index < int(mLabels.size()) ? mLabels[index] : nullptr;
}

QRadioButton* VoyentEffect::EffectDurationChoice(int index) const
{
    return index >= 0 && index < int(mEffectDurationChoice.size()) ? mEffectDurationChoice[index] : nullptr;
}

// ---------------------------------------------------------------------------
// Filling and writing back

void VoyentEffect::TripSegmentChanged()
{
    // Before Bind there is no window, and nothing is filled.
    if (!mMainWindow)
        return;
    const std::shared_ptr<TripSegment> trip = GetCurrentTripSegment();
    // Recorded even when it is null, so a late control change meant for an earlier trip no longer
    // matches and is dropped.
    mShownTrip = trip;
    if (!trip) {
        setEnabled(false);
        return;
    }
    setEnabled(true);
    // Every SetValue and setText below raises control signals. This flag makes the writes they
    // trigger return at once.
    mInternalUIChange = true;
    mTrailColorPicker->SetColor(trip->mColor);
    ShowPickerIcon(trip->mIcon);
    mTrailWidthSlider->SetValue(trip->mLegWidth);
    mFadeLengthSlider->SetValue(trip->mFadeLength);
    mOpacitySlider->SetValue(trip->mOpacity);
    // A trail that never fades shows as the slider's far end ("No Fade").
    mFadeLengthSlider->SetValue(
        trip->mFadeLength == -1 ? mFadeLengthSlider->SliderPart()->maximum() : trip->mFadeLength);
    // Only 0 and 1 have a button; any other choice shows as the speed. The
    // button may be checked already (a new window, another trip with the same
    // choice), so the fields are set here, not only by its change.
    const int choice = trip->mEffectDurationChoice == 1 ? 1 : 0;
    EffectDurationChoice(choice)->setChecked(true);
    EnableDurationFields(choice);
    // Set while the flag is up, so textChanged writes nothing back. EditingFinished also ignores
    // these changes.
    mPixelsPerSecondEdit->setText(QString::number(trip->mEffectSpeed));
    mSecondsEdit->setText(QString::number(trip->mEffectTime));
    mInternalUIChange = false;
}

bool VoyentEffect::ExtractSegmentValuesFromControls()
{
    // Bind must have run, and no fill or job may be under way.
    if (!mMainWindow || mInternalUIChange || EditingRefused())
        return false;
    const std::shared_ptr<TripSegment> trip = GetCurrentTripSegment();
    // A late change of controls that show another trip (or none) is dropped.
    if (!trip || trip != mShownTrip.lock())
        return false;
    // Every value is copied, not only the control that changed, so the trip always matches the
    // whole panel.
    trip->mColor = mTrailColorPicker->mColor;
    trip->mIcon = mPickerIcon;
    trip->mLegWidth = mTrailWidthSlider->Value();
    trip->mOpacity = mOpacitySlider->Value();
    const int fade = mFadeLengthSlider->Value();
    // For example, a slider at its maximum of 500 stores -1, so a fade of exactly 500 cannot be
    // kept.
    trip->mFadeLength = fade == mFadeLengthSlider->SliderPart()->maximum() ? -1 : fade;
    // With neither radio checked, the trip keeps its old choice and an assertion is reported.
    if (EffectDurationChoice(0)->isChecked())
        trip->mEffectDurationChoice = 0;
    else if (EffectDurationChoice(1)->isChecked())
        trip->mEffectDurationChoice = 1;
    else
        Globals::Assert(false, QStringLiteral("Unknown effect duration type"));
    // Marked before the duration fields are read, so the window counts as changed even when both
    // fields are refused.
    mMainWindow->SetDirtyFlag(true);
    // A field that holds no usable number (empty while typing, 0, too large)
    // leaves the trip's value as it was.
    int speed = 0;
    if (ReadDurationField(mPixelsPerSecondEdit, kMinSpeed, kMaxSpeed, speed))
        trip->mEffectSpeed = speed;
    int seconds = 0;
    if (ReadDurationField(mSecondsEdit, kMinSeconds, kMaxSeconds, seconds))
        trip->mEffectTime = seconds;
    // True even when a duration field was refused. Callers redraw all the same.
    return true;
}

// ---------------------------------------------------------------------------
// Buttons and captions

void VoyentEffect::EnableButtons()
{
    // Without a preview the Insert button keeps the state it had.
    if (mMovieControl)
        mInsertPointButton->SetNewState(mMovieControl->mInsertMode);
    SetInsertButtonCaption();
    SetRemoveButtonCaption();
    mRemovePointButton->setEnabled(GetPoints().size() > 2);
}

void VoyentEffect::SetInsertButtonCaption()
{
    // Example: with the third of five points current, the caption reads "Insert After Point 3".
    // With no current point it reads "Insert After Point 5".
    QString caption = QStringLiteral("Insert After Point ") + QString::number(CurrentPointNumber());
    // Example: in mode 2 the caption becomes "+ Insert After Point 3 +".
    if (mMovieControl && mMovieControl->mInsertMode == 2)
        caption = QStringLiteral("+ ") + caption + QStringLiteral(" +");
    mInsertPointButton->setText(caption);
}

void VoyentEffect::SetRemoveButtonCaption()
{
    mRemovePointButton->setText(QStringLiteral("Remove Point ") + QString::number(CurrentPointNumber()));
}

int VoyentEffect::CurrentPointNumber() const
{
    const std::vector<std::shared_ptr<Point>> points = GetPoints();
    const std::shared_ptr<Point> current = mMovieControl ? mMovieControl->GetCurrentPoint() : nullptr;
    // Pointers are compared, so only the very object held in the trip's list matches. A trip with
    // no points gives 0.
    if (current) {
        const auto found = std::find(points.begin(), points.end(), current);
        if (found != points.end())
            return int(found - points.begin()) + 1;
    }
    return int(points.size());
}

// ---------------------------------------------------------------------------
// Handlers

void VoyentEffect::RemovePointButton_Action()
{
    if (!mMovieControl || EditingRefused())
        return;
    // Comparing counts before and after means a removal that took nothing away leaves the dirty
    // flag alone.
    const size_t before = GetPoints().size();
    mMovieControl->Points().RemovePoint();
    if (GetPoints().size() != before)
        SetDirtyFlag();
}

void VoyentEffect::ReversePointsButton_Action()
{
    // Reversing needs a trip. The window is marked changed whenever the reversal runs.
    if (!mMovieControl || EditingRefused() || !GetCurrentTripSegment())
        return;
    mMovieControl->Points().ReversePoints();
    Update();
    SetDirtyFlag();
}

void VoyentEffect::TrailColorPicker_Action()
{
    // The picker reports also a cancelled colour dialog; the values are
    // written back all the same.
    if (!ExtractSegmentValuesFromControls())
        return;
    Update();
    SetDirtyFlag();
}

void VoyentEffect::IconPicker_Action()
{
    if (EditingRefused())
        return;
    const std::shared_ptr<TripSegment> trip = GetCurrentTripSegment();
    // Without an installed chooser, clicking the picker does nothing.
    if (!trip || !mIconChooser)
        return;
    TripIconHandOff handOff;
    handOff.mIcon = mPickerIcon;
    handOff.mTrailColor = mTrailColorPicker->mColor;
    // The chooser takes the trail width as whole frame pixels, rounded by RealToInt.
    handOff.mTrailWidth = RealToInt(trip->GetTrailWidth());
    QWidget* window = this->window();
    // Only OK replaces mPickerIcon. After Cancel the picker keeps the icon it showed.
    if (mIconChooser(window, handOff))
        ShowPickerIcon(handOff.mIcon);
    // Runs after Cancel too, so the panel's values are written back and the window is marked
    // changed either way.
    ExtractSegmentValuesFromControls();
    SetDirtyFlag();
    mIconPicker->update();
}

void VoyentEffect::Slider_ValueChanged()
{
    if (!ExtractSegmentValuesFromControls())
        return;
    Update();
    SetDirtyFlag();
}

void VoyentEffect::EffectDurationChoice_Action(int index)
{
    // Written first, while the radios already show the new choice, so the trip takes that choice.
    // The preview is redrawn only if something was written.
    const bool wrote = ExtractSegmentValuesFromControls();
    // Runs even when nothing was written, for example during a fill, so the fields always follow
    // the checked button.
    EnableDurationFields(index);
    if (wrote)
        Update();
}

void VoyentEffect::EnableDurationFields(int choice)
{
    // Only the field the trip's duration comes from takes input.
    mPixelsPerSecondEdit->setEnabled(choice == 0);
    mSecondsEdit->setEnabled(choice == 1);
}

void VoyentEffect::DurationEdit_TextChange()
{
    // Every keystroke stores both fields and all other values.
    if (ExtractSegmentValuesFromControls())
        Update();
}

void VoyentEffect::DurationEdit_EditingFinished(QLineEdit* field)
{
    // Leaving a field that holds no usable number shows the trip's own value again.
    const std::shared_ptr<TripSegment> trip = mShownTrip.lock();
    // Ignores the setText calls of a fill, and a panel that shows no trip.
    if (!trip || mInternalUIChange)
        return;
    const bool isSpeed = field == mPixelsPerSecondEdit;
    int value = 0;
    // A usable number stays as typed. It was already stored by the keystroke that produced it.
    if (ReadDurationField(field, isSpeed ? kMinSpeed : kMinSeconds, isSpeed ? kMaxSpeed : kMaxSeconds, value))
        return;
    QApplication::beep();
    // Raised so the restored text is not written back through textChanged. Example: a speed field
    // emptied and then left beeps and shows the trip's stored speed again, because the empty text
    // never changed it.
    mInternalUIChange = true;
    field->setText(QString::number(isSpeed ? trip->mEffectSpeed : trip->mEffectTime));
    mInternalUIChange = false;
}

void VoyentEffect::InsertPointButton_ChangedState(int state)
{
    // The window sets the preview's cursor and its insert mode from this state.
    if (mMainWindow)
        mMainWindow->ChangeInsertPointMode(state);
    SetInsertButtonCaption();
}

// ---------------------------------------------------------------------------
// Helpers

std::shared_ptr<TripSegment> VoyentEffect::GetCurrentTripSegment() const
{
    // Needs a bound window and a movie still alive. The weak pointer turns a destroyed movie into
    // no trip.
    const std::shared_ptr<FxMovie> movie = mMovie.lock();
    return mMainWindow && movie ? movie->GetCurrentTripSegment() : nullptr;
}

std::vector<std::shared_ptr<Point>> VoyentEffect::GetPoints() const
{
    const std::shared_ptr<TripSegment> trip = GetCurrentTripSegment();
    // Returns a copy of the trip's list, empty without a trip, so the caller's count is 0 when no
    // trip is selected.
    return trip ? trip->mPoints : std::vector<std::shared_ptr<Point>>();
}

void VoyentEffect::Update()
{
    if (mMovieControl)
        mMovieControl->Update(false);
}

void VoyentEffect::SetDirtyFlag()
{
    if (mMainWindow)
        mMainWindow->SetDirtyFlag(true);
}

void VoyentEffect::ShowPickerIcon(const std::shared_ptr<Icon>& icon)
{
    // Keeps the shared Icon itself, so a write-back stores the same object in the trip.
    mPickerIcon = icon;
    // No icon shows no picture, with an angle of 0.
    mIconPicker->SetIcon(icon ? icon->GetImage() : nullptr, icon ? icon->mTrailAngle : 0.0);
}

bool VoyentEffect::EditingRefused() const
{
    const std::shared_ptr<FxMovie> movie = mMovie.lock();
    // Refused while the movie renders or the preview runs an animation. Either one is enough.
    return (movie && movie->IsRendering()) || (mMovieControl && mMovieControl->mAnimationInProgress);
}

} // namespace vy
