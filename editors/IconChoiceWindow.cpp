/*
 * Runs the icon chooser: one sheet per run, built on first use by Instance and reused after that,
 * which ChooseIcon shows window-modal over the asking window and which returns the chosen icon or
 * nothing. PrepareForUse loads a copy of the caller's icon, so every edit works on the sheet's own
 * object and Cancel leaves the caller's icon untouched. Each pick ends in SetCurrentIcon or
 * RefreshCurrentIcon, which keep mCurrentIcon and the large picker in step; a pick is a classic
 * icon, a size-scaled variant, or a loaded image or mask. OK copies mCurrentIcon into mIcon with
 * the angle shown in the picker, and ChooseIcon returns that.
 */
#include "editors/IconChoiceWindow.h"

#include "controls/ActionCancelButtons.h"
#include "controls/AdvancedSlider.h"
#include "controls/IconPickerControl.h"
#include "controls/MessageBoxText.h"
#include "model/Icon.h"
#include "persistence/FolderItemExtensions.h"
#include "stock/StockPictures.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QFrame>
#include <QImageReader>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabBar>

#include <algorithm>

namespace vy {

namespace {

// The dialog's fixed size; every window-pixel coordinate given to Place below lies inside it.
constexpr int kSheetWidth = 634;
constexpr int kSheetHeight = 312;
// The tab panel; controls on its tabs are placed in window pixels less its origin.
const QRect kIconPickPanel(162, 51, 411, 203);
// The page panel on the "Stock" tab, likewise.
const QRect kIconViewPanel(314, 91, 247, 150);
// Pictures wider or taller than this bring up the size warning in LoadImageButtonAction; the
// warning's text names 128x128 itself, so the two change together.
constexpr int kLargestRecommendedIcon = 128;

// Names the list's third row and is also what IconSetList_Change compares the current row's text
// with (case-insensitively), so both uses must stay the same string.
const QString kClassicIconsRow = QStringLiteral("Classic Icons");
// The trail button's caption swaps between this and kHideTrail as the picker's mShowTrailAngle
// flips.
const QString kShowTrail = QStringLiteral("Show Trail Position");
const QString kHideTrail = QStringLiteral("Hide Trail Position");

// One classic icon: accessors for its picture and mask, called once by StockIcons_Open, and the
// angle its trail starts at.
struct ClassicIcon
{
    PicturePtr (*image)();
    PicturePtr (*mask)();
    double trailAngle;
};

// The train faces right; the others face up.
const std::array<ClassicIcon, 5> kClassicIcons = { {
    { JetPlaneImage, JetPlaneMask, IconChoiceWindow::kFacingUpAngle },
    { VanImage, VanMask, IconChoiceWindow::kFacingUpAngle },
    { CarImage, CarMask, IconChoiceWindow::kFacingUpAngle },
    { CruiseShipImage, CruiseShipMask, IconChoiceWindow::kFacingUpAngle },
    { TrainImage, TrainMask, 0.0 },
} };

using Accessor = PicturePtr (*)();
// Row order must match the list's first two rows (Airplane, then Car), since IconSetList_Change
// indexes mIconSet by the list's current row; each row's seven pictures share the mask at the same
// index in kVariantMasks.
const std::array<std::array<Accessor, 7>, 2> kVariantPictures = { {
    { JetRedWhite, JetRedBlue, JetGreenWhite, JetGreenBlue, JetBlueSilver, JetBlueRed, JetBlueGreen },
    { CarRed, CarWhite, CarTan, CarSilver, CarGreen, CarBlue, CarBlack },
} };
const std::array<Accessor, 2> kVariantMasks = { JetMask, CarMaskNew };

// The "Image File" type: every picture format this system can read.
QString ImageFileFilter()
{
    // For example, formats png and jpg give "Image File (*.png *.jpg)".
    QStringList patterns;
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    return QStringLiteral("Image File (%1)").arg(patterns.join(QLatin1Char(' ')));
}

// Returns the path of one existing file, or an empty string when the dialog is dismissed;
// LoadPicture takes an empty path as no choice.
QString ChooseWithDialog(QWidget* parent, const QString& prompt)
{
    QFileDialog dialog(parent, prompt);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Load"));
    dialog.setNameFilter(ImageFileFilter());
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    // value(0) yields an empty string should the list be empty, never an out-of-range access.
    return dialog.selectedFiles().value(0);
}

// A warning with "Load" (default), "Cancel" and "Choose Again".
IconChoiceWindow::WarningChoice Warn(QWidget* parent, const QString& message, const QString& explanation)
{
    QMessageBox box(parent);
    box.setIcon(QMessageBox::Warning);
    box.setText(message);
    box.setInformativeText(explanation);
    MessageBoxText::ShowAsGiven(box);
    QPushButton* load = box.addButton(QStringLiteral("Load"), QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    QPushButton* again = box.addButton(QStringLiteral("Choose Again"), QMessageBox::ActionRole);
    box.setDefaultButton(load);
    box.setEscapeButton(cancel);
    box.exec();
    // The clicked button is compared by pointer; any end other than Load or Choose Again, Escape
    // included, counts as Cancel.
    if (box.clickedButton() == load)
        return IconChoiceWindow::WarningChoice::Load;
    if (box.clickedButton() == again)
        return IconChoiceWindow::WarningChoice::ChooseAgain;
    return IconChoiceWindow::WarningChoice::Cancel;
}

// An exact, independent copy: picture and mask pixel for pixel, and the
// angle. The sheet edits only such copies, so Cancel leaves the caller's
// icon as it was.
std::shared_ptr<Icon> CopyOfIcon(const Icon& icon)
{
    // Should cloning yield no picture, control falls through and the copy is built like one
    // without a picture.
    if (const PicturePtr image = icon.GetImage()) {
        if (PicturePtr copy = image->Clone())
            return std::make_shared<Icon>(copy, icon.mTrailAngle);
    }
    // No picture: keep a mask that waits for one.
    auto copy = std::make_shared<Icon>(nullptr, nullptr, icon.mTrailAngle);
    copy->SetMask(icon.GetMask());
    return copy;
}

// Two points smaller than the widget's font but never below 8 points; a pixel-sized font becomes
// two pixels smaller, never below 10. For example, 13 pt gives 11 pt and 9 pt gives 8 pt.
QFont SmallSystemFont(const QWidget* widget)
{
    QFont font = widget->font();
    if (font.pointSizeF() > 0)
        font.setPointSizeF(std::max(8.0, font.pointSizeF() - 2.0));
    else if (font.pixelSize() > 0)
        font.setPixelSize(std::max(10, font.pixelSize() - 2));
    return font;
}

QLabel* MakeText(QWidget* parent, const QString& text, Qt::Alignment alignment, bool small)
{
    auto* label = new QLabel(text, parent);
    // Text is always centred vertically, whatever horizontal alignment the caller passes.
    label->setAlignment(alignment | Qt::AlignVCenter);
    if (small)
        label->setFont(SmallSystemFont(parent));
    return label;
}

// Places a control given in window pixels into a container whose window origin is given.
void Place(QWidget* widget, QPoint origin, int left, int top, int width, int height)
{
    // For example, the list at window (176, 101) inside the panel whose origin is (162, 51) lands
    // at (14, 50) in the panel.
    widget->setGeometry(left - origin.x(), top - origin.y(), width, height);
}

} // namespace

// Made without a parent; ChooseIcon lends it one only while it is shown.
IconChoiceWindow::IconChoiceWindow()
    : QDialog(nullptr)
{
    setObjectName(QStringLiteral("IconChoiceWindow"));
    setWindowTitle(QStringLiteral("Choose Icon"));
    setFixedSize(kSheetWidth, kSheetHeight);
    setSizeGripEnabled(false);
    CreateControls();
    // Must follow CreateControls: it fills the slider, the list and the variants those controls
    // hold.
    Event_Open();
    // The sheet lives for the whole run; it goes when the program ends.
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &QObject::deleteLater);
}

// The QPointer goes null once the sheet is deleted at quit, so a later call builds a fresh sheet
// instead of using a dangling one.
IconChoiceWindow* IconChoiceWindow::Instance()
{
    static QPointer<IconChoiceWindow> sheet;
    if (!sheet)
        sheet = new IconChoiceWindow();
    return sheet;
}

void IconChoiceWindow::CreateControls()
{
    // A zero origin, so controls placed directly on the window keep their window coordinates.
    const QPoint window(0, 0);

    mUseIconCheckbox = new QCheckBox(QStringLiteral("Use Icon"), this);
    Place(mUseIconCheckbox, window, 23, 28, 83, 20);
    mUseIconCheckbox->setChecked(true);

    mUseIconRule = new QFrame(this);
    mUseIconRule->setFrameShape(QFrame::HLine);
    mUseIconRule->setFrameShadow(QFrame::Sunken);
    Place(mUseIconRule, window, 112, 40, 502, 1);

    mCustomIconPicker = new IconPickerControl(this);
    Place(mCustomIconPicker, window, 20, 101, 130, 130);
    mCustomIconPicker->setFocusPolicy(Qt::NoFocus);

    mCurrentIconCaption = MakeText(this, QStringLiteral("Current Icon"), Qt::AlignHCenter, false);
    Place(mCurrentIconCaption, window, 22, 243, 128, 20);

    // The tab panel: a tab bar over a framed area, and one page per tab that
    // covers the panel so its controls keep their window positions.
    mIconPickPanel = new QWidget(this);
    mIconPickPanel->setObjectName(QStringLiteral("IconPickPanel"));
    mIconPickPanel->setGeometry(kIconPickPanel);
    auto* panelFrame = new QFrame(mIconPickPanel);
    panelFrame->setFrameShape(QFrame::StyledPanel);
    mIconPickTabs = new QTabBar(mIconPickPanel);
    mIconPickTabs->addTab(QStringLiteral("Stock"));
    mIconPickTabs->addTab(QStringLiteral("Custom"));
    mIconPickTabs->setDrawBase(false);
    mIconPickTabs->setExpanding(false);
    const QSize tabs = mIconPickTabs->sizeHint();
    // Centres the tab bar over the panel; the frame starts half a tab height down so that the tabs
    // sit across its top edge.
    mIconPickTabs->setGeometry((kIconPickPanel.width() - tabs.width()) / 2, 0, tabs.width(), tabs.height());
    panelFrame->setGeometry(0, tabs.height() / 2, kIconPickPanel.width(), kIconPickPanel.height() - tabs.height() / 2);
    mIconPickPages = new QStackedWidget(mIconPickPanel);
    // The pages cover the whole panel and share its origin, so their children are placed with the
    // panel's origin, as kIconPickPanel's comment says.
    mIconPickPages->setGeometry(0, 0, kIconPickPanel.width(), kIconPickPanel.height());
    auto* stockPage = new QWidget;
    auto* customPage = new QWidget;
    mIconPickPages->addWidget(stockPage);
    mIconPickPages->addWidget(customPage);
    // The pages were made after the tab bar and would cover it, taking its clicks; lowering the
    // frame and raising the tabs puts the tabs on top.
    panelFrame->lower();
    mIconPickTabs->raise();
    const QPoint panel = kIconPickPanel.topLeft();

    mIconSetList = new QListWidget(stockPage);
    Place(mIconSetList, panel, 176, 101, 130, 130);
    mIconSetList->setSelectionMode(QAbstractItemView::SingleSelection);
    mIconSetList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mIconSetList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    mIconViewPanel = new QStackedWidget(stockPage);
    Place(mIconViewPanel, panel, kIconViewPanel.left(), kIconViewPanel.top(), kIconViewPanel.width(),
        kIconViewPanel.height());
    auto* classicPage = new QWidget;
    auto* variantPage = new QWidget;
    mIconViewPanel->addWidget(classicPage);
    mIconViewPanel->addWidget(variantPage);
    mIconViewPanel->addWidget(new QWidget);
    const QPoint view = kIconViewPanel.topLeft();

    // Window positions of the five classic icons; the fifth, the train, is the only wide one (90
    // pixels).
    const std::array<QPoint, 5> stockAt = { { { 351, 116 }, { 400, 116 }, { 449, 116 }, { 498, 116 }, { 393, 176 } } };
    for (int i = 0; i < 5; ++i) {
        mStockIcons[i] = new IconPickerControl(classicPage);
        Place(mStockIcons[i], view, stockAt[i].x(), stockAt[i].y(), i == 4 ? 90 : 34, 34);
    }
    struct Caption
    {
        const char* text;
        int left, top, width;
    };
    const Caption captions[] = { { "Airplane", 342, 150, 50 }, { "Van", 391, 150, 50 }, { "Car", 450, 150, 30 },
        { "Ship", 499, 150, 30 }, { "Train", 410, 210, 50 } };
    for (const Caption& c : captions)
        Place(MakeText(classicPage, QString::fromLatin1(c.text), Qt::AlignHCenter, true), view, c.left, c.top, c.width,
            20);

    Place(MakeText(variantPage, QStringLiteral("Size:"), Qt::AlignLeft, false), view, 324, 101, 100, 20);
    mIconSizeSlider = new AdvancedSlider(variantPage);
    Place(mIconSizeSlider, view, 324, 119, 236, 50);
    // The variant size range in pixels; IconVariantChanged clones a variant at the slider's value
    // in both width and height.
    mIconSizeSlider->mMinimum = 32;
    mIconSizeSlider->mMaximum = 128;
    mIconSizeSlider->mTickCount = 10;
    Place(MakeText(variantPage, QStringLiteral("Variants:"), Qt::AlignLeft, false), view, 324, 181, 100, 20);
    for (int i = 0; i < 7; ++i) {
        mIconVariantControl[i] = new IconPickerControl(variantPage);
        // Variants sit 35 pixels apart, starting at 324.
        Place(mIconVariantControl[i], view, 324 + 35 * i, 205, 24, 24);
        mIconVariantControl[i]->setFocusPolicy(Qt::NoFocus);
    }

    mLoadImageButton = new QPushButton(QStringLiteral("Load Image"), customPage);
    Place(mLoadImageButton, panel, 181, 136, 145, 20);
    mLoadImageButton->setAutoDefault(false);
    auto* pngHint = MakeText(customPage, QStringLiteral("For best results use .png files"), Qt::AlignLeft, true);
    pngHint->setWordWrap(true);
    Place(pngHint, panel, 338, 139, 223, 16);
    mSetTrailButton = new QPushButton(kShowTrail, customPage);
    Place(mSetTrailButton, panel, 181, 188, 145, 20);
    mSetTrailButton->setAutoDefault(false);
    Place(MakeText(customPage, QStringLiteral("Indicate where the trail should originate."), Qt::AlignLeft, true),
        panel, 338, 191, 229, 16);

    mOKCancelButtons = new ActionCancelButtons(this);
    Place(mOKCancelButtons, window, 333, 268, 300, 40);

    connect(mUseIconCheckbox, &QCheckBox::toggled, this, &IconChoiceWindow::UseIconCheckbox_Action);
    connect(mCustomIconPicker, &IconPickerControl::GetColor, this, &IconChoiceWindow::CustomIconPicker_GetColor);
    connect(mCustomIconPicker, &IconPickerControl::GetWidth, this, &IconChoiceWindow::CustomIconPicker_GetWidth);
    connect(mIconPickTabs, &QTabBar::currentChanged, this, &IconChoiceWindow::IconPickTabs_Change);
    connect(mIconSetList, &QListWidget::currentRowChanged, this, &IconChoiceWindow::IconSetList_Change);
    // The user may not clear the selection (a Ctrl-click would): the current row stays selected.
    connect(mIconSetList, &QListWidget::itemSelectionChanged, this, [this] {
        // The current item is reselected only when a current item exists, so an empty list is left
        // alone.
        if (mIconSetList->selectedItems().isEmpty() && mIconSetList->currentItem())
            mIconSetList->currentItem()->setSelected(true);
    });
    for (int i = 0; i < 5; ++i)
        connect(mStockIcons[i], &IconPickerControl::Action, this, [this, i] { StockIcons_Action(i); });
    connect(mIconSizeSlider, &AdvancedSlider::ValueChanged, this, &IconChoiceWindow::IconSizeSlider_ValueChanged);
    for (int i = 0; i < 7; ++i)
        connect(mIconVariantControl[i], &IconPickerControl::MouseDown, this,
            [this, i](int, int, bool* takeAway) { IconVariantControl_MouseDown(i, takeAway); });
    connect(mLoadImageButton, &QPushButton::clicked, this, &IconChoiceWindow::LoadImageButton_Action);
    connect(mSetTrailButton, &QPushButton::clicked, this, &IconChoiceWindow::SetTrailButton_Action);
    connect(mOKCancelButtons, &ActionCancelButtons::ActionButtonPressed, this,
        &IconChoiceWindow::OKCancelButtons_ActionButtonPressed);
    connect(mOKCancelButtons, &ActionCancelButtons::CancelButtonPressed, this,
        &IconChoiceWindow::OKCancelButtons_CancelButtonPressed);

    // The controls' own set-up, before the window's.
    CustomIconPicker_Open();
    for (int i = 0; i < 5; ++i)
        StockIcons_Open(i);
}

// Runs once, from the constructor; later uses only go through PrepareForUse.
void IconChoiceWindow::Event_Open()
{
    // The fourteen variants are built once, the airplane row first.
    for (int row = 0; row < 2; ++row) {
        // Each row's seven icons share the one mask object made here.
        const PicturePtr mask = kVariantMasks[row]();
        for (int column = 0; column < 7; ++column)
            mIconSet[row][column] = std::make_shared<Icon>(kVariantPictures[row][column](), mask, kFacingUpAngle);
    }
    // Set before the list row is chosen, so the first variant made current below is cloned at 64
    // by 64.
    mIconSizeSlider->SetValue(64);
    mIconSetList->addItems({ QStringLiteral("Airplane"), QStringLiteral("Car"), kClassicIconsRow });
    // Shows the airplane variants and makes the first of them the current icon.
    mIconSetList->setCurrentRow(0);
}

// Returns nothing when the sheet is already up or the user cancels; on OK the result holds mIcon,
// which is null when Use Icon was off, meaning no icon.
std::optional<std::shared_ptr<Icon>> IconChoiceWindow::ChooseIcon(
    QWidget* parent, const std::shared_ptr<Icon>& current, const QColor& trailColor, int trailWidth)
{
    IconChoiceWindow* sheet = Instance();
    // Another project window may ask while the sheet is up over the first.
    if (sheet->isVisible()) {
        QApplication::beep();
        return std::nullopt;
    }
    sheet->PrepareForUse(current, trailColor, trailWidth);

    // A sheet of the project window while it is shown; afterwards it belongs
    // to no window, so closing that window never takes the sheet with it.
    const Qt::WindowFlags flags = sheet->windowFlags();
    sheet->setParent(parent ? parent->window() : nullptr, flags);
    sheet->setWindowModality(Qt::WindowModal);
    const int result = sheet->exec();
    sheet->setParent(nullptr, flags);

    if (result != QDialog::Accepted)
        return std::nullopt;
    // The returned icon is also held in mIcon and mCurrentIcon; PrepareForUse replaces
    // mCurrentIcon before the next use, so later edits in the sheet touch a different object.
    return sheet->mIcon;
}

void IconChoiceWindow::PrepareForUse(const std::shared_ptr<Icon>& current, const QColor& trailColor, int trailWidth)
{
    mTrailColor = trailColor;
    mTrailWidth = trailWidth;
    {
        // Blocked because toggled fires only on a change; the handler is called once below in
        // every case, so the enabled state and the clearing always follow the box.
        const QSignalBlocker quiet(mUseIconCheckbox);
        mUseIconCheckbox->setChecked(current != nullptr);
    }
    UseIconCheckbox_Action();
    // A copy, so nothing done in the sheet reaches the caller's icon before OK.
    if (current)
        SetCurrentIcon(CopyOfIcon(*current));
}

// A null icon clears the picker and resets its angle to 0.
void IconChoiceWindow::SetCurrentIcon(std::shared_ptr<Icon> icon)
{
    mCurrentIcon = std::move(icon);
    const double angle = mCurrentIcon ? mCurrentIcon->mTrailAngle : 0.0;
    mCustomIconPicker->SetIcon(mCurrentIcon ? mCurrentIcon->GetImage() : nullptr, angle);
    // Also an icon still waiting for its picture brings its angle.
    mCustomIconPicker->mTrailAngle = angle;
}

// Keeps the picker's angle, which the user may have dragged, instead of taking the icon's; used
// after an image or mask is loaded into the current icon.
void IconChoiceWindow::RefreshCurrentIcon()
{
    const double angle = mCustomIconPicker->mTrailAngle;
    mCustomIconPicker->SetIcon(mCurrentIcon ? mCurrentIcon->GetImage() : nullptr, angle);
    mCustomIconPicker->mTrailAngle = angle;
    // Repaint, not update, so the new picture shows at once, before any following dialog.
    mCustomIconPicker->repaint();
}

// Turning Use Icon back on restores nothing: the current icon stays null until something is
// picked.
void IconChoiceWindow::UseIconCheckbox_Action()
{
    const bool on = mUseIconCheckbox->isChecked();
    mIconPickPanel->setEnabled(on);
    mCustomIconPicker->setEnabled(on);
    if (!on)
        SetCurrentIcon(nullptr);
}

// The picker asks through an out-parameter for the trail colour that ChooseIcon's caller gave.
void IconChoiceWindow::CustomIconPicker_GetColor(QColor* color)
{
    *color = mTrailColor;
}

void IconChoiceWindow::CustomIconPicker_GetWidth(int* width)
{
    *width = mTrailWidth;
}

void IconChoiceWindow::CustomIconPicker_Open()
{
    mCustomIconPicker->mTrailAngle = kFacingUpAngle;
}

void IconChoiceWindow::IconPickTabs_Change(int index)
{
    mIconPickPages->setCurrentIndex(index);
}

void IconChoiceWindow::IconSetList_Change()
{
    // For example, row 2 (the classic row) shows page 0, and row 1 shows page 1 with the car
    // variants.
    const int row = mIconSetList->currentRow();
    const QListWidgetItem* item = mIconSetList->currentItem();
    const QString text = item ? item->text() : QString();
    if (text.compare(kClassicIconsRow, Qt::CaseInsensitive) == 0) {
        mIconViewPanel->setCurrentIndex(0);
        return;
    }
    // Guards the index into mIconSet, which has only the two variant rows.
    if (row < 0 || text.isEmpty() || row >= int(mIconSet.size()))
        return;
    mIconViewPanel->setCurrentIndex(1);
    for (int i = 0; i < 7; ++i) {
        mVariantIcons[i] = mIconSet[row][i];
        mIconVariantControl[i]->SetIcon(mVariantIcons[i] ? mVariantIcons[i]->GetImage() : nullptr,
            mVariantIcons[i] ? mVariantIcons[i]->mTrailAngle : 0.0);
    }
    // As a press on the first variant: its handler takes the press, so no Action follows.
    mIconVariantControl[0]->SimulateClick();
}

void IconChoiceWindow::StockIcons_Open(int index)
{
    // Builds each classic icon once, at start-up; StockIcons_Action hands out clones of it.
    if (index < 0 || index >= int(kClassicIcons.size()))
        return;
    const ClassicIcon& c = kClassicIcons[index];
    mStockIconObjects[index] = std::make_shared<Icon>(c.image(), c.mask(), c.trailAngle);
    mStockIcons[index]->SetIcon(mStockIconObjects[index]->GetImage(), c.trailAngle);
}

void IconChoiceWindow::StockIcons_Action(int index)
{
    // A copy at the picture's own size; the classic icon never leaves the sheet.
    const std::shared_ptr<Icon>& icon = mStockIconObjects[index];
    SetCurrentIcon(icon ? icon->Clone() : nullptr);
}

// Re-clones the last chosen variant at the new size; this replaces the current icon even when it
// came from a classic icon or a loaded file.
void IconChoiceWindow::IconSizeSlider_ValueChanged()
{
    IconVariantChanged(mCurrentVariantIndex);
}

void IconChoiceWindow::IconVariantControl_MouseDown(int index, bool* takeAway)
{
    IconVariantChanged(index);
    *takeAway = true;
}

// For example, with the slider at 96 the variant becomes a 96 by 96 clone; the index is recorded
// only for a variant that exists, so the slider keeps following the last valid one.
void IconChoiceWindow::IconVariantChanged(int index)
{
    if (index < 0 || index >= int(mVariantIcons.size()) || !mVariantIcons[index])
        return;
    const int size = mIconSizeSlider->Value();
    SetCurrentIcon(mVariantIcons[index]->Clone(size, size));
    mCurrentVariantIndex = index;
}

void IconChoiceWindow::OKCancelButtons_ActionButtonPressed()
{
    // mIcon shares the object with mCurrentIcon, so the angle is written into that one icon.
    mIcon = mCurrentIcon;
    // The direction shown in the picker, dragged or not, is the icon's.
    if (mIcon)
        mIcon->mTrailAngle = mCustomIconPicker->mTrailAngle;
    QDialog::accept();
}

void IconChoiceWindow::OKCancelButtons_CancelButtonPressed()
{
    QDialog::reject();
}

// Escape and the window's close button come here, so every way out of the sheet that is not OK
// goes through the Cancel handler.
void IconChoiceWindow::reject()
{
    OKCancelButtons_CancelButtonPressed();
}

void IconChoiceWindow::LoadImageButton_Action()
{
    // Alt (the Option key) held with the click loads a mask instead.
    if (QApplication::keyboardModifiers() & Qt::AltModifier)
        LoadMaskButtonAction();
    else
        LoadImageButtonAction();
}

void IconChoiceWindow::SetTrailButton_Action()
{
    // Only toggles whether the picker shows the trail direction; the angle itself changes when the
    // user drags in the picker.
    mCustomIconPicker->mShowTrailAngle = !mCustomIconPicker->mShowTrailAngle;
    mSetTrailButton->setText(mCustomIconPicker->mShowTrailAngle ? kHideTrail : kShowTrail);
    mCustomIconPicker->repaint();
}

// Returns null when no file is chosen or the file cannot be read, without a message; for example,
// "image" as which gives "Select a picture file to load as the icon's image."
PicturePtr IconChoiceWindow::LoadPicture(const QString& which)
{
    QString prompt = QStringLiteral("Select a picture file to load as the icon's %.");
    prompt.replace(QLatin1Char('%'), which);
    const QString path = ChooseWithDialog(this, prompt);
    if (path.isEmpty())
        return nullptr;

    QImageReader reader(path);
    const QImage image = reader.read();
    if (image.isNull())
        return nullptr;
    // A PNG file's alpha channel becomes the picture's mask.
    const bool png = FolderItemExtensions::GetExtension(path).compare(QLatin1String(".png"), Qt::CaseInsensitive) == 0;
    // Other formats are read without a mask from an alpha channel.
    return png ? Picture::FromImageWithAlpha(image) : Picture::FromImage(image);
}

// Choose Again calls this method again, opening a fresh file dialog; each round is a new call that
// returns when it is done.
void IconChoiceWindow::LoadImageButtonAction()
{
    const PicturePtr picture = LoadPicture(QStringLiteral("image"));
    if (!picture)
        return;
    if (picture->Width() > kLargestRecommendedIcon || picture->Height() > kLargestRecommendedIcon) {
        switch (Warn(this,
            QStringLiteral("The image you have chosen for your icon is larger than recommended.  Are you sure "
                           "want to load it?"),
            QStringLiteral("Effects with icons larger than 128x128 can take a long time to render."))) {
        case WarningChoice::Cancel:
            return;
        case WarningChoice::ChooseAgain:
            LoadImageButtonAction();
            return;
        case WarningChoice::Load:
            break;
        }
    }
    // A picture without a mask replaces only the image of the current icon and keeps its mask; if
    // there is no current icon, an empty one with the picker's angle is made first.
    if (picture->HasMask()) {
        // The picture with its own mask becomes a new icon as it is.
        SetCurrentIcon(std::make_shared<Icon>(picture, mCustomIconPicker->mTrailAngle));
    } else {
        if (!mCurrentIcon)
            SetCurrentIcon(std::make_shared<Icon>(nullptr, nullptr, mCustomIconPicker->mTrailAngle));
        mCurrentIcon->SetImage(picture);
    }
    RefreshCurrentIcon();
}

// The size check runs only when the current icon already has an image; a mask loaded before any
// image is kept and waits for one.
void IconChoiceWindow::LoadMaskButtonAction()
{
    const PicturePtr mask = LoadPicture(QStringLiteral("mask"));
    if (!mask)
        return;
    const PicturePtr image = mCurrentIcon ? mCurrentIcon->GetImage() : nullptr;
    if (image && (mask->Width() != image->Width() || mask->Height() != image->Height())) {
        switch (Warn(this,
            QStringLiteral("The mask you have chosen for your icon is not the same size as the image.  Are you "
                           "sure you want to load it?"),
            QStringLiteral("Icons that have mask of a different size than their image may have an odd appearance."))) {
        case WarningChoice::Cancel:
            return;
        case WarningChoice::ChooseAgain:
            LoadMaskButtonAction();
            return;
        case WarningChoice::Load:
            break;
        }
    }
    // As with an image, a mask with no current icon first gets an empty icon that carries the
    // picker's angle.
    if (!mCurrentIcon)
        SetCurrentIcon(std::make_shared<Icon>(nullptr, nullptr, mCustomIconPicker->mTrailAngle));
    mCurrentIcon->SetMask(mask);
    RefreshCurrentIcon();
}

} // namespace vy
