/*
 * Tests for the icon choice sheet, one shared instance that ChooseIcon shows and keeps up until
 * OK, Cancel or Escape closes it. ChooseWith queues the test's steps with a zero-delay timer, so
 * they run while ChooseIcon is still waiting and the sheet is visible. Other tests skip ChooseIcon
 * and call PrepareForUse and the load actions directly. Those actions open real file dialogs and
 * warnings, which a FakeDialogs object answers from queues while recording what was asked.
 * Pictures are written to temporary directories, and Snapshot records an icon's picture object,
 * pixels and angle so later comparisons can tell whether the trip's icon was touched.
 */
#include "editors/IconChoiceWindow.h"

#include "controls/ActionCancelButtons.h"
#include "controls/AdvancedSlider.h"
#include "controls/IconPickerControl.h"
#include "model/Icon.h"
#include "stock/StockPictures.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace vy;

namespace {

using Choice = IconChoiceWindow::WarningChoice;

// Answers the open-file dialog from a queue of paths ("" = cancelled) and the
// warnings from a queue of choices, on the real dialogs once they are shown,
// recording what was asked; answers nothing once it is gone.
class FakeDialogs
{
public:
    // Paths for successive file dialogs, taken from the front; an empty string, or an empty queue,
    // cancels the dialog.
    QStringList mPaths;
    // Title of every file dialog seen, cancelled ones included, so its size counts how often a
    // file was asked for.
    QStringList mPrompts;
    // Answers for successive warnings; once the queue is empty every warning is answered Cancel.
    QList<Choice> mChoices;
    // Main text and informative text of each warning, in the order the warnings appeared.
    QStringList mMessages;
    QStringList mExplanations;

    // Timeouts are delivered only while events are processed, so a dialog is answered while the
    // code under test waits on it, never before it opens.
    FakeDialogs()
    {
        QObject::connect(&mTimer, &QTimer::timeout, [this] { AnswerShownDialog(); });
        mTimer.start(5);
    }

private:
    void AnswerShownDialog()
    {
        // The sheet itself can be the active modal widget; it is neither a file dialog nor a
        // message box, so it falls through both branches untouched.
        QWidget* shown = QApplication::activeModalWidget();
        // A dialog that exists but is not yet shown is left for a later tick.
        if (!shown || !shown->isVisible())
            return;
        if (auto* files = qobject_cast<QFileDialog*>(shown)) {
            // The title is recorded before the path is taken, so a dialog answered with an empty
            // path still counts as a prompt.
            mPrompts << files->windowTitle();
            const QString path = mPaths.isEmpty() ? QString() : mPaths.takeFirst();
            if (path.isEmpty()) {
                files->reject();
                return;
            }
            // The path is typed into the dialog's line edit named fileNameEdit, as a user would.
            auto* name = files->findChild<QLineEdit*>("fileNameEdit");
            // On failure this returns from the handler, leaving the dialog open and its path
            // already taken from the queue.
            ASSERT_TRUE(name);
            name->setText(path);
            // Return accepts the typed path and closes the dialog.
            QTest::keyClick(name, Qt::Key_Return);
        } else if (auto* box = qobject_cast<QMessageBox*>(shown)) {
            mMessages << box->text();
            mExplanations << box->informativeText();
            const Choice choice = mChoices.isEmpty() ? Choice::Cancel : mChoices.takeFirst();
            // Buttons are found by exact caption, so a renamed button makes this click nothing and
            // the warning stays up.
            const QString caption = choice == Choice::Load ? QStringLiteral("Load")
                : choice == Choice::ChooseAgain            ? QStringLiteral("Choose Again")
                                                           : QStringLiteral("Cancel");
            // If no button has the caption, the box stays open and its text is recorded again on
            // the next tick.
            for (QAbstractButton* button : box->buttons())
                if (button->text() == caption)
                    button->click();
        }
    }

