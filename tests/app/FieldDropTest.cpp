// Words and numbers dragged with the pointer of the X server (xdotool) onto
// the program's one-line fields, from the label editor's field, from the
// user guide and from another program: number fields of the trip panel, the
// label editor and the dialogs, and text fields. These tests run only under
// an X server (test_app_field_drops_x11).

#include "app/HelpWindow.h"
#include "app/MainMenuBar.h"
#include "browser/FolderItemBrowser.h"
#include "browser/FullPathWindow.h"
#include "controls/AdvancedSlider.h"
#include "editors/LabelEditor.h"
#include "model/Point.h"
#include "model/TripSegment.h"
#include "model/VYLabel.h"
#include "movie/FxMovie.h"
#include "movie/MovieOutputSetup.h"
#include "movie/widgets/CompressionSettingsDialog.h"
#include "movie/widgets/CustomFormatWindow.h"
#include "movie/widgets/OptionsWindow.h"
#include "tests/app/PointerWindowsFixture.h"
#include "tests/support/PointerDrag.h"
#include "tests/support/WindowDialogAnswers.h"
#include "timeline/VoyentEffect.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTextCursor>

using namespace vy;
using namespace vy::test;

namespace {

constexpr int kWaitMs = 20000;
// Where the label editor and the other program are put for the drags:
// beside the windows whose fields take them.
const QPoint kEditorPlace(20, 720);
const QPoint kOtherProgramPlace(20, 1000);

class FieldDrops : public PointerWindowsFixture
{
protected:
    // A new project window at the place, shown; null when it did not show.
    MainWindow* OpenWindow(QPoint place)
    {
        MainWindow* window = Real(mApp->HandleNew(true));
        window->move(place);
        return QTest::qWaitForWindowExposed(window) ? window : nullptr;
    }

    // The window's current trip.
    static std::shared_ptr<TripSegment> Trip(MainWindow* window)
    {
        const auto movie = std::dynamic_pointer_cast<FxMovie>(window->GetMovieDocument());
        return movie ? movie->GetCurrentTripSegment() : nullptr;
    }

    // Opens the label editor on the first label of the window's trip; its
    // field, or null when it did not show.
    QPlainTextEdit* OpenLabel(MainWindow* window, const QString& text)
    {
        LabelEditor* editor = EditFirstLabel(window, text);
        if (!editor || !QTest::qWaitForWindowExposed(editor))
            return nullptr;
        return editor->LabelEdit();
    }

