/*
 * Tests the custom format window, which creates or edits a named format with a width, a height and
 * a frame rate. The window talks to FakeHost, which holds a real format registry and logs every
 * menu refresh, rename and format applied to a window. Some tests build the window directly and
 * press OK. Others go through RunModal, which opens the window with AddEditFormat and acts from a
 * zero-delay timer once it is the active modal window. MessageRecorder catches the window's
 * messages, which must equal the exact texts below.
 */
#include "movie/widgets/CustomFormatWindow.h"

#include "controls/ActionCancelButtons.h"
#include "movie/VideoFormatRegistry.h"
#include "movie/widgets/CustomFormatHost.h"
#include "tests/support/AssertRecorder.h"
#include "tests/support/FieldDrag.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace vy;
using vy::test::DropFromElsewhere;

namespace {

// These must match the window's messages to the character, including the double space inside
// kNameTaken; the limits in kTooLarge are the edges the name-and-number cases probe at 8192 and
// 240.
const QString kNameTaken = "Another format already has this name.  Please pick a unique name for this format";
const QString kNotPositive = "Width, Height and Frames Per Second must each be greater than 0.";
const QString kTooLarge = "Width and Height must each be at most 8192, and Frames Per Second at most 240.";
const QString kNoName = "Please enter a name for this format.";

// Takes the place of the application: the registry is a real VideoFormatRegistry, menuUpdates
// counts refresh calls, altered logs each "old -> new" rename, and applied logs "objectName:
// format" each time a format is set on a window.
struct FakeHost : CustomFormatHost
{
    VideoFormatRegistry registry;
    int menuUpdates = 0;
    QStringList altered;
    QWidget* top = nullptr;
    QMap<QWidget*, VideoFormatPtr> windowFormats;
    QStringList applied;

    VideoFormatRegistry& VideoFormats() override { return registry; }
    void UpdateFormatMenuItems() override { ++menuUpdates; }
    void VideoFormatAltered(const QString& oldName, const QString& newName) override
    {
        altered << oldName + " -> " + newName;
    }
    QWidget* GetTopMainWindow() const override { return top; }
    // A window with no recorded format reports the registry's NTSC entry.
    VideoFormatPtr GetVideoFormat(QWidget* window) const override
    {
        return windowFormats.value(window, registry.GetNamedVideoFormat("NTSC"));
    }
    void SetVideoFormat(QWidget* window, const VideoFormatPtr& format) override
    {
        windowFormats[window] = format;
        applied << window->objectName() + ": " + format->Name();
    }
};

struct Fields
{
    QString name, width, height, fps;
};

// Sets the four fields in one step, so a case can hand OK any text, valid or not.
void Fill(CustomFormatWindow& d, const Fields& f)
{
    d.NameField()->setText(f.name);
    d.WidthField()->setText(f.width);
    d.HeightField()->setText(f.height);
    d.FPSField()->setText(f.fps);
}

Fields Shown(const CustomFormatWindow& d)
{
    return { d.NameField()->text(), d.WidthField()->text(), d.HeightField()->text(), d.FPSField()->text() };
}

void PressOK(CustomFormatWindow& d)
{
    d.OKCancelButtons()->ActionButton()->click();
}

// Runs the dialog the way the Format menu does, acting once it is up.
void RunModal(FakeHost& host, QWidget* window, const QString& name, const std::function<void(CustomFormatWindow&)>& act)
{
    // Captures by reference: host, act and the locals stay alive because AddEditFormat below does
    // not return until the dialog closes, and this timer fires inside its modal loop.
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<CustomFormatWindow*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(QTest::qWaitForWindowActive(d));
        act(*d);
        // A refused OK leaves the dialog open, so it is closed here to let AddEditFormat return
        // and the test go on.
        if (d->isVisible())
            d->close();
    });
    CustomFormatWindow::AddEditFormat(host, window, name);
}

} // namespace

TEST(CustomFormatWindow, ANewFormatStartsFromTheFallbackOrTheWindowsFormat)
{
    FakeHost host;
    CustomFormatWindow fresh(host, nullptr, QString());
    EXPECT_EQ(fresh.windowTitle(), "Custom Format");
    EXPECT_EQ(fresh.size(), QSize(424, 190));
    const Fields f = Shown(fresh);
    EXPECT_EQ(f.name, "Custom Format");
    EXPECT_EQ(f.width, "720");
    EXPECT_EQ(f.height, "480");
    EXPECT_EQ(f.fps, "29.97");

    QWidget window;
    // Given a window showing PAL, the new format starts from PAL's numbers under the name "Custom
    // PAL".
    host.windowFormats[&window] = host.registry.GetNamedVideoFormat("PAL");
    CustomFormatWindow fromWindow(host, &window, QString());
    const Fields g = Shown(fromWindow);
    EXPECT_EQ(g.name, "Custom PAL");
    EXPECT_EQ(g.width, "720");
    EXPECT_EQ(g.height, "576");
    EXPECT_EQ(g.fps, "25");
}

