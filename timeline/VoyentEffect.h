#pragma once

#include "timeline/EffectWindow.h"
#include "timeline/TripIconHandOff.h"

#include <QColor>
#include <memory>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vy {

class AdvancedSlider;
class ColorPickerControl;
class FxMovie;
class Icon;
class IconPickerControl;
class Point;
class ProjectHost;
class TriStateBevel;
class TripSegment;

// The trip panel beside the preview: it edits the current trip of the movie
// (its points through the preview, trail colour, vehicle icon, trail width,
// fade length, opacity and duration). It keeps no values of its own: it is
// filled from the trip, and every change writes all of its values back into
// the trip at once, redraws the preview and marks the window changed.
//
// Use: create it with its parent (it lays itself out at 246 x 457), then
// Bind it to the project window, the window's preview canvas and the movie
// document; Bind fills it, renews its buttons and has the canvas renew them
// after every insertion or removal of a point, the end of insert mode and a
// change of the current point (the window need not connect those; it calls
// EnableButtons itself on Escape). The window's TripSegmentChanged, which
// the movie document calls when the selected layer changes, calls the
// panel's. Install the icon chooser with SetIconChooser.
class VoyentEffect : public EffectWindow
{
    Q_OBJECT

public:
    explicit VoyentEffect(QWidget* parent = nullptr);

    void Bind(ProjectHost* window, MovieControl* preview, const std::shared_ptr<FxMovie>& movie);
    void SetIconChooser(IconChooser chooser) { mIconChooser = std::move(chooser); }

    // Fills the controls from the current trip, or disables the panel when
    // there is none (the controls keep what they showed).
    void TripSegmentChanged();
    // Renews the Insert button's state and the two numbered captions, and
    // enables Remove Point for trips of three or more points.
    void EnableButtons() override;

    std::shared_ptr<TripSegment> GetCurrentTripSegment() const;
    // Recomposes the preview.
    void Update();
    void SetInsertButtonCaption();
    void SetRemoveButtonCaption();

    // The controls, by their names.
    QPushButton* RemovePointButton() const { return mRemovePointButton; }
    QPushButton* ReversePointsButton() const { return mReversePointsButton; }
    QLabel* Labels(int index) const;
    ColorPickerControl* TrailColorPicker() const { return mTrailColorPicker; }
    IconPickerControl* IconPicker() const { return mIconPicker; }
    AdvancedSlider* TrailWidthSlider() const { return mTrailWidthSlider; }
    AdvancedSlider* FadeLengthSlider() const { return mFadeLengthSlider; }
    AdvancedSlider* OpacitySlider() const { return mOpacitySlider; }
    QRadioButton* EffectDurationChoice(int index) const;
    QLineEdit* PixelsPerSecondEdit() const { return mPixelsPerSecondEdit; }
    QLineEdit* SecondsEdit() const { return mSecondsEdit; }
    TriStateBevel* InsertPointButton() const { return mInsertPointButton; }

    // The icon object the icon picker shows (the trip's own after a fill).
    std::shared_ptr<Icon> PickerIcon() const { return mPickerIcon; }

    // Sane bounds of the typed speed (pixels per second) and time (seconds).
    static constexpr int kMinSpeed = 1;
    static constexpr int kMaxSpeed = 99999;
    static constexpr int kMinSeconds = 1;
    static constexpr int kMaxSeconds = 9999;

private:
    void RemovePointButton_Action();
    void ReversePointsButton_Action();
    void TrailColorPicker_Action();
    void IconPicker_Action();
    void Slider_ValueChanged();
    void EffectDurationChoice_Action(int index);
    void EnableDurationFields(int choice);
    void DurationEdit_TextChange();
    void DurationEdit_EditingFinished(QLineEdit* field);
    void InsertPointButton_ChangedState(int state);

    std::vector<std::shared_ptr<Point>> GetPoints() const;
    // The 1-based position of the current point in the trip, else the number of points.
    int CurrentPointNumber() const;
    // Writes every control value into the current trip and marks the window
    // changed; false when nothing was written (filling, no trip, a job runs).
    bool ExtractSegmentValuesFromControls();
    void SetDirtyFlag();
    void ShowPickerIcon(const std::shared_ptr<Icon>& icon);
    // Nothing may change the model while a playback or export runs.
    bool EditingRefused() const;

    ProjectHost* mMainWindow = nullptr;
    std::weak_ptr<FxMovie> mMovie;
    // The trip the controls were last filled from: a late change (a slider's
    // delayed field change) lands only while it is still the current trip.
    std::weak_ptr<TripSegment> mShownTrip;
    // True while TripSegmentChanged fills the controls.
    bool mInternalUIChange = false;
    // The icon object the picker shows; the picker itself holds its picture.
    std::shared_ptr<Icon> mPickerIcon;
    IconChooser mIconChooser;

    QPushButton* mRemovePointButton;
    QPushButton* mReversePointsButton;
    std::vector<QLabel*> mLabels;
    ColorPickerControl* mTrailColorPicker;
    IconPickerControl* mIconPicker;
    AdvancedSlider* mTrailWidthSlider;
    AdvancedSlider* mFadeLengthSlider;
    AdvancedSlider* mOpacitySlider;
    std::vector<QRadioButton*> mEffectDurationChoice;
    QLineEdit* mPixelsPerSecondEdit;
    QLineEdit* mSecondsEdit;
    TriStateBevel* mInsertPointButton;
};

} // namespace vy
