#include "movie/widgets/FitImageDialog.h"
#include "controls/ActionCancelButtons.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>

using namespace vy;

namespace {

// Runs the action once the modal dialog is up (exec blocks the test).
void WhenShown(std::function<void(FitImageDialog*)> action)
{
    QTimer::singleShot(0, [action] {
        FitImageDialog* dialog = FitImageDialog::Instance();
        ASSERT_TRUE(QTest::qWaitFor([dialog] { return dialog->isVisible(); }, 2000));
        action(dialog);
    });
}

} // namespace

TEST(FitImageDialog, ChoiceIsKeptForTheNextUseInAnyWindowAndCancelReportsNothing)
{
    QWidget first;
    QWidget second;
    first.show();
    second.show();
    const QString notice720p
        = QStringLiteral("NOTE: Images with dimensions (1280x720) can be imported without scaling or trimming.");

    // First use: the layout's "Zoom to Center"; the user picks "Letter Box".
    QString shownNotice;
    bool zoomPreselected = false;
    WhenShown([&](FitImageDialog* dialog) {
        shownNotice = dialog->IdealPicSizeNotice()->text();
        zoomPreselected = dialog->FitImageChoice(0)->isChecked();
        // On its indicator: a wide radio button takes clicks only on indicator and text.
        QTest::mouseClick(dialog->FitImageChoice(1), Qt::LeftButton, {}, QPoint(6, 10));
        dialog->OKCancelButtons()->ActionButton()->click();
    });
    EXPECT_EQ(FitImageDialog::ChooseFitMode(&first, notice720p), std::optional<bool>(true));
    EXPECT_EQ(shownNotice, notice720p);
    EXPECT_TRUE(zoomPreselected);
    EXPECT_FALSE(FitImageDialog::Instance()->isVisible());

    // Another window shares the dialog: "Letter Box" is already selected.
    bool letterBoxPreselected = false;
    WhenShown([&](FitImageDialog* dialog) {
        letterBoxPreselected = dialog->FitImageChoice(1)->isChecked();
        dialog->OKCancelButtons()->CancelButton()->click();
    });
    EXPECT_EQ(FitImageDialog::ChooseFitMode(&second, QStringLiteral("NOTE: x")), std::nullopt);
    EXPECT_TRUE(letterBoxPreselected);
    EXPECT_TRUE(FitImageDialog::Instance()->mCanceled);

    // Escape cancels too; OK after that is a choice again (zoom this time).
    WhenShown([](FitImageDialog* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
    EXPECT_EQ(FitImageDialog::ChooseFitMode(&first, QStringLiteral("NOTE: x")), std::nullopt);
    WhenShown([](FitImageDialog* dialog) {
        dialog->FitImageChoice(0)->setChecked(true);
        dialog->OKCancelButtons()->ActionButton()->click();
    });
    EXPECT_EQ(FitImageDialog::ChooseFitMode(&first, QStringLiteral("NOTE: x")), std::optional<bool>(false));
    EXPECT_FALSE(FitImageDialog::Instance()->mCanceled);
}

TEST(FitImageDialog, OutlivesTheWindowItWasShownOver)
{
    {
        QWidget window;
        window.show();
        WhenShown([](FitImageDialog* dialog) { dialog->OKCancelButtons()->ActionButton()->click(); });
        EXPECT_TRUE(FitImageDialog::ChooseFitMode(&window, QStringLiteral("NOTE: x")).has_value());
    }
    FitImageDialog* dialog = FitImageDialog::Instance();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->parentWidget(), nullptr);
    EXPECT_EQ(dialog->size(), QSize(474, 187));
    EXPECT_EQ(dialog->FitImageChoice(0)->text(), QStringLiteral("Zoom to Center"));
    EXPECT_EQ(dialog->FitImageChoice(1)->text(), QStringLiteral("Letter Box"));
}