TEST(CustomFormatWindow, AddingGoesToTheFrontWindowAndASecondAddIsRefused)
{
    FakeHost host;
    QWidget front;
    front.setObjectName("front");
    front.show();
    host.top = &front;
    test::MessageRecorder messages;

    // No window is passed, yet the added format must be applied to host.top, the front window.
    RunModal(host, nullptr, QString(), [](CustomFormatWindow& d) { PressOK(d); });
    ASSERT_TRUE(host.registry.VideoFormatNameExists("Custom Format", false));
    const VideoFormatPtr added = host.registry.GetNamedVideoFormat("Custom Format");
    EXPECT_EQ(added->Width(), 720);
    EXPECT_EQ(added->Height(), 480);
    EXPECT_EQ(added->FPS(), 29.97);
    EXPECT_EQ(host.menuUpdates, 1);
    EXPECT_EQ(host.applied, QStringList { "front: Custom Format" });
    EXPECT_TRUE(messages.Messages().isEmpty());

    bool stayedOpen = false;
    // A second OK under the same default name must be refused with kNameTaken and leave the dialog
    // open, with still one custom format and one menu refresh.
    RunModal(host, nullptr, QString(), [&](CustomFormatWindow& d) {
        PressOK(d);
        stayedOpen = d.isVisible();
    });
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(messages.Messages(), QStringList { kNameTaken });
    EXPECT_EQ(host.menuUpdates, 1);
    EXPECT_EQ(host.registry.CustomCount(), 1);
}

TEST(CustomFormatWindow, WithNoProjectWindowANewFormatOnlyGoesToTheRegistry)
{
    FakeHost host;
    CustomFormatWindow d(host, nullptr, QString());
    Fill(d, { "Web", "640", "360", "15" });
    PressOK(d);
    // host.top is null here, so nothing is applied to a window and no rename is logged, though the
    // registry and the menu still change.
    EXPECT_TRUE(host.registry.VideoFormatNameExists("Web", false));
    EXPECT_EQ(host.menuUpdates, 1);
    EXPECT_TRUE(host.applied.isEmpty());
    EXPECT_TRUE(host.altered.isEmpty());
}

// OK can come before the window system activates the dialog (a quick click,
// a slow or absent window manager): the new format still reaches the front window.
TEST(CustomFormatWindow, OKBeforeTheDialogIsActivatedStillReachesTheFrontWindow)
{
    FakeHost host;
    QWidget front;
    front.setObjectName("front");
    host.top = &front;
    CustomFormatWindow d(host, nullptr, QString());
    Fill(d, { "Web", "640", "360", "15" });
    // The dialog is never shown, so OK runs while it has never been the active window.
    PressOK(d);
    EXPECT_EQ(host.applied, QStringList { "front: Web" });
}

