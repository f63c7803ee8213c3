/*
 * Checks the Options sheet, which shows the lead in and lead out frame counts as seconds at the
 * movie's frame rate and turns seconds back into frames on OK. Each case opens a fresh dialog on a
 * shown parent window through Opened, sets field text or presses keys and buttons, then reads the
 * frame counts and wrap flags the dialog returns. The tests cover formatting and rounding, round
 * trips through a second dialog, leads left untouched, the 0 to 3600 second limit, drops onto the
 * fields, closing without accepting, and the layout.
 */
#include "movie/widgets/OptionsWindow.h"

#include "controls/ActionCancelButtons.h"
#include "tests/support/AssertRecorder.h"
#include "tests/support/FieldDrag.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <utility>
#include <vector>

using namespace vy;
using vy::test::DropFromElsewhere;

namespace {

// A parent window shown first, then the dialog opened on it with open(), which returns at once, so
// a test acts on the dialog directly.
struct Opened
{
    QWidget window;
    // Parented to window, so deleted with it; the QPointer turns null if the dialog is deleted
    // sooner, which one test checks.
    QPointer<OptionsWindow> dialog;

    Opened(double fps, int leadInFrames, int leadOutFrames, bool wrapsX = false, bool wrapsY = false)
    {
        window.resize(670, 620);
        window.show();
        dialog = new OptionsWindow(&window, fps, leadInFrames, leadOutFrames, wrapsX, wrapsY);
        dialog->open();
    }
    // Clicks the OK button itself, the same path a user's click takes.
    void PressOK() { dialog->OKCancelButtons()->ActionButton()->click(); }
};

} // namespace

TEST(OptionsWindow, ShowsLeadsInSecondsWithOneOrTwoDecimals)
{
    struct Case
    {
        double fps;
        int frames;
        const char* shown;
    };
    // One decimal unless the second is needed, and no leading zero below a second: 29.97 fps by
    // 3000 frames is 100.1001 s, shown 100.1, while 24 fps by 54 frames is 2.25 s, shown with two.
    const Case cases[] = {
        { 25, 50, "2.0" }, // PAL
        { 30, 15, ".5" }, // below a second: no leading zero
        { 29.97, 30, "1.0" }, // 1.001 seconds
        { 24, 54, "2.25" },
        { 24, 0, ".0" },
        { 29.97, 3000, "100.1" },
    };
    for (const auto& c : cases) {
        Opened o(c.fps, c.frames, c.frames);
        EXPECT_EQ(o.dialog->LeadInField()->text(), c.shown) << c.fps << " " << c.frames;
        EXPECT_EQ(o.dialog->LeadOutField()->text(), c.shown) << c.fps << " " << c.frames;
    }
}

TEST(OptionsWindow, TypedSecondsBecomeFramesAtTheFrameRate)
{
    struct Case
    {
        double fps;
        const char* typed;
        int frames;
    };
    // Seconds times the rate, rounded to the nearest frame: 23.976 × 10 = 239.76 gives 240, 29.97
    // × .49 = 14.685 gives 15. Text after the number does not stop it being read, as 2.25 s shows,
    // and text with no number reads as 0.
    const Case cases[] = {
        { 25, "2", 50 },
        { 30, ".5", 15 },
        { 29.97, "1", 30 }, // 29.97 frames: the nearest, not truncated
        { 29.97, "2", 60 },
        { 23.976, "10", 240 },
        { 29.97, ".49", 15 },
        { 25, ".02", 1 }, // half a frame goes up
        { 24, "2.25 s", 54 },
        { 30, "no number", 0 },
        { 25, "0", 0 },
    };
    for (const auto& c : cases) {
        // The lead out opens at 30 frames and is not touched, so it must come back as 30.
        Opened o(c.fps, 30, 30);
        QSignalSpy accepted(o.dialog.data(), &QDialog::accepted);
        o.dialog->LeadInField()->setText(QString::fromUtf8(c.typed));
        o.PressOK();
        EXPECT_EQ(accepted.count(), 1) << c.typed;
        EXPECT_EQ(o.dialog->LeadInFrames(), c.frames) << c.typed;
        EXPECT_EQ(o.dialog->LeadOutFrames(), 30) << c.typed;
    }
}

