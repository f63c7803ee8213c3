/*
 * Checks the output format dialog: three radio choices, the first chosen when the dialog is new,
 * and GetOutFormat returning the chosen index on OK or Return and -1 on Cancel, Escape or closing.
 * Ask runs the dialog modally on a shown window and acts on it from inside the modal call.
 */
#include "movie/widgets/OutFormatWindow.h"

#include "controls/ActionCancelButtons.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace vy;

namespace {

// Runs the dialog modally on a shown project window; the action runs once the
// dialog is up, as the user would act on it.
int Ask(const std::function<void(OutFormatWindow&)>& act)
{
    QWidget window;
    window.resize(670, 620);
    window.show();
    OutFormatWindow dialog;
    // A zero timer on the dialog fires once GetOutFormat's modal loop runs, so the action reaches
    // a dialog that is up.
    QTimer::singleShot(0, &dialog, [&] {
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
        act(dialog);
    });
    // Blocks until the action closes the dialog, then gives its result.
    return dialog.GetOutFormat(&window);
}

} // namespace

TEST(OutFormatWindow, OffersTheThreeKindsWithTheFirstChosen)
{
    OutFormatWindow dialog;
    EXPECT_EQ(dialog.windowTitle(), "Output Format & Compression");
    EXPECT_EQ(dialog.size(), QSize(462, 142));
    EXPECT_EQ(dialog.OutFormatRadio(0)->text(), "Export as QuickTime Format (Choose Compression Settings)");
    EXPECT_EQ(dialog.OutFormatRadio(1)->text(), "Export as QuickTime Format with No Compression");
    EXPECT_EQ(dialog.OutFormatRadio(2)->text(), "Export as Image Sequence");
    EXPECT_TRUE(dialog.OutFormatRadio(0)->isChecked());
    // The first choice has a tooltip, the third none.
    EXPECT_TRUE(dialog.OutFormatRadio(0)->toolTip().contains("mechanisms.  This option"));
    EXPECT_TRUE(dialog.OutFormatRadio(2)->toolTip().isEmpty());
}

TEST(OutFormatWindow, ReturnsTheChoiceOrMinusOne)
{
    struct Case
    {
        const char* what;
        std::function<void(OutFormatWindow&)> act;
        int result;
    };
    const Case cases[] = {
        { "OK untouched", [](OutFormatWindow& d) { d.OKCancelButtons()->ActionButton()->click(); }, 0 },
        { "second kind",
            [](OutFormatWindow& d) {
                // A real mouse click at a point on the radio, not setChecked.
                QTest::mouseClick(d.OutFormatRadio(1), Qt::LeftButton, {}, QPoint(5, 10));
                d.OKCancelButtons()->ActionButton()->click();
            },
            1 },
        { "image sequence, Return",
            [](OutFormatWindow& d) {
                d.OutFormatRadio(2)->setChecked(true);
                // Return on the dialog is taken as OK.
                QTest::keyClick(&d, Qt::Key_Return);
            },
            2 },
        { "Cancel",
            [](OutFormatWindow& d) {
                d.OutFormatRadio(2)->setChecked(true);
                d.OKCancelButtons()->CancelButton()->click();
            },
            -1 },
        { "Escape", [](OutFormatWindow& d) { QTest::keyClick(d.OutFormatRadio(0), Qt::Key_Escape); }, -1 },
        { "close box", [](OutFormatWindow& d) { d.close(); }, -1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Ask(c.act), c.result) << c.what;
}

TEST(OutFormatWindow, ANewDialogStartsOnTheFirstChoiceAgain)
{
    // A choice made and accepted in one dialog does not carry into the next, which returns 0 on
    // Return.
    EXPECT_EQ(Ask([](OutFormatWindow& d) {
        d.OutFormatRadio(2)->setChecked(true);
        d.OKCancelButtons()->ActionButton()->click();
    }),
        2);
    EXPECT_EQ(Ask([](OutFormatWindow& d) { QTest::keyClick(&d, Qt::Key_Return); }), 0);
}
