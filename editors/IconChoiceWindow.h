#pragma once

#include "platform/Picture.h"

#include <QColor>
#include <QDialog>
#include <array>
#include <memory>
#include <optional>

class QCheckBox;
class QFrame;
class QLabel;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QTabBar;

namespace vy {

class ActionCancelButtons;
class AdvancedSlider;
class Icon;
class IconPickerControl;

// The sheet in which the user chooses a trip's vehicle icon: a classic
// picture, a colour variant at a chosen size, or a picture of the user's own
// with its mask and trail origin. One per process, created on first use and
// only hidden after OK or Cancel, so it keeps its tab, set, size and trail
// setting from one use to the next.
//
// Callers use ChooseIcon. The sheet works on a copy of the trip's icon, so
// Cancel leaves the trip's icon exactly as it was, whatever was done on the
// "Custom" tab.
class IconChoiceWindow : public QDialog
{
    Q_OBJECT

public:
    // Shows the sheet window-modal over the parent's window with a copy of
    // the current icon (nullptr: "Use Icon" off) and the trip's trail colour
    // and width for the trail-direction line, and waits for OK or Cancel.
    // Returns nullopt after Cancel (the caller keeps its icon), else the
    // chosen icon: a new object carrying the trail angle shown in the sheet,
    // or nullptr when "Use Icon" was off or nothing was picked (the trip then
    // has no icon). The caller writes the result into the trip and marks the
    // project changed.
    static std::optional<std::shared_ptr<Icon>> ChooseIcon(
        QWidget* parent, const std::shared_ptr<Icon>& current, const QColor& trailColor, int trailWidth);

    // The one sheet, created hidden on first use.
    static IconChoiceWindow* Instance();

    // Fills the sheet as ChooseIcon does before showing it.
    void PrepareForUse(const std::shared_ptr<Icon>& current, const QColor& trailColor, int trailWidth);

    // The heading of the vehicle in the airplane, car, van and ship pictures
    // and in all colour variants (they face up): the stored value, a few
    // units in the last place above pi/2.
    static constexpr double kFacingUpAngle = 1.5707963267948992;

    // Trail colour and width of the trail-direction line in the current icon.
    QColor mTrailColor = Qt::black;
    int mTrailWidth = 0;
    // The colour variants: row 0 the airplane, row 1 the car; columns the colours.
    std::array<std::array<std::shared_ptr<Icon>, 7>, 2> mIconSet;

    // The icon the "Current Icon" picker shows (nullptr for none).
    std::shared_ptr<Icon> CurrentIcon() const { return mCurrentIcon; }
    // The result of the last OK.
    int CurrentVariantIndex() const { return mCurrentVariantIndex; }

    // Makes variant picker index's icon, at the slider's size, the current icon.
    void IconVariantChanged(int index);
    // Asks for a picture file and makes it the current icon's image (mask).
    virtual void LoadImageButtonAction();
    virtual void LoadMaskButtonAction();

    // Controls, reached by name.
    QCheckBox* UseIconCheckbox() const { return mUseIconCheckbox; }
    IconPickerControl* CustomIconPicker() const { return mCustomIconPicker; }
    QWidget* IconPickPanel() const { return mIconPickPanel; }
    QListWidget* IconSetList() const { return mIconSetList; }
    QStackedWidget* IconViewPanel() const { return mIconViewPanel; }
    IconPickerControl* StockIcons(int index) const { return mStockIcons.at(index); }
    AdvancedSlider* IconSizeSlider() const { return mIconSizeSlider; }
    IconPickerControl* IconVariantControl(int index) const { return mIconVariantControl.at(index); }
    QPushButton* LoadImageButton() const { return mLoadImageButton; }
    QPushButton* SetTrailButton() const { return mSetTrailButton; }
    ActionCancelButtons* OKCancelButtons() const { return mOKCancelButtons; }

    // What the three-button warnings of the "Custom" tab return.
    enum class WarningChoice { Load, Cancel, ChooseAgain };

    // Escape and the close box act as Cancel.
    void reject() override;

private:
    IconChoiceWindow();

    void CreateControls();
    void Event_Open();

    void UseIconCheckbox_Action();
    void CustomIconPicker_GetColor(QColor* color);
    void CustomIconPicker_GetWidth(int* width);
    void CustomIconPicker_Open();
    void IconPickTabs_Change(int index);
    void IconSetList_Change();
    void StockIcons_Action(int index);
    void StockIcons_Open(int index);
    void IconSizeSlider_ValueChanged();
    void IconVariantControl_MouseDown(int index, bool* takeAway);
    void LoadImageButton_Action();
    void SetTrailButton_Action();
    void OKCancelButtons_CancelButtonPressed();
    void OKCancelButtons_ActionButtonPressed();

    // Reads a picture file the user picks; nullptr when nothing was read.
    PicturePtr LoadPicture(const QString& which);
    // The current icon changes only here; the picker takes its trail angle.
    void SetCurrentIcon(std::shared_ptr<Icon> icon);
    // Shows the current icon's (possibly replaced) picture, keeping the angle.
    void RefreshCurrentIcon();

    QCheckBox* mUseIconCheckbox = nullptr;
    // The line that runs on from the Use Icon box across the window.
    QFrame* mUseIconRule = nullptr;
    IconPickerControl* mCustomIconPicker = nullptr;
    QLabel* mCurrentIconCaption = nullptr;
    QWidget* mIconPickPanel = nullptr;
    QTabBar* mIconPickTabs = nullptr;
    QStackedWidget* mIconPickPages = nullptr;
    QListWidget* mIconSetList = nullptr;
    QStackedWidget* mIconViewPanel = nullptr;
    std::array<IconPickerControl*, 5> mStockIcons {};
    AdvancedSlider* mIconSizeSlider = nullptr;
    std::array<IconPickerControl*, 7> mIconVariantControl {};
    QPushButton* mLoadImageButton = nullptr;
    QPushButton* mSetTrailButton = nullptr;
    ActionCancelButtons* mOKCancelButtons = nullptr;

    // The icon objects the pickers show (the pickers hold only pictures).
    std::shared_ptr<Icon> mCurrentIcon;
    std::array<std::shared_ptr<Icon>, 5> mStockIconObjects;
    std::array<std::shared_ptr<Icon>, 7> mVariantIcons;

    std::shared_ptr<Icon> mIcon;
    int mCurrentVariantIndex = 0;
};

} // namespace vy