TEST(OptionsWindow, TypedLeadsComeBackAsTypedWhenOpenedAgain)
{
    // As the window does: the leads typed become frames at its rate, and the
    // next Options shows those frames.
    struct Case
    {
        double fps;
        const char* typed;
        const char* shown;
    };
    using Typed = std::pair<const char*, const char*>;
    // Values with one decimal that read back the same at every rate tried.
    const Typed everyRate[] = { { "2", "2.0" }, { "1", "1.0" }, { "0", ".0" }, { ".5", ".5" }, { "1.5", "1.5" },
        { "2.7", "2.7" }, { "10", "10.0" }, { "59.9", "59.9" }, { "3600", "3600.0" } };
    // Above 100 frames a second every hundredth has frames of its own.
    const Typed hundredths[] = { { "2.25", "2.25" }, { ".01", ".01" }, { "1.99", "1.99" } };
    // Six rates by nine values, plus three hundredths at 120 fps: 57 cases.
    std::vector<Case> cases;
    // NTSC, PAL, film, 59.94 and two custom rates.
    for (const double fps : { 29.97, 25.0, 23.976, 59.94, 12.5, 120.0 })
        for (const auto& [typed, shown] : everyRate)
            cases.push_back({ fps, typed, shown });
    for (const auto& [typed, shown] : hundredths)
        cases.push_back({ 120.0, typed, shown });
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fps << " fps, " << c.typed);
        // Opened at 7 frames, so the typed text replaces what was shown.
        Opened first(c.fps, 7, 7);
        first.dialog->LeadInField()->setText(QString::fromUtf8(c.typed));
        first.dialog->LeadOutField()->setText(QString::fromUtf8(c.typed));
        first.PressOK();
        // A second dialog opened with the frames the first returned, as the next Options would be.
        Opened again(c.fps, first.dialog->LeadInFrames(), first.dialog->LeadOutFrames());
        EXPECT_EQ(again.dialog->LeadInField()->text(), c.shown);
        EXPECT_EQ(again.dialog->LeadOutField()->text(), c.shown);
    }
}

TEST(OptionsWindow, ALeadLeftAloneKeepsItsFrameCount)
{
    // Counts opened with and accepted without typing come back unchanged; the lead out is one
    // higher so the two are told apart.
    for (const int frames : { 30, 29, 1, 7, 0 }) {
        Opened o(29.97, frames, frames + 1);
        o.PressOK();
        EXPECT_EQ(o.dialog->LeadInFrames(), frames);
        EXPECT_EQ(o.dialog->LeadOutFrames(), frames + 1);
    }
    // At 240 frames a second 1 frame shows as .0 and 3 frames as .01, which
    // read back would be 0 and 2 frames.
    Opened o(240, 1, 3);
    EXPECT_EQ(o.dialog->LeadInField()->text(), ".0");
    EXPECT_EQ(o.dialog->LeadOutField()->text(), ".01");
    o.PressOK();
    EXPECT_EQ(o.dialog->LeadInFrames(), 1);
    EXPECT_EQ(o.dialog->LeadOutFrames(), 3);
    Opened typed(240, 1, 3);
    // The trailing space makes the text differ from what was shown, and the lead in is then read
    // from it: .0 gives 0 frames, while the untouched lead out keeps 3.
    typed.dialog->LeadInField()->setText(".0 ");
    typed.PressOK();
    EXPECT_EQ(typed.dialog->LeadInFrames(), 0);
    EXPECT_EQ(typed.dialog->LeadOutFrames(), 3);
}

TEST(OptionsWindow, RefusesNegativeAndHugeLeadsWithAMessage)
{
    // Negative, just over an hour, huge, and 1e999, beyond a double's range; each tried on the
    // lead in and then on the lead out.
    for (const char* typed : { "-1", "-0.5", "3600.5", "1e9", "1e999" }) {
        for (const bool leadIn : { true, false }) {
            test::MessageRecorder messages;
            Opened o(25, 25, 25);
            QSignalSpy accepted(o.dialog.data(), &QDialog::accepted);
            (leadIn ? o.dialog->LeadInField() : o.dialog->LeadOutField())->setText(typed);
            o.PressOK();
            // A refused value neither accepts nor closes the dialog, and brings exactly one
            // message.
            EXPECT_EQ(accepted.count(), 0) << typed;
            EXPECT_TRUE(o.dialog->isVisible()) << typed;
            EXPECT_EQ(
                messages.Messages(), QStringList { "Lead In and Lead Out must each be between 0 and 3600 seconds." })
                << typed;
        }
    }
    // The limit itself is allowed: 3600 s at 25 fps is 90 000 frames.
    test::MessageRecorder messages;
    Opened o(25, 25, 25);
    o.dialog->LeadInField()->setText("3600");
    o.PressOK();
    EXPECT_TRUE(messages.Messages().isEmpty());
    EXPECT_EQ(o.dialog->LeadInFrames(), 90000);
}