    // Owned timer: destroying the FakeDialogs stops the polling, which is why each case creates
    // its own.
    QTimer mTimer;
};

// Exact warning texts; the tests compare them character for character.
const QString kImageSizeWarning = QStringLiteral(
    "The image you have chosen for your icon is larger than recommended.  Are you sure want to load it?");
const QString kMaskSizeWarning = QStringLiteral(
    "The mask you have chosen for your icon is not the same size as the image.  Are you sure you want to load it?");

// A picture file: with alpha (left half opaque red, right half transparent)
// or opaque blue.
QString WritePicture(const QTemporaryDir& dir, const QString& name, int width, int height, bool alpha)
{
    // Format_ARGB32 keeps an alpha channel, while Format_RGB32 pictures are fully opaque.
    QImage image(width, height, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    image.fill(alpha ? QColor(0, 0, 0, 0) : QColor(Qt::blue));
    if (alpha) {
        QPainter g(&image);
        // Only the left half is painted, e.g. for width 50 columns 0 to 24 are opaque red and 25
        // to 49 stay transparent.
        g.fillRect(0, 0, width / 2, height, Qt::red);
    }
    const QString path = dir.filePath(name);
    // A name with a suffix lets QImage pick the format from it (e.g. "b.bmp" is BMP); a name
    // without one is written as PNG explicitly.
    const QByteArray format = name.contains('.') ? QByteArray() : QByteArray("PNG");
    // EXPECT rather than ASSERT, because an ASSERT cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(image.save(path, format.isEmpty() ? nullptr : format.constData()));
    return path;
}

// A trip's icon of its own: a 40 x 30 picture, half of it masked away.
std::shared_ptr<Icon> MakeTripIcon(double angle)
{
    PicturePtr picture = Picture::Create(40, 30, Qt::green);
    QImage& mask = picture->Mask();
    // Mask columns 0 to 19 stay 0 and columns 20 to 39 are set to 255 below.
    mask.fill(0);
    for (int y = 0; y < 30; ++y)
        for (int x = 20; x < 40; ++x)
            mask.setPixel(x, y, 255);
    return std::make_shared<Icon>(picture, angle);
}

// An icon's state: the Picture object's address, to catch replacement, and deep copies of image
// and mask, to catch edits made in place.
struct Snapshot
{
    Picture* object;
    QImage image;
    QImage mask;
    double angle;
};

Snapshot Take(const Icon& icon)
{
    // copy() takes a deep copy, so painting on the icon's picture afterwards cannot alter the
    // snapshot.
    return { icon.GetImage().get(), icon.GetImage()->Image().copy(), icon.GetImage()->MaskOrNull().copy(),
        icon.mTrailAngle };
}

void ExpectUnchanged(const Icon& icon, const Snapshot& before)
{
    // The same Picture object must still be there; equal pixels in a new object would not pass.
    EXPECT_EQ(icon.GetImage().get(), before.object);
    EXPECT_EQ(icon.GetImage()->Image(), before.image);
    EXPECT_EQ(icon.GetImage()->MaskOrNull(), before.mask);
    EXPECT_EQ(icon.mTrailAngle, before.angle);
}

// Runs ChooseIcon and, once the sheet is up, the given steps on it.
std::optional<std::shared_ptr<Icon>> ChooseWith(const std::shared_ptr<Icon>& current,
    const std::function<void(IconChoiceWindow&)>& steps, QWidget* parent = nullptr)
{
    // Instance always returns the same sheet, so state such as the trail toggle carries over
    // between tests.
    IconChoiceWindow* sheet = IconChoiceWindow::Instance();
    bool ran = false;
    // The lambda captures locals by reference, so it must run before ChooseWith returns; ran is
    // checked afterwards to confirm it did.
    QTimer::singleShot(0, sheet, [&] {
        ran = true;
        EXPECT_TRUE(sheet->isVisible());
        steps(*sheet);
    });
    // Red and width 3 are the trip's line colour and width. An empty optional means the choice was
    // dismissed; a value holding null means OK with no icon.
    auto result = IconChoiceWindow::ChooseIcon(parent, current, QColor(Qt::red), 3);
    EXPECT_TRUE(ran);
    // The sheet must be hidden again once ChooseIcon has returned.
    EXPECT_FALSE(sheet->isVisible());
    return result;
}

void PressOK(IconChoiceWindow& sheet)
{
    // OK is the action button of the sheet's button pair.
    sheet.OKCancelButtons()->ActionButton()->click();
}

void PressCancel(IconChoiceWindow& sheet)
{
    sheet.OKCancelButtons()->CancelButton()->click();
}

void SelectSet(IconChoiceWindow& sheet, const QString& name)
{
    const auto items = sheet.IconSetList()->findItems(name, Qt::MatchExactly);
    // Exactly one list entry must carry the name; otherwise the selection is skipped.
    ASSERT_EQ(items.size(), 1);
    // Changing the current item is what switches the sheet's view and current icon, as the variant
    // test checks.
    sheet.IconSetList()->setCurrentItem(items.first());
}

} // namespace

TEST(IconChoiceWindow, IsOneHiddenSheetWithItsSetsAndControls)
{
    // A second call must return the same object.
    IconChoiceWindow* sheet = IconChoiceWindow::Instance();
    EXPECT_EQ(IconChoiceWindow::Instance(), sheet);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(sheet->size(), QSize(634, 312));
    ASSERT_EQ(sheet->IconSetList()->count(), 3);
    EXPECT_EQ(sheet->IconSetList()->item(0)->text(), "Airplane");
    EXPECT_EQ(sheet->IconSetList()->item(1)->text(), "Car");
    EXPECT_EQ(sheet->IconSetList()->item(2)->text(), "Classic Icons");
    EXPECT_EQ(sheet->UseIconCheckbox()->text(), "Use Icon");
    EXPECT_EQ(sheet->LoadImageButton()->text(), "Load Image");
    EXPECT_EQ(sheet->IconSizeSlider()->SliderPart()->minimum(), 32);
    EXPECT_EQ(sheet->IconSizeSlider()->SliderPart()->maximum(), 128);
    // Positions are the window's, also for controls on the tabs and pages.
    EXPECT_EQ(sheet->CustomIconPicker()->geometry(), QRect(20, 101, 130, 130));
    // Controls inside tabs and pages are mapped to the sheet's coordinates before they are
    // compared.
    EXPECT_EQ(QRect(sheet->IconSetList()->mapTo(sheet, QPoint(0, 0)), sheet->IconSetList()->size()),
        QRect(176, 101, 130, 130));
    EXPECT_EQ(
        QRect(sheet->StockIcons(4)->mapTo(sheet, QPoint(0, 0)), sheet->StockIcons(4)->size()), QRect(393, 176, 90, 34));
    EXPECT_EQ(QRect(sheet->IconVariantControl(6)->mapTo(sheet, QPoint(0, 0)), sheet->IconVariantControl(6)->size()),
        QRect(534, 205, 24, 24));
    EXPECT_EQ(QRect(sheet->SetTrailButton()->mapTo(sheet, QPoint(0, 0)), sheet->SetTrailButton()->size()),
        QRect(181, 188, 145, 20));
    // The fourteen variants face up.
    for (const auto& row : sheet->mIconSet)
        for (const auto& icon : row) {
            ASSERT_TRUE(icon && icon->GetImage());
            EXPECT_EQ(icon->mTrailAngle, IconChoiceWindow::kFacingUpAngle);
        }
}

TEST(IconChoiceWindow, CancelLeavesTheTripsIconUntouchedWhateverWasDone)
{
    QTemporaryDir dir;
    FakeDialogs dialogs;
    // Paths are used in call order: the mask load below takes the first file, the image load the
    // second.
    dialogs.mPaths << WritePicture(dir, "mask.bmp", 40, 30, false) << WritePicture(dir, "plain.jpg", 40, 30, false);
    const auto tripIcon = MakeTripIcon(1.0);
    const Snapshot before = Take(*tripIcon);

    const auto result = ChooseWith(tripIcon, [](IconChoiceWindow& sheet) {
        // Changes in place on the "Custom" tab, a dragged direction, then Cancel.
        sheet.LoadMaskButtonAction();
        sheet.LoadImageButtonAction();
        // Setting the picker's angle directly stands in for dragging the direction.
        sheet.CustomIconPicker()->mTrailAngle = -2.5;
        PressCancel(sheet);
    });
    EXPECT_FALSE(result.has_value());
    // Neither loading in place nor the angle change reached the trip's icon, so the sheet must
    // have worked on a copy of it.
    ExpectUnchanged(*tripIcon, before);

    // Picks of a classic icon and a variant, then Escape.
    const auto again = ChooseWith(tripIcon, [](IconChoiceWindow& sheet) {
        sheet.StockIcons(4)->SimulateClick();
        sheet.IconVariantChanged(2);
        // Escape dismisses the sheet the same way as Cancel, giving an empty optional.
        QTest::keyClick(&sheet, Qt::Key_Escape);
    });
    EXPECT_FALSE(again.has_value());
    ExpectUnchanged(*tripIcon, before);
}

TEST(IconChoiceWindow, OKWithoutAPickHandsBackACopyWithThePickersAngle)
{
    const auto tripIcon = MakeTripIcon(0.75);
    const Snapshot before = Take(*tripIcon);

    // The picker opens with the trip icon's angle, 0.75, and the Use Icon box checked.
    const auto kept = ChooseWith(tripIcon, [](IconChoiceWindow& sheet) {
        EXPECT_TRUE(sheet.UseIconCheckbox()->isChecked());
        EXPECT_TRUE(sheet.IconPickPanel()->isEnabled());
        EXPECT_EQ(sheet.CustomIconPicker()->mTrailAngle, 0.75);
        PressOK(sheet);
    });
    ASSERT_TRUE(kept.has_value() && *kept);
    // A different Icon object with the same pixels: OK hands back a copy, not the trip's icon.
    EXPECT_NE(kept->get(), tripIcon.get());
    EXPECT_EQ((*kept)->GetImage()->Image(), before.image);
    EXPECT_EQ((*kept)->GetImage()->MaskOrNull(), before.mask);
    EXPECT_EQ((*kept)->mTrailAngle, 0.75);

    // The second run shows that the returned angle is the picker's angle, not the trip's, and the
    // trip icon stays as it was.
    const auto dragged = ChooseWith(tripIcon, [](IconChoiceWindow& sheet) {
        sheet.CustomIconPicker()->mTrailAngle = -1.25;
        PressOK(sheet);
    });
    ASSERT_TRUE(dragged.has_value() && *dragged);
    EXPECT_EQ((*dragged)->mTrailAngle, -1.25);
    ExpectUnchanged(*tripIcon, before);
}

TEST(IconChoiceWindow, ClassicIconsComeAtTheirOwnSizeWithTheirHeading)
{
    struct Case
    {
        int index;
        PicturePtr (*picture)();
        double angle;
    };
    // Each case: classic icon index, the stock picture it should match, and the angle that comes
    // with it; only the train (index 4) comes at angle 0.
    const Case cases[] = {
        { 0, JetPlaneImage, IconChoiceWindow::kFacingUpAngle },
        { 1, VanImage, IconChoiceWindow::kFacingUpAngle },
        { 2, CarImage, IconChoiceWindow::kFacingUpAngle },
        { 3, CruiseShipImage, IconChoiceWindow::kFacingUpAngle },
        { 4, TrainImage, 0.0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        const auto result = ChooseWith(MakeTripIcon(0.3), [&](IconChoiceWindow& sheet) {
            sheet.StockIcons(c.index)->SimulateClick();
            EXPECT_EQ(sheet.CustomIconPicker()->mTrailAngle, c.angle);
            PressOK(sheet);
        });
        ASSERT_TRUE(result.has_value() && *result);
        const Icon& icon = **result;
        EXPECT_EQ(icon.mTrailAngle, c.angle);
        // The size is the stock picture's own size, not the slider's.
        EXPECT_EQ(icon.GetImage()->Image().size(), c.picture()->Image().size());
        // A copy: picking it again gives a new object.
        EXPECT_NE(icon.GetImage().get(), c.picture().get());
    }
    // The constant is within 1e-14 of pi/2 but not equal to it, so tests compare angles with the
    // constant itself.
    EXPECT_NE(IconChoiceWindow::kFacingUpAngle, M_PI / 2);
    EXPECT_NEAR(IconChoiceWindow::kFacingUpAngle, M_PI / 2, 1e-14);
}

TEST(IconChoiceWindow, VariantsComeAtTheSlidersSizeAndFollowIt)
{
    const auto result = ChooseWith(MakeTripIcon(0.3), [](IconChoiceWindow& sheet) {
        // SetValue sets the size before any set is chosen; the first variant of the chosen set is
        // then made at that size.
        sheet.IconSizeSlider()->SetValue(64);
        SelectSet(sheet, "Car");
        // Set row 1 ("Car") shows view page 1; "Classic Icons" shows page 0.
        EXPECT_EQ(sheet.IconViewPanel()->currentIndex(), 1);
        // The first car colour at the slider's size became the current icon.
        ASSERT_TRUE(sheet.CurrentIcon());
        EXPECT_EQ(sheet.CurrentIcon()->GetImage()->Image().size(), QSize(64, 64));
        EXPECT_EQ(sheet.CurrentVariantIndex(), 0);
        // The variant control shows the set's stored picture object itself, not a scaled copy.
        EXPECT_EQ(sheet.IconVariantControl(0)->GetIcon(), sheet.mIconSet[1][0]->GetImage());

        sheet.IconVariantControl(3)->SimulateClick();
        EXPECT_EQ(sheet.CurrentVariantIndex(), 3);
        // The user drags the slider: the fourth variant again, at the new size.
        sheet.IconSizeSlider()->SliderPart()->setValue(100);

        // Switching to another set's page keeps the current icon: it is still car variant 3, now
        // at 100 x 100.
        SelectSet(sheet, "Classic Icons");
        EXPECT_EQ(sheet.IconViewPanel()->currentIndex(), 0);
        EXPECT_EQ(sheet.CurrentIcon()->GetImage()->Image().size(), QSize(100, 100));
        PressOK(sheet);
    });
    ASSERT_TRUE(result.has_value() && *result);
    EXPECT_EQ((*result)->GetImage()->Image().size(), QSize(100, 100));
    EXPECT_EQ((*result)->mTrailAngle, IconChoiceWindow::kFacingUpAngle);
    // The picture is the car silver variant scaled, not the trip's green one.
    const QImage expected = IconChoiceWindow::Instance()->mIconSet[1][3]->Clone(100, 100)->GetImage()->Image();
    EXPECT_EQ((*result)->GetImage()->Image(), expected);
}

TEST(IconChoiceWindow, UseIconOffHandsOverNoIcon)
{
    // A trip without an icon opens with the choice switched off.
    const auto none = ChooseWith(nullptr, [](IconChoiceWindow& sheet) {
        // Opened with a null icon: the box is off and both the pick panel and the custom picker
        // are disabled.
        EXPECT_FALSE(sheet.UseIconCheckbox()->isChecked());
        EXPECT_FALSE(sheet.IconPickPanel()->isEnabled());
        EXPECT_FALSE(sheet.CustomIconPicker()->isEnabled());
        EXPECT_FALSE(sheet.CurrentIcon());
        PressOK(sheet);
    });
    // OK with Use Icon off gives a value holding null, unlike the empty optional of a cancel.
    ASSERT_TRUE(none.has_value());
    EXPECT_FALSE(*none);

    // Turning the box off and on again leaves the current icon empty.
    const auto cleared = ChooseWith(MakeTripIcon(0.3), [](IconChoiceWindow& sheet) {
        // Unchecking drops the current icon and resets the picker's angle to 0.
        sheet.UseIconCheckbox()->click();
        EXPECT_FALSE(sheet.CurrentIcon());
        EXPECT_EQ(sheet.CustomIconPicker()->mTrailAngle, 0.0);
        // Checking again enables the panel but does not bring back the dropped icon, so OK still
        // returns null.
        sheet.UseIconCheckbox()->click();
        EXPECT_TRUE(sheet.IconPickPanel()->isEnabled());
        EXPECT_FALSE(sheet.CurrentIcon());
        PressOK(sheet);
    });
    ASSERT_TRUE(cleared.has_value());
    EXPECT_FALSE(*cleared);
}

TEST(IconChoiceWindow, IsASheetOfTheCallersWindowOnlyWhileShown)
{
    QWidget window;
    window.resize(800, 600);
    window.show();
    auto* child = new QWidget(&window);
    IconChoiceWindow* sheet = IconChoiceWindow::Instance();
    ChooseWith(
        nullptr,
        [&](IconChoiceWindow& s) {
            // Passed a child widget, the sheet is reparented to that child's top-level window and
            // is window-modal to it.
            EXPECT_EQ(s.parentWidget(), &window);
            EXPECT_EQ(s.windowModality(), Qt::WindowModal);
            EXPECT_TRUE(s.isWindow());
            // A second request while it is up is refused.
            EXPECT_FALSE(IconChoiceWindow::ChooseIcon(child, nullptr, Qt::red, 1).has_value());
            PressCancel(s);
        },
        child);
    // Closing the sheet removes its parent again.
    EXPECT_EQ(sheet->parentWidget(), nullptr);
}

TEST(IconChoiceWindow, APngWithAlphaBecomesANewIconWithThePickersAngle)
{
    QTemporaryDir dir;
    FakeDialogs dialogs;
    // Upper-case suffix: the file is still written as PNG with its alpha.
    dialogs.mPaths << WritePicture(dir, "car.PNG", 50, 40, true);
    IconChoiceWindow* sheet = IconChoiceWindow::Instance();
    // PrepareForUse alone sets up the sheet without showing it; the file dialog is still answered,
    // because FakeDialogs looks only at the active modal widget.
    sheet->PrepareForUse(MakeTripIcon(0.3), Qt::red, 2);
    const auto before = sheet->CurrentIcon();
    const PicturePtr beforeImage = before->GetImage();
    // Set before loading, so the new icon is seen to take the picker's angle rather than the
    // trip's 0.3.
    sheet->CustomIconPicker()->mTrailAngle = 2.0;

    sheet->LoadImageButtonAction();
    ASSERT_EQ(dialogs.mPrompts, QStringList { "Select a picture file to load as the icon's image." });
    const auto icon = sheet->CurrentIcon();
    // An alpha PNG yields a new Icon; the previous icon and its picture object are left as they
    // were.
    ASSERT_TRUE(icon && icon != before);
    EXPECT_EQ(before->GetImage(), beforeImage);
    EXPECT_EQ(icon->mTrailAngle, 2.0);
    const Picture& picture = *icon->GetImage();
    ASSERT_TRUE(picture.HasMask());
    EXPECT_EQ(picture.Image().size(), QSize(50, 40));
    // Opaque left half shows (black), transparent right half hides (white).
    EXPECT_EQ(qGray(picture.MaskOrNull().pixel(5, 5)), 0);
    EXPECT_EQ(qGray(picture.MaskOrNull().pixel(45, 5)), 255);
    EXPECT_EQ(QColor(picture.Image().pixel(5, 5)), QColor(Qt::red));
    EXPECT_EQ(sheet->CustomIconPicker()->GetIcon(), icon->GetImage());
    // At 50 x 40 the picture is within 128 x 128, so no size warning is raised.
    EXPECT_TRUE(dialogs.mMessages.isEmpty());
}

TEST(IconChoiceWindow, APictureWithoutMaskChangesTheCurrentIconInPlace)
{
    QTemporaryDir dir;
    FakeDialogs dialogs;
    // No extension: read by content, without a mask.
    dialogs.mPaths << WritePicture(dir, "noextension", 30, 20, true) << WritePicture(dir, "b.bmp", 30, 20, false);
    IconChoiceWindow* sheet = IconChoiceWindow::Instance();
    sheet->PrepareForUse(MakeTripIcon(0.3), Qt::red, 2);
    const auto current = sheet->CurrentIcon();

    sheet->LoadImageButtonAction();
    // Without a mask the current Icon object is kept and only its picture changes.
    EXPECT_EQ(sheet->CurrentIcon(), current);
    EXPECT_EQ(current->GetImage()->Image().size(), QSize(30, 20));
    EXPECT_EQ(sheet->CustomIconPicker()->GetIcon(), current->GetImage());

    // With no current icon, a new one is made with the picker's angle.
    sheet->UseIconCheckbox()->setChecked(false);
    sheet->UseIconCheckbox()->setChecked(true);
    sheet->CustomIconPicker()->mTrailAngle = -0.5;
    sheet->LoadImageButtonAction();
    ASSERT_TRUE(sheet->CurrentIcon());
    EXPECT_EQ(sheet->CurrentIcon()->mTrailAngle, -0.5);
    // Pixel (25, 10) lies in the blue BMP, confirming the new icon took the loaded file.
    EXPECT_EQ(QColor(sheet->CurrentIcon()->GetImage()->Image().pixel(25, 10)), QColor(Qt::blue));
}

TEST(IconChoiceWindow, AMaskOfAnotherSizeAsksFirst)
{
    QTemporaryDir dir;
    const QString same = WritePicture(dir, "same.bmp", 40, 30, false);
    const QString wider = WritePicture(dir, "wider.bmp", 41, 30, false);
    const QString higher = WritePicture(dir, "higher.bmp", 40, 31, false);
    IconChoiceWindow* sheet = IconChoiceWindow::Instance();

    struct Case
    {
        QStringList paths;
        QList<Choice> choices;
        int warnings;
        int prompts;
        bool applied;
    };
    // Each case: the file dialog answers, the warning answers, how many warnings and prompts to
    // expect, and whether the mask changed.
    const Case cases[] = {
        { { same }, {}, 0, 1, true },
        { { wider }, { Choice::Cancel }, 1, 1, false },
        { { higher }, { Choice::Load }, 1, 1, true },
        // Choose Again, then the new dialog is cancelled: nothing changes.
        { { wider, QString() }, { Choice::ChooseAgain }, 1, 2, false },
        { { wider, same }, { Choice::ChooseAgain }, 1, 2, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.paths.join(",").toStdString());
        // A new FakeDialogs per case starts with fresh queues and records; the previous one's
        // timer stopped when it went out of scope.
        FakeDialogs dialogs;
        dialogs.mPaths = c.paths;
        dialogs.mChoices = c.choices;
        // Each case restarts from a fresh 40 x 30 trip icon, so a mask of the same size never
        // warns.
        sheet->PrepareForUse(MakeTripIcon(0.3), Qt::red, 2);
        // Deep copy, because an in-place change would otherwise show up in the value compared
        // against.
        const QImage maskBefore = sheet->CurrentIcon()->GetImage()->MaskOrNull().copy();

        sheet->LoadMaskButtonAction();
        EXPECT_EQ(dialogs.mMessages.size(), c.warnings);
        // Choose Again opens the file dialog a second time, hence two prompts.
        EXPECT_EQ(dialogs.mPrompts.size(), c.prompts);
        for (const QString& prompt : dialogs.mPrompts)
            EXPECT_EQ(prompt, "Select a picture file to load as the icon's mask.");
        if (c.warnings) {
            EXPECT_EQ(dialogs.mMessages.first(), kMaskSizeWarning);
            EXPECT_EQ(dialogs.mExplanations.first(),
                "Icons that have mask of a different size than their image may have an odd appearance.");
        }
        const QImage& mask = sheet->CurrentIcon()->GetImage()->MaskOrNull();
        if (c.applied) // blue is a dark grey: the whole picture now shows partly
            EXPECT_NE(mask, maskBefore);
        else
            EXPECT_EQ(mask, maskBefore);
    }
}

TEST(IconChoiceWindow, AMaskBeforeAnyPictureWaitsWithoutWarning)
{
    QTemporaryDir dir;
    FakeDialogs dialogs;
    dialogs.mPaths << WritePicture(dir, "mask.bmp", 10, 10, false) << WritePicture(dir, "image.jpg", 20, 20, false);
    IconChoiceWindow* sheet = IconChoiceWindow::Instance();
    // A null icon, then the box checked by hand, leaves the sheet with no current icon.
    sheet->PrepareForUse(nullptr, Qt::red, 2);
    sheet->UseIconCheckbox()->setChecked(true);
    sheet->LoadMaskButtonAction();
    ASSERT_TRUE(sheet->CurrentIcon());
    // Loading a mask first creates a current icon with no picture, holding the mask until a
    // picture arrives.
    EXPECT_FALSE(sheet->CurrentIcon()->GetImage());
    sheet->LoadImageButtonAction();
    // The 10 x 10 mask against the 20 x 20 picture raises no size warning here.
    EXPECT_TRUE(dialogs.mMessages.isEmpty());
    ASSERT_TRUE(sheet->CurrentIcon()->GetImage());
    // The waiting mask went into the new picture's top-left corner.
    EXPECT_NE(qGray(sheet->CurrentIcon()->GetImage()->MaskOrNull().pixel(5, 5)), 0);
    // Outside the 10 x 10 mask area the mask is 0, so that part of the picture shows.
    EXPECT_EQ(qGray(sheet->CurrentIcon()->GetImage()->MaskOrNull().pixel(15, 15)), 0);
}

TEST(IconChoiceWindow, ImagesLargerThan128AskFirst)
{
    QTemporaryDir dir;
    IconChoiceWindow* sheet = IconChoiceWindow::Instance();
    struct Case
    {
        int width, height;
        Choice choice;
        bool warns, loads;
    };
    // 128 in both directions passes silently; 129 in either direction warns. The first case's
    // Cancel is never used.
    const Case cases[] = {
        { 128, 128, Choice::Cancel, false, true },
        { 129, 5, Choice::Cancel, true, false },
        { 5, 129, Choice::Load, true, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1x%2").arg(c.width).arg(c.height).toStdString());
        FakeDialogs dialogs;
        // Every case writes over the same file name in the shared directory.
        dialogs.mPaths << WritePicture(dir, "big.bmp", c.width, c.height, false);
        dialogs.mChoices << c.choice;
        sheet->PrepareForUse(MakeTripIcon(0.3), Qt::red, 2);
        sheet->LoadImageButtonAction();
        EXPECT_EQ(dialogs.mMessages.size(), c.warns ? 1 : 0);
        if (c.warns) {
            EXPECT_EQ(dialogs.mMessages.first(), kImageSizeWarning);
            EXPECT_EQ(dialogs.mExplanations.first(),
                "Effects with icons larger than 128x128 can take a long time to render.");
        }
        // A cancelled warning leaves the trip icon's 40 x 30 picture in place.
        EXPECT_EQ(sheet->CurrentIcon()->GetImage()->Image().size(), c.loads ? QSize(c.width, c.height) : QSize(40, 30));
    }
}

TEST(IconChoiceWindow, LoadImageWithAltLoadsAMask)
{
    QTemporaryDir dir;
    FakeDialogs dialogs;
    // The empty second path cancels the plain click's dialog, so only the prompt titles are
    // checked.
    dialogs.mPaths << WritePicture(dir, "m.bmp", 40, 30, false) << QString();
    IconChoiceWindow* sheet = IconChoiceWindow::Instance();
    sheet->PrepareForUse(MakeTripIcon(0.3), Qt::red, 2);
    sheet->show();
    // Clicking Load Image with Alt held asks for a mask instead of an image.
    QTest::mouseClick(sheet->LoadImageButton(), Qt::LeftButton, Qt::AltModifier);
    QTest::mouseClick(sheet->LoadImageButton(), Qt::LeftButton);
    sheet->hide();
    EXPECT_EQ(dialogs.mPrompts,
        QStringList({ "Select a picture file to load as the icon's mask.",
            "Select a picture file to load as the icon's image." }));
}

TEST(IconChoiceWindow, TrailPositionButtonSwitchesTheLineAndItsCaption)
{
    IconChoiceWindow* sheet = IconChoiceWindow::Instance();
    // The starting state is read rather than assumed, because the shared sheet keeps the toggle
    // from earlier tests.
    const bool wasShown = sheet->CustomIconPicker()->mShowTrailAngle;
    sheet->SetTrailButton()->click();
    EXPECT_NE(sheet->CustomIconPicker()->mShowTrailAngle, wasShown);
    // The caption names what the next click will do: with the line now hidden it reads "Show Trail
    // Position".
    EXPECT_EQ(sheet->SetTrailButton()->text(), wasShown ? "Show Trail Position" : "Hide Trail Position");
    sheet->SetTrailButton()->click();
    EXPECT_EQ(sheet->CustomIconPicker()->mShowTrailAngle, wasShown);
    EXPECT_EQ(sheet->SetTrailButton()->text(), wasShown ? "Hide Trail Position" : "Show Trail Position");

    // The line is drawn in the trip's colour and width.
    sheet->PrepareForUse(MakeTripIcon(0.3), QColor(0x12, 0x34, 0x56), 7);
    QColor color;
    int width = 0;
    // Signals with out-pointers: emitting them lets whatever the sheet connected fill in values,
    // which must be the colour and width given to PrepareForUse.
    emit sheet->CustomIconPicker()->GetColor(&color);
    emit sheet->CustomIconPicker()->GetWidth(&width);
    EXPECT_EQ(color, QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(width, 7);
}