    // The field holding the text, the part from `from` to `to` selected and
    // shown (the label editor put beside the windows).
    static void ShowSelected(QPlainTextEdit* field, const QString& text, int from, int to)
    {
        if (field->toPlainText() != text)
            field->setPlainText(text);
        QTextCursor selection = field->textCursor();
        selection.setPosition(from);
        selection.setPosition(to, QTextCursor::KeepAnchor);
        field->setTextCursor(selection);
        field->ensureCursorVisible();
        if (field->window() == LabelEditor::Current())
            field->window()->move(kEditorPlace);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    // Drags the selection of the program's own field from its middle with
    // the pointer and lets it go at `at` (global), over the target. Empty
    // when each step did its part.
    static QString DragOnto(QPlainTextEdit* source, QWidget* target, QPoint at)
    {
        const QTextCursor selection = source->textCursor();
        const QPoint press
            = source->viewport()->mapToGlobal(Middle(source, selection.selectionStart(), selection.selectionEnd()));
        if (QApplication::widgetAt(press) != source->viewport())
            return QStringLiteral("the selection is not shown");
        if (QApplication::widgetAt(at) != target)
            return QStringLiteral("the target is not shown where it is let go");
        const FieldDrags drags(source->viewport());
        // The target's window hears of every step of a drag over it, also
        // where its fields refuse it.
        const DragPlaces over(target->window()->windowHandle());
        const QPoint place = target->window()->mapFromGlobal(at);
        PointerGesture gesture;
        gesture.Then(MoveTo(press))
            .Then({ "mousedown", "1" })
            .Then(
                MoveTo(at), [&] { return drags.mStarted == 1; }, "drag from the field")
            .Then(
                { "sleep", "0" }, [&] { return over.mPlaces.contains(place); }, "drag over the target")
            .Then(
                { "mouseup", "1" }, [&] { return drags.mEnded == 1; }, "end of the drag");
        QString failure = gesture.Run(kWaitMs);
        if (!failure.isEmpty())
            Xdotool({ "mouseup", "1" });
        else if (drags.mStarted != 1)
            failure = QStringLiteral("%1 drags").arg(drags.mStarted);
        return failure;
    }

    // Drags the word out of another program's field holding the text and
    // lets it go at `at` (global), over the target: that program's text
    // after the drag, in `left`. Empty when each step did its part.
    static QString DragFromAnotherProgram(
        const QString& text, const QString& word, QWidget* target, QPoint at, QString* left)
    {
        if (QApplication::widgetAt(at) != target)
            return QStringLiteral("the target is not shown where it is let go");
        DragSourceProgram program(text, word, kOtherProgramPlace);
        const QStringList ready = program.Said(QStringLiteral("ready")).split(' ');
        if (ready.size() != 4)
            return QStringLiteral("the other program did not start");
        const QPoint from(ready[0].toInt(), ready[1].toInt());
        const DragPlaces over(target->window()->windowHandle());
        const QPoint place = target->window()->mapFromGlobal(at);
        // Its first steps inside that program's field (see PointerDrag.h).
        if (!Xdotool({ "mousemove", QString::number(from.x()), QString::number(from.y()), "mousedown", "1", "mousemove",
                QString::number(from.x() + 2 * QApplication::startDragDistance()), QString::number(from.y()) })
            || !program.Heard(QStringLiteral("drag")))
            return QStringLiteral("no drag from the other program");
        Xdotool(MoveTo(at));
        const bool reached = QTest::qWaitFor([&] { return over.mPlaces.contains(place); }, kWaitMs);
        Xdotool({ "mouseup", "1" });
        *left = program.TextAfterDrag();
        return reached ? QString() : QStringLiteral("the drag did not reach the target");
    }
};

// Runs the body while the dialog of type T, which `open` shows and runs
// with exec(), is shown, then cancels it; false when it was not shown.
template <typename T> bool WhileShown(const std::function<void()>& open, const std::function<void(T*)>& body)
{
    bool shown = false;
    QObject scope;
    AnswerNext<T>(
        [&](T* dialog) {
            shown = true;
            body(dialog);
            static_cast<QDialog*>(dialog)->reject();
        },
        &scope);
    open();
    return shown;
}

} // namespace

// A word or a number dragged onto one of the program's one-line fields, as a
// user drags it: a number field (the trip panel's sliders and speed, the
// label's size, the leads of Options, the key frames of the compression
// settings, the size and rate of a custom format) takes a number it holds as
// it is, in place of its own, and refuses a word, a number with a letter
// after it (the 1080 of "1080p" fits a custom format's sides, the 25 of
// "25p" the sliders, the leads and the rate too) and a number out of its
// range while the drag moves, so that the text stays where it comes from and
// the field and what it stands for stay as they were; a text field (the
// Save Movie dialog's file name, a custom format's name, Go to Folder's
// path) takes every word where it is let go. The words come from the label
// editor's field; the dialogs of the label's window are window-modal over
// another project window, from which the label can be dragged while they are
// shown. Over an application-modal dialog (a custom format, Go to Folder) no
// window of the program can be dragged from: the words there come from
// another program, as they do onto the Trail Width once more.
TEST_F(FieldDrops, AFieldTakesADroppedTextOnlyWhereItHoldsItAsItIs)
{
    MainWindow* labelWindow = OpenWindow(QPoint(0, 0));
    MainWindow* dialogWindow = OpenWindow(QPoint(600, 560));
    ASSERT_TRUE(labelWindow && dialogWindow);
    ASSERT_TRUE(Trip(labelWindow));
    const QString labelText = QStringLiteral("alpha 25 999999 1080p 25p");
    struct Word
    {
        const char* text;
        bool number; // a number in the range of every number field below
    };
    const Word words[]
        = { { "alpha", false }, { "25", true }, { "999999", false }, { "1080p", false }, { "25p", false } };

    VoyentEffect* panel = labelWindow->Voyent();
    // A value typed or dropped into a slider's field is taken after a pause.
    const auto panelSettled = [panel] {
        for (AdvancedSlider* slider : { panel->TrailWidthSlider(), panel->FadeLengthSlider(), panel->OpacitySlider() })
            if (slider->EditChangedTimer()->isActive())
                return false;
        return true;
    };

    // Shows the field and runs the drags onto it while it is shown.
    using Drags = std::function<void(QLineEdit * field)>;
    using Show = std::function<void(const Drags&)>;
    const auto inPanel = [](QLineEdit* field) { return Show([field](const Drags& drags) { drags(field); }); };
    const auto options = [&](const Drags& drags) {
        EXPECT_TRUE(
            WhileShown<OptionsWindow>([&] { mApp->MenuBar().Dispatch(QStringLiteral("EditLeadInOut"), dialogWindow); },
                [&](OptionsWindow* dialog) { drags(dialog->LeadInField()); }));
    };
    // Generate Movie as a compressed QuickTime movie: the Save Movie dialog,
    // then the compression settings.
    const auto generateMovie = [&](bool compression) {
        return Show([&, compression](const Drags& drags) {
            bool shown = false;
            QObject scope;
            AnswerOutFormat(kExportCompressed, &scope);
            if (compression) {
                AnswerFileDialog(mDir.filePath("movie.mov"), &scope);
                AnswerNext<CompressionSettingsDialog>(
                    [&](CompressionSettingsDialog* dialog) {
                        shown = true;
                        // A codec that takes key frames.
                        for (int i = 0; i < dialog->CodecMenu()->count() && !dialog->KeyFrameField()->isEnabled(); ++i)
                            dialog->CodecMenu()->setCurrentIndex(i);
                        EXPECT_TRUE(dialog->KeyFrameField()->isEnabled());
                        drags(dialog->KeyFrameField()->findChild<QLineEdit*>());
                        dialog->reject();
                    },
                    &scope);
            } else {
                AnswerNext<QFileDialog>(
                    [&](QFileDialog* dialog) {
                        shown = true;
                        drags(dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")));
                        dialog->reject();
                    },
                    &scope);
            }
            dialogWindow->GenerateMovieButton()->click();
            EXPECT_TRUE(shown);
        });
    };
    const auto customFormat = [&](QLineEdit* (CustomFormatWindow::*field)() const) {
        return Show([&, field](const Drags& drags) {
            EXPECT_TRUE(WhileShown<CustomFormatWindow>(
                [&] { mApp->MenuBar().Dispatch(QStringLiteral("FormatAddCustomFormat"), dialogWindow); },
                [&](CustomFormatWindow* dialog) { drags((dialog->*field)()); }));
        });
    };
    // File > Open with Alt held, then Go to Folder... in its favourites.
    const auto goToFolder = [&](const Drags& drags) {
        QObject scope;
        bool shown = false;
        AnswerNext<FolderItemBrowser>(
            [&](FolderItemBrowser* browser) {
                Xdotool({ "keyup", "alt" });
                shown = WhileShown<FullPathWindow>(
                    [&] {
                        for (QAction* item : browser->FavoritesMenu()->actions())
                            if (item->text() == QString::fromUtf8("Go to Folder\u2026"))
                                item->trigger();
                    },
                    [&](FullPathWindow* window) { drags(window->PathField()); });
                browser->reject();
            },
            &scope);
        Xdotool({ "keydown", "alt" });
        mApp->MenuBar().Dispatch(QStringLiteral("FileOpen"), dialogWindow);
        Xdotool({ "keyup", "alt" });
        EXPECT_TRUE(shown);
    };

    QLineEdit* shownField = nullptr;
    const auto fieldText = [&] { return shownField->text(); };
    const auto trip = [&] { return Trip(labelWindow); };
    enum Source { kLabel, kOtherProgram };
    // What a field takes: numbers of its range, every text, or no drop at
    // all (Qt's spin boxes take none).
    enum Takes { kNumbers, kText, kNothing };
    struct Field
    {
        const char* name;
        Takes takes;
        Source source;
        Show show;
        // What the program holds from the field once it has settled.
        std::function<QString()> value;
    };
    const Field fields[] = {
        { "the trip panel's Trail Width", kNumbers, kLabel, inPanel(panel->TrailWidthSlider()->EditPart()),
            [&] { return QString::number(trip()->mLegWidth); } },
        { "the trip panel's Fade Length", kNumbers, kLabel, inPanel(panel->FadeLengthSlider()->EditPart()),
            [&] { return QString::number(trip()->mFadeLength); } },
        { "the trip panel's Opacity", kNumbers, kLabel, inPanel(panel->OpacitySlider()->EditPart()),
            [&] { return QString::number(trip()->mOpacity); } },
        { "the trip panel's pixels per second", kNumbers, kLabel, inPanel(panel->PixelsPerSecondEdit()),
            [&] { return QString::number(trip()->mEffectSpeed); } },
        { "the label editor's size", kNumbers, kLabel,
            [&](const Drags& drags) {
                ASSERT_TRUE(OpenLabel(labelWindow, labelText));
                drags(LabelEditor::Current()->SizeCombo()->lineEdit());
            },
            [&] { return QString::number(mLabel->GetFontSize(false)); } },
        { "the lead in of Options", kNumbers, kLabel, options, fieldText },
        { "the key frames of the compression settings", kNothing, kLabel, generateMovie(true), fieldText },
        { "the file name of the Save Movie dialog", kText, kLabel, generateMovie(false), fieldText },
        { "the width of a custom format", kNumbers, kOtherProgram, customFormat(&CustomFormatWindow::WidthField),
            fieldText },
        { "the height of a custom format", kNumbers, kOtherProgram, customFormat(&CustomFormatWindow::HeightField),
            fieldText },
        { "the frame rate of a custom format", kNumbers, kOtherProgram, customFormat(&CustomFormatWindow::FPSField),
            fieldText },
        { "the name of a custom format", kText, kOtherProgram, customFormat(&CustomFormatWindow::NameField),
            fieldText },
        { "Go to Folder's path", kText, kOtherProgram, goToFolder, fieldText },
        { "the trip panel's Trail Width", kNumbers, kOtherProgram, inPanel(panel->TrailWidthSlider()->EditPart()),
            [&] { return QString::number(trip()->mLegWidth); } },
    };

    for (const Field& f : fields) {
        SCOPED_TRACE(std::string(f.name) + (f.source == kLabel ? ", from the label" : ", from another program"));
        int runs = 0;
        f.show([&](QLineEdit* field) {
            ++runs;
            ASSERT_TRUE(field);
            shownField = field;
            // Opened once the field is shown: a dialog that takes the
            // keyboard focus from the label editor closes it.
            QPlainTextEdit* label = f.source == kLabel ? OpenLabel(labelWindow, labelText) : nullptr;
            ASSERT_TRUE(label || f.source != kLabel);
            for (const Word& w : words) {
                SCOPED_TRACE(w.text);
                const QString word = QString::fromUtf8(w.text);
                const int from = int(labelText.indexOf(word));
                if (label)
                    ShowSelected(label, labelText, from, from + int(word.size()));
                labelWindow->SetDirtyFlag(false);
                const QString fieldBefore = field->text();
                const QString valueBefore = f.value();
                // A number field takes a number wherever it is let go; a text
                // field where it is let go: here past the end of its text.
                const QPoint at = field->mapToGlobal(
                    f.takes != kText ? field->rect().center() : QPoint(field->width() - 4, field->height() / 2));
                if (f.takes == kText) {
                    ASSERT_EQ(field->cursorPositionAt(field->mapFromGlobal(at)), fieldBefore.size());
                }
                QString left;
                if (label) {
                    ASSERT_EQ(DragOnto(label, field, at).toStdString(), "");
                    left = label->toPlainText();
                    EXPECT_EQ(mLabel->mText.toStdString(), left.toStdString());
                } else {
                    ASSERT_EQ(DragFromAnotherProgram(labelText, word, field, at, &left).toStdString(), "");
                }
                ASSERT_TRUE(QTest::qWaitFor(panelSettled, kWaitMs));

                const bool taken = f.takes == kText || (f.takes == kNumbers && w.number);
                EXPECT_EQ(left.toStdString(),
                    (taken ? QString(labelText).remove(from, word.size()) : labelText).toStdString());
                if (!taken) {
                    EXPECT_EQ(field->text().toStdString(), fieldBefore.toStdString());
                    EXPECT_EQ(f.value().toStdString(), valueBefore.toStdString());
                } else if (f.takes == kNumbers) {
                    EXPECT_EQ(field->text().toStdString(), w.text);
                    EXPECT_EQ(f.value().toStdString(), w.text);
                } else {
                    EXPECT_EQ(field->text().toStdString(), (fieldBefore + word).toStdString());
                }
            }
            if (label)
                LabelEditor::Current()->hide();
            shownField = nullptr;
        });
        EXPECT_EQ(runs, 1);
    }
}

// The user guide's text copied onto the trip panel's Trail Width: "1. Ch"
// (the start of a step of the guide) and a number out of the width's range
// are refused, the width staying as it was (it was read as 101 and clamped
// to 50); a number of the range takes the width's place. The guide keeps its
// text either way.
TEST_F(FieldDrops, ANumberFromTheGuideTakesTheTrailWidthsPlaceOnlyInItsRange)
{
    MainWindow* window = OpenWindow(QPoint(0, 0));
    ASSERT_TRUE(window);
    mApp->MenuBar().Dispatch(QStringLiteral("HelpTheVoyentEffectHelp"), nullptr);
    mHelp = HelpWindow::Instance();
    ASSERT_TRUE(mHelp);
    mHelp->resize(600, 300);
    mHelp->move(0, 720);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mHelp));
    QPlainTextEdit* guide = mHelp->GuideField();
    const QString text = guide->toPlainText();
    AdvancedSlider* width = window->Voyent()->TrailWidthSlider();
    QLineEdit* field = width->EditPart();
    ASSERT_EQ(field->cursorPositionAt(QPoint(field->width() - 3, field->height() / 2)), field->text().size());
    // Past the end of the width's text, where Qt put a text in after it.
    const QPoint at = field->mapToGlobal(QPoint(field->width() - 3, field->height() / 2));

    const struct
    {
        const char* dragged;
        const char* in; // where the guide holds it
        bool taken;
    } cases[] = {
        { "1. Ch", "1. Choose a map", false },
        { "1080", "1920x1080", false },
        { "25", "25 for PAL", true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dragged);
        const int from = int(text.indexOf(QString::fromUtf8(c.in)) + QString::fromUtf8(c.in).indexOf(c.dragged));
        ASSERT_GE(from, 0);
        const QString dragged = QString::fromUtf8(c.dragged);
        ShowSelected(guide, text, from, from + int(dragged.size()));
        const QString before = field->text();
        const int widthBefore = Trip(window)->mLegWidth;
        ASSERT_EQ(DragOnto(guide, field, at).toStdString(), "");
        ASSERT_TRUE(QTest::qWaitFor([&] { return !width->EditChangedTimer()->isActive(); }, kWaitMs));
        EXPECT_EQ(guide->toPlainText(), text);
        EXPECT_EQ(field->text().toStdString(), (c.taken ? dragged : before).toStdString());
        EXPECT_EQ(Trip(window)->mLegWidth, c.taken ? dragged.toInt() : widthBefore);
    }
}