// A number of seconds dropped on a lead takes the field's place only where it
// is, whole, a lead OK takes: from 0 to an hour. Anything else is refused and
// the field stays as it was.
TEST(OptionsWindow, ADroppedLeadIsTakenOnlyAsItIsAndAsOKTakesIt)
{
    // A drop is taken only when the whole text is a plain number from 0 to 3600: 2. passes, while
    // 1e3, though in range, and 2.5. are refused.
    const struct
    {
        const char* dropped;
        bool taken;
    } cases[] = {
        { "0", true },
        { "3600", true },
        { ".5", true },
        { "2.", true },
        { "3600.5", false },
        { "25p", false },
        { "-1", false },
        { "1e3", false },
        { "2.5.", false },
    };
    // One dialog for all drops, both fields in turn.
    Opened o(25, 50, 50);
    for (QLineEdit* field : { o.dialog->LeadInField(), o.dialog->LeadOutField() })
        for (const auto& c : cases) {
            SCOPED_TRACE(
                std::string(c.dropped) + (field == o.dialog->LeadInField() ? " on the lead in" : " on the lead out"));
            // Taken for each case, since an earlier drop that was taken changes the field.
            const QString before = field->text();
            EXPECT_EQ(DropFromElsewhere(field, QString::fromUtf8(c.dropped)), c.taken);
            // A drop that is taken replaces the field's text with exactly what was dropped.
            EXPECT_EQ(field->text().toStdString(), c.taken ? c.dropped : before.toStdString());
        }
}

TEST(OptionsWindow, ShowsAndReturnsTheWrapFlags)
{
    // X wrap on and Y off, so each box must show its own flag.
    Opened o(25, 25, 25, true, false);
    EXPECT_TRUE(o.dialog->WrapXBox()->isChecked());
    EXPECT_FALSE(o.dialog->WrapYBox()->isChecked());
    EXPECT_EQ(o.dialog->WrapXBox()->text(), "Trail Wraps Horizontally");
    EXPECT_EQ(o.dialog->WrapYBox()->text(), "Trail Wraps Vertically");
    // Both flags turned over, so the values returned after OK must come from the boxes.
    o.dialog->WrapXBox()->setChecked(false);
    o.dialog->WrapYBox()->setChecked(true);
    o.PressOK();
    EXPECT_FALSE(o.dialog->WrapsX());
    EXPECT_TRUE(o.dialog->WrapsY());
}

TEST(OptionsWindow, CancelAndEscapeCloseWithoutAccepting)
{
    for (const bool escape : { false, true }) {
        Opened o(25, 25, 25);
        // Escape reaches the dialog only once its window is active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(o.dialog.data()));
        QSignalSpy accepted(o.dialog.data(), &QDialog::accepted);
        QSignalSpy rejected(o.dialog.data(), &QDialog::rejected);
        // A changed value, so a close that wrongly accepted would show in the counts.
        o.dialog->LeadInField()->setText("9");
        if (escape)
            QTest::keyClick(o.dialog->LeadInField(), Qt::Key_Escape);
        else
            o.dialog->OKCancelButtons()->CancelButton()->click();
        EXPECT_EQ(accepted.count(), 0);
        EXPECT_EQ(rejected.count(), 1);
        // It stays for its owner to read after exec() has returned.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(o.dialog.isNull());
    }
}

TEST(OptionsWindow, ReturnIsOK)
{
    Opened o(25, 25, 25);
    // The Return key click needs the dialog's window active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(o.dialog.data()));
    QSignalSpy accepted(o.dialog.data(), &QDialog::accepted);
    o.dialog->LeadOutField()->setText("3");
    QTest::keyClick(o.dialog->LeadOutField(), Qt::Key_Return);
    EXPECT_EQ(accepted.count(), 1);
    // 3 s at 25 fps gives 75 frames.
    EXPECT_EQ(o.dialog->LeadOutFrames(), 75);
}

TEST(OptionsWindow, LaysOutTheSheet)
{
    Opened o(25, 25, 25);
    // Fixed size, title and window modality of the sheet, and where the buttons and two controls
    // sit in dialog coordinates; the button strip starts 16 pixels left of the dialog's edge.
    EXPECT_EQ(o.dialog->size(), QSize(284, 270));
    EXPECT_EQ(o.dialog->windowTitle(), "Options...");
    EXPECT_EQ(o.dialog->windowModality(), Qt::WindowModal);
    EXPECT_EQ(o.dialog->OKCancelButtons()->geometry(), QRect(-16, 230, 300, 40));
    EXPECT_EQ(o.dialog->LeadInField()->mapTo(o.dialog.data(), QPoint(0, 0)), QPoint(70, 146));
    EXPECT_EQ(o.dialog->WrapYBox()->mapTo(o.dialog.data(), QPoint(0, 0)), QPoint(35, 71));
}