TEST(CustomFormatWindow, ChecksTheNameFirstThenTheNumbers)
{
    struct Case
    {
        // The name of the format being edited; empty means a new format.
        const char* original;
        Fields typed;
        QString message; // empty: accepted
    };
    // The name is checked before the numbers: a taken name wins over bad numbers, and a blank or
    // all-space name wins over a zero width. Names clash regardless of letter case with built-in
    // and custom formats alike; only a custom format edited under its own name ("Wide" kept as
    // "Wide") passes. Width 0.9 counts as not positive, 0.5 fps is accepted, 1e999 is too large,
    // and -1e999 for a side is reported as not positive ahead of the too-large rate.
    const Case cases[] = {
        { "", { "NTSC", "720", "480", "30" }, kNameTaken },
        { "", { "pal", "720", "480", "30" }, kNameTaken },
        { "", { "wide", "720", "480", "30" }, kNameTaken },
        { "Wide", { "Wide", "1000", "400", "30" }, "" },
        { "Wide", { "Tall", "400", "1000", "30" }, kNameTaken },
        { "", { "NTSC", "0", "-5", "abc" }, kNameTaken },
        // A built-in name is never a custom format's, not even the one being edited.
        { "ntsc", { "NTSC", "16", "16", "1" }, kNameTaken },
        { "1080P", { "1080p", "16", "16", "1" }, kNameTaken },
        { "", { "", "720", "480", "30" }, kNoName },
        { "", { "   ", "0", "480", "30" }, kNoName },
        { "", { "A", "0", "480", "30" }, kNotPositive },
        { "", { "A", "720", "-5", "30" }, kNotPositive },
        { "", { "A", "720", "480", "0" }, kNotPositive },
        { "", { "A", "720", "480", "abc" }, kNotPositive },
        { "", { "A", "0.9", "480", "30" }, kNotPositive },
        { "", { "A", "720", "480", "0.5" }, "" },
        { "", { "A", "8192", "8192", "240" }, "" },
        { "", { "A", "8193", "480", "30" }, kTooLarge },
        { "", { "A", "720", "9000", "30" }, kTooLarge },
        { "", { "A", "720", "480", "240.5" }, kTooLarge },
        { "", { "A", "1e999", "480", "30" }, kTooLarge },
        { "", { "A", "720", "480", "1e999" }, kTooLarge },
        { "", { "A", "-1e999", "480", "1e999" }, kNotPositive },
    };
    for (const auto& c : cases) {
        FakeHost host;
        // Every case gets a fresh host holding two custom formats, so a refused OK must leave the
        // count at 2 with no menu refresh.
        host.registry.AddOrAlterCustomVideoFormat(VideoFormat::Create("Wide", 1024, 432, 24));
        host.registry.AddOrAlterCustomVideoFormat(VideoFormat::Create("Tall", 432, 1024, 24));
        test::MessageRecorder messages;
        CustomFormatWindow d(host, nullptr, QString::fromUtf8(c.original));
        // Counts accepted() emissions: one when OK takes the values, none when it refuses them.
        QSignalSpy accepted(&d, &QDialog::accepted);
        Fill(d, c.typed);
        PressOK(d);
        // Tags each failure with the typed values, the only label the cases have.
        const QString what = c.typed.name + "|" + c.typed.width + "|" + c.typed.height + "|" + c.typed.fps;
        if (c.message.isEmpty()) {
            EXPECT_TRUE(messages.Messages().isEmpty()) << what.toStdString();
            EXPECT_EQ(accepted.count(), 1) << what.toStdString();
        } else {
            EXPECT_EQ(messages.Messages(), QStringList { c.message }) << what.toStdString();
            EXPECT_EQ(accepted.count(), 0) << what.toStdString();
            EXPECT_EQ(host.menuUpdates, 0) << what.toStdString();
            EXPECT_EQ(host.registry.CustomCount(), 2) << what.toStdString();
            EXPECT_EQ(Shown(d).name, c.typed.name) << what.toStdString();
        }
    }
}

TEST(CustomFormatWindow, StoresWholeSizesAndTheRateAsTyped)
{
    FakeHost host;
    CustomFormatWindow d(host, nullptr, QString());
    Fill(d, { "Odd", "640.9", "360.2", "29.97" });
    PressOK(d);
    const VideoFormatPtr f = host.registry.GetNamedVideoFormat("Odd");
    // 640.9 and 360.2 are cut down to 640 and 360, while 29.97 keeps its fraction.
    EXPECT_EQ(f->Width(), 640);
    EXPECT_EQ(f->Height(), 360);
    EXPECT_EQ(f->FPS(), 29.97);
}

// A number dropped on a side or the rate takes the field's place only where
// it is, whole, a number OK takes: a whole side from 1 to 8192, a rate above
// 0 up to 240. Anything else is refused and the field stays as it was.
TEST(CustomFormatWindow, ADroppedNumberIsTakenOnlyAsItIsAndAsOKTakesIt)
{
    FakeHost host;
    CustomFormatWindow d(host, nullptr, QString());
    // A side takes only a plain whole number, so "640.5", "1080p" and " 720" with a leading space
    // are refused. A rate may be any fraction in range, so "0.0001" is taken while "0.0" and
    // "240.01" are not.
    const struct
    {
        QLineEdit* field;
        const char* name;
        const char* dropped;
        bool taken;
    } cases[] = {
        { d.WidthField(), "width", "1", true },
        { d.WidthField(), "width", "8192", true },
        { d.WidthField(), "width", "0", false },
        { d.WidthField(), "width", "8193", false },
        { d.WidthField(), "width", "1080p", false },
        { d.WidthField(), "width", "640.5", false },
        { d.HeightField(), "height", "1080", true },
        { d.HeightField(), "height", "1080p", false },
        { d.HeightField(), "height", " 720", false },
        { d.FPSField(), "rate", "29.97", true },
        { d.FPSField(), "rate", "240", true },
        { d.FPSField(), "rate", "0.0001", true },
        { d.FPSField(), "rate", "0", false },
        { d.FPSField(), "rate", "0.0", false },
        { d.FPSField(), "rate", "240.01", false },
        { d.FPSField(), "rate", "25p", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.dropped) + " on the " + c.name);
        // A refused drop must leave the text as it was before; a taken drop must show exactly the
        // dropped string, not a reformatted number.
        const QString before = c.field->text();
        EXPECT_EQ(DropFromElsewhere(c.field, QString::fromUtf8(c.dropped)), c.taken);
        EXPECT_EQ(c.field->text().toStdString(), c.taken ? c.dropped : before.toStdString());
    }
}

TEST(CustomFormatWindow, EditingRenamesOrReappliesTheFormat)
{
    FakeHost host;
    host.registry.AddOrAlterCustomVideoFormat(VideoFormat::Create("A", 640, 480, 30));
    host.registry.AddOrAlterCustomVideoFormat(VideoFormat::Create("Other", 320, 240, 15));

    CustomFormatWindow d(host, nullptr, "A");
    EXPECT_EQ(Shown(d).name, "A");
    EXPECT_EQ(Shown(d).width, "640");
    // Renaming A to B replaces A rather than adding a format, and reports "A -> B" through
    // VideoFormatAltered.
    Fill(d, { "B", "640", "480", "30" });
    PressOK(d);
    EXPECT_FALSE(host.registry.VideoFormatNameExists("A", false));
    EXPECT_TRUE(host.registry.VideoFormatNameExists("B", false));
    EXPECT_EQ(host.registry.CustomCount(), 2);
    EXPECT_EQ(host.altered, QStringList { "A -> B" });

    CustomFormatWindow e(host, nullptr, "B");
    // Editing B under its own name still reports an alteration, "B -> B", and changes its height
    // in place.
    Fill(e, { "B", "640", "360", "30" });
    PressOK(e);
    EXPECT_EQ(host.registry.GetNamedVideoFormat("B")->Height(), 360);
    EXPECT_EQ(host.altered, (QStringList { "A -> B", "B -> B" }));

    // Only the letter case: neither removed nor duplicated, and it keeps its
    // place (the oldest format's entry stays the lowest).
    CustomFormatWindow f(host, nullptr, "Other");
    Fill(f, { "OTHER", "320", "240", "15" });
    PressOK(f);
    ASSERT_EQ(host.registry.CustomCount(), 2);
    EXPECT_EQ(host.registry.MenuEntryFormats().last()->Name(), "OTHER");
    EXPECT_EQ(host.altered.last(), "Other -> OTHER");
    EXPECT_TRUE(host.applied.isEmpty());
    // Three OKs in this test give three menu refreshes; none applied a format to a window, since
    // no window was passed and host.top is null.
    EXPECT_EQ(host.menuUpdates, 3);
}

TEST(CustomFormatWindow, CancelEscapeAndTheCloseBoxChangeNothing)
{
    // The Cancel button, Escape in the name field and closing the window are each tried with a
    // fresh host; the values filled in must not reach the registry, the menu or the front window.
    const std::function<void(CustomFormatWindow&)> ways[] = {
        [](CustomFormatWindow& d) { d.OKCancelButtons()->CancelButton()->click(); },
        [](CustomFormatWindow& d) { QTest::keyClick(d.NameField(), Qt::Key_Escape); },
        [](CustomFormatWindow& d) { d.close(); },
    };
    for (const auto& way : ways) {
        FakeHost host;
        QWidget front;
        front.show();
        host.top = &front;
        bool closed = false;
        RunModal(host, &front, QString(), [&](CustomFormatWindow& d) {
            Fill(d, { "Gone", "100", "100", "10" });
            way(d);
            // Checked straight after the action, before RunModal's own close, so it shows the
            // action itself dismissed the dialog.
            closed = !d.isVisible();
        });
        EXPECT_TRUE(closed);
        EXPECT_EQ(host.registry.CustomCount(), 0);
        EXPECT_EQ(host.menuUpdates, 0);
        EXPECT_TRUE(host.applied.isEmpty());
    }
}

TEST(CustomFormatWindow, ReturnIsOK)
{
    FakeHost host;
    RunModal(host, nullptr, QString(), [](CustomFormatWindow& d) {
        d.NameField()->setText("Keyed");
        // Return pressed in the rate field, away from any button, must act as OK and add the
        // format under the typed name.
        QTest::keyClick(d.FPSField(), Qt::Key_Return);
    });
    EXPECT_TRUE(host.registry.VideoFormatNameExists("Keyed", false));
}
