#include "editors/LabelEditor.h"

#include "EditorFakes.h"
#include "editors/LabelEditorPlacement.h"
#include "editors/LabelTextEdit.h"
#include "persistence/XMLToolbox.h"
#include "platform/MacRoman.h"
#include "tests/model/TextWriter.h"
#include "tests/support/AssertRecorder.h"
#include "tests/support/ColorDialogAnswer.h"
#include "tests/support/FieldDrag.h"
#include "tests/support/PointerDrag.h"

#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFontDatabase>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <random>

using namespace vy;
using namespace vy::test;

namespace {

class LabelEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LabelEditor::Install();
        mWorld.mWindow.move(100, 100);
        mWorld.mWindow.show();
    }
    void TearDown() override
    {
        if (LabelEditor* editor = LabelEditor::Current())
            editor->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Opens the editor on the label and returns it.
    LabelEditor* Edit(const std::shared_ptr<VYLabel>& label)
    {
        label->Edit();
        LabelEditor* editor = LabelEditor::Current();
        EXPECT_TRUE(editor);
        return editor;
    }

    // Opens the editor on the label in small type, wide enough for lines of the
    // longest and shown on the screen; null when it did not open or show.
    LabelEditor* EditWide(const std::shared_ptr<VYLabel>& label)
    {
        label->SetFontSize(5);
        LabelEditor* editor = Edit(label);
        if (!editor)
            return nullptr;
        editor->setGeometry(QRect(QPoint(0, editor->y()), QSize(1500, editor->height())));
        return QTest::qWaitForWindowExposed(editor) ? editor : nullptr;
    }

    static void ExpectSame(const VYLabel& label, const VYLabel& copy)
    {
        EXPECT_EQ(label.mText, copy.mText);
        EXPECT_EQ(label.mFont, copy.mFont);
        EXPECT_EQ(label.GetFontSize(false), copy.GetFontSize(false));
        EXPECT_EQ(label.mFontColor, copy.mFontColor);
        EXPECT_EQ(label.mBold, copy.mBold);
        EXPECT_EQ(label.mItalic, copy.mItalic);
        EXPECT_EQ(label.mUnderline, copy.mUnderline);
        EXPECT_EQ(label.mShowPoint, copy.mShowPoint);
    }

    LabelWorld mWorld;
};

} // namespace

TEST_F(LabelEditorTest, LoadsTheLabelWithoutWritingAndShowsAboveIt)
{
    auto label = mWorld.AddLabel(100, 200, QStringLiteral("Hello\rWorld"));
    label->SetFontSize(24);
    label->mFontColor = QColor(0x12, 0x34, 0x56);
    label->mBold = true;
    label->mShowPoint = false;
    VYLabel before(label->mAnchorPoint.lock(), Qt::white, 0, 0);
    before.CopyStyle(*label);
    before.mText = label->mText;
    before.mShowPoint = label->mShowPoint;

    LabelEditor* editor = Edit(label);
    ASSERT_TRUE(editor);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(editor->isWindow());
    EXPECT_TRUE(editor->windowFlags().testFlag(Qt::Tool));
    EXPECT_EQ(editor->parentWidget(), &mWorld.mWindow);
    EXPECT_EQ(editor->Label(), label);
    EXPECT_EQ(editor->FontPop()->currentIndex(), 0);
    EXPECT_EQ(editor->FontPop()->currentText(), "System");
    EXPECT_EQ(editor->SizeCombo()->currentText(), "24");
    EXPECT_EQ(editor->mFontColor, QColor(0x12, 0x34, 0x56));
    EXPECT_TRUE(editor->BoldButton()->isChecked());
    EXPECT_FALSE(editor->ItalicButton()->isChecked());
    EXPECT_FALSE(editor->ShowPointButton()->isChecked());
    EXPECT_EQ(editor->LabelEdit()->toPlainText(), "Hello\nWorld");
    EXPECT_EQ(editor->LabelEdit()->textCursor().selectedText().size(), QString("Hello\nWorld").size());
    EXPECT_TRUE(editor->mInitialized);

    // Loading writes nothing.
    ExpectSame(*label, before);
    EXPECT_EQ(mWorld.mWindow.mCanvas->mRefreshes, 0);
    EXPECT_EQ(mWorld.mWindow.mDirtyMarks, 0);

    // Two lines high (as far apart as the field lays them out, which in some
    // fonts is a pixel more than their line spacing), its bottom on the box's
    // top and its left on the box's left.
    const QTextDocument* document = editor->LabelEdit()->document();
    const int line = int(document->documentLayout()->blockBoundingRect(document->firstBlock()).height());
    EXPECT_GE(line, QFontMetrics(editor->LabelEdit()->font()).lineSpacing());
    EXPECT_EQ(editor->height(), 26 + 2 * line + 6);
    EXPECT_EQ(editor->minimumHeight(), editor->height());
    EXPECT_EQ(editor->maximumHeight(), editor->height());
    const QPoint canvas = mWorld.mWindow.mCanvas->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(editor->geometry().left(), label->GetBoxLeft() + canvas.x());
    EXPECT_EQ(editor->geometry().bottom() + 1, label->GetBoxTop() + canvas.y());
    EXPECT_EQ(editor->width(), 394);
    EXPECT_EQ(editor->LabelEdit()->geometry(), QRect(2, 26, 390, editor->height() - 28));
}

TEST_F(LabelEditorTest, EveryChangeWritesAllFieldsThenRedrawsThenMarksChanged)
{
    auto label = mWorld.AddLabel(100, 200, QStringLiteral("Old"));
    LabelEditor* editor = Edit(label);
    ASSERT_TRUE(editor);

    // What the label held at each redraw, and whether the mark came after it.
    struct Seen
    {
        QString text;
        QString font;
        int size;
        QColor color;
        bool bold, italic, underline, showPoint;
        int dirtyMarks;
    };
    QList<Seen> seen;
    int refreshesAtMark = -1;
    mWorld.mWindow.mCanvas->mOnRefresh = [&] {
        seen.append({ label->mText, label->mFont, label->GetFontSize(false), label->mFontColor, label->mBold,
            label->mItalic, label->mUnderline, label->mShowPoint, mWorld.mWindow.mDirtyMarks });
    };
    mWorld.mWindow.mOnDirty = [&] { refreshesAtMark = mWorld.mWindow.mCanvas->mRefreshes; };

    // Bold: the label is written whole, including what changed behind the editor's back.
    label->mItalic = true;
    label->mText = QStringLiteral("Changed elsewhere");
    editor->BoldButton()->click();
    ASSERT_EQ(seen.size(), 1);
    EXPECT_TRUE(seen[0].bold);
    EXPECT_FALSE(seen[0].italic);
    EXPECT_EQ(seen[0].text, "Old");
    EXPECT_EQ(seen[0].font, "System");
    EXPECT_EQ(seen[0].size, 18);
    EXPECT_EQ(seen[0].color, QColor(0xFFFF00));
    EXPECT_EQ(seen[0].dirtyMarks, 0);
    EXPECT_EQ(refreshesAtMark, 1);
    EXPECT_EQ(mWorld.mWindow.mDirtyMarks, 1);

    struct Step
    {
        const char* name;
        std::function<void()> act;
        std::function<bool(const VYLabel&)> holds;
    };
    const std::vector<Step> steps = {
        { "italic", [&] { editor->ItalicButton()->click(); }, [](const VYLabel& l) { return l.mItalic; } },
        { "underline", [&] { editor->UnderlineButton()->click(); }, [](const VYLabel& l) { return l.mUnderline; } },
        { "show point", [&] { editor->ShowPointButton()->click(); }, [](const VYLabel& l) { return !l.mShowPoint; } },
        { "size from the list", [&] { editor->SizeCombo()->setCurrentIndex(editor->SizeCombo()->findText("36")); },
            [](const VYLabel& l) { return l.GetFontSize(false) == 36; } },
        { "colour chosen",
            [&] {
                const test::ColorDialogAnswer answer([](const QString& prompt, QColor* color) {
                    EXPECT_EQ(prompt, "Select a font color");
                    *color = QColor(0, 0, 255, 10);
                    return true;
                });
                editor->ColorButton()->click();
            },
            [](const VYLabel& l) { return l.mFontColor == QColor(0, 0, 255); } },
        { "colour dialog cancelled",
            [&] {
                const test::ColorDialogAnswer answer([](const QString&, QColor*) { return false; });
                editor->ColorButton()->click();
            },
            [](const VYLabel& l) { return l.mFontColor == QColor(0, 0, 255); } },
        { "line break button",
            [&] {
                editor->LabelEdit()->moveCursor(QTextCursor::End);
                editor->AddReturnButton()->click();
            },
            [](const VYLabel& l) { return l.mText == "Old\r"; } },
        { "typing", [&] { QTest::keyClicks(editor->LabelEdit(), "ab"); },
            [](const VYLabel& l) { return l.mText == "Old\rab"; } },
    };
    if (editor->FontPop()->count() > 1) {
        const QString other = editor->FontPop()->itemText(1);
        editor->FontPop()->setCurrentIndex(1);
        EXPECT_EQ(label->mFont, other);
    }
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const int marks = mWorld.mWindow.mDirtyMarks;
        const int redraws = mWorld.mWindow.mCanvas->mRefreshes;
        step.act();
        EXPECT_TRUE(step.holds(*label));
        EXPECT_GT(mWorld.mWindow.mCanvas->mRefreshes, redraws);
        EXPECT_GT(mWorld.mWindow.mDirtyMarks, marks);
        // The mark always follows the redraw.
        EXPECT_EQ(seen.last().dirtyMarks, mWorld.mWindow.mDirtyMarks - 1);
    }
}

TEST_F(LabelEditorTest, TypedSizesAreWrittenAsTypedAndOnlyWhenValid)
{
    auto label = mWorld.AddLabel(100, 200, QStringLiteral("Size"));
    LabelEditor* editor = Edit(label);
    ASSERT_TRUE(editor);
    QList<int> sizes;
    mWorld.mWindow.mCanvas->mOnRefresh = [&] { sizes << label->GetFontSize(false); };

    QLineEdit* field = editor->SizeCombo()->lineEdit();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    // An empty box is no size: nothing written.
    EXPECT_TRUE(sizes.isEmpty());
    QTest::keyClicks(field, "24");
    EXPECT_EQ(sizes, QList<int>({ 2, 24 }));
    // Letters are refused.
    QTest::keyClicks(field, "x");
    EXPECT_EQ(field->text(), "24");
    EXPECT_EQ(label->GetFontSize(false), 24);

    // With the box empty, other changes keep the label's size.
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    editor->BoldButton()->click();
    EXPECT_EQ(label->GetFontSize(false), 24);
    EXPECT_TRUE(label->mBold);
}

TEST_F(LabelEditorTest, LoadingAnotherLabelWritesNothingAndReusesTheEditor)
{
    auto first = mWorld.AddLabel(100, 200, QStringLiteral("First"));
    auto second = mWorld.AddLabel(300, 100, QStringLiteral("Second"));
    second->mFont = QStringLiteral("system");
    second->mItalic = true;
    second->SetFontSize(36);
    LabelEditor* editor = Edit(first);
    ASSERT_TRUE(editor);

    EXPECT_EQ(Edit(second), editor);
    EXPECT_EQ(editor->Label(), second);
    EXPECT_EQ(first->mText, "First");
    EXPECT_FALSE(first->mItalic);
    EXPECT_EQ(first->GetFontSize(false), 18);
    EXPECT_EQ(second->mFont, "system");
    EXPECT_EQ(second->GetFontSize(false), 36);
    EXPECT_EQ(editor->SizeCombo()->currentText(), "36");
    EXPECT_TRUE(editor->ItalicButton()->isChecked());
    EXPECT_EQ(mWorld.mWindow.mCanvas->mRefreshes, 0);
    EXPECT_EQ(mWorld.mWindow.mDirtyMarks, 0);

    // Hidden by Return, shown again by the next edit: still the same editor.
    QTest::keyClick(editor->LabelEdit(), Qt::Key_Return);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(Edit(first), editor);
    EXPECT_TRUE(editor->isVisible());
}

TEST_F(LabelEditorTest, ClosingHidesTheEditorAndTheNextEditShowsItWithTheUsersWidth)
{
    auto label = mWorld.AddLabel(100, 200, QStringLiteral("Label"));
    QPointer<LabelEditor> editor = Edit(label);
    ASSERT_TRUE(editor);
    // The user makes it wider, then closes its window.
    editor->resize(520, editor->height());
    const QRect shown = editor->geometry();
    editor->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(editor.isNull()) << "closing only hides it";
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(LabelEditor::Current(), editor.data());

    // The next edit shows the same editor, as wide as the user made it, in
    // its place above the label.
    EXPECT_EQ(Edit(label), editor.data());
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->geometry(), shown);
    EXPECT_EQ(editor->LabelEdit()->toPlainText(), "Label");

    // At quit it closes for good and the labels forget it.
    QMetaObject::invokeMethod(qApp, "aboutToQuit", Qt::DirectConnection);
    EXPECT_EQ(LabelEditor::Current(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(editor.isNull());
    QPointer<LabelEditor> next = Edit(label);
    ASSERT_TRUE(next);
    EXPECT_TRUE(next->isVisible());
}

TEST_F(LabelEditorTest, TheEditorGoesWithTheProjectWindowItFloatsOver)
{
    auto label = mWorld.AddLabel(100, 200, QStringLiteral("Label"));
    QPointer<LabelEditor> editor = Edit(label);
    ASSERT_TRUE(editor);
    // The project window going takes its editor along, which tells the labels too.
    {
        LabelWorld other;
        other.mWindow.show();
        auto elsewhere = other.AddLabel(50, 60, QStringLiteral("Elsewhere"));
        EXPECT_EQ(Edit(elsewhere), editor.data());
        EXPECT_EQ(editor->parentWidget(), &other.mWindow);
    }
    EXPECT_TRUE(editor.isNull());
    EXPECT_EQ(LabelEditor::Current(), nullptr);
    QPointer<LabelEditor> next = Edit(label);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->parentWidget(), &mWorld.mWindow);
}

TEST_F(LabelEditorTest, ReturnHidesAndModifiedKeysTypeTheCharacter)
{
    auto label = mWorld.AddLabel(100, 200, QStringLiteral("ab"));
    LabelEditor* editor = Edit(label);
    ASSERT_TRUE(editor);
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor));
    QPlainTextEdit* field = editor->LabelEdit();
    field->moveCursor(QTextCursor::End);
    const int oneLine = editor->height();

    QTest::keyClick(field, Qt::Key_Return, Qt::AltModifier);
    EXPECT_EQ(label->mText, "ab\r");
    const int lineHeight
        = int(field->document()->documentLayout()->blockBoundingRect(field->document()->firstBlock()).height());
    EXPECT_EQ(editor->height(), oneLine + lineHeight);
    QTest::keyClick(field, Qt::Key_Enter, Qt::ControlModifier);
    EXPECT_EQ(label->mText, "ab\r\r");
    QTest::keyClick(field, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(label->mText, "ab\r\r\t");
    EXPECT_TRUE(editor->isVisible());

    // Tab goes to the size box and back.
    QTest::keyClick(field, Qt::Key_Tab);
    EXPECT_TRUE(editor->SizeCombo()->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(field->hasFocus());

    const int marks = mWorld.mWindow.mDirtyMarks;
    QTest::keyClick(field, Qt::Key_Enter);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(label->mText, "ab\r\r\t");
    EXPECT_EQ(mWorld.mWindow.mDirtyMarks, marks);
}

TEST_F(LabelEditorTest, AFontThatIsNotInstalledIsKept)
{
    auto label = mWorld.AddLabel(100, 200, QStringLiteral("Font"));
    label->mFont = QStringLiteral("Zzq Not An Installed Font");
    LabelEditor* editor = Edit(label);
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->FontPop()->currentIndex(), -1);
    EXPECT_EQ(editor->FontPop()->placeholderText(), "Zzq Not An Installed Font");
    editor->BoldButton()->click();
    EXPECT_EQ(label->mFont, "Zzq Not An Installed Font");
    EXPECT_TRUE(label->mBold);

    // Picking a font replaces it; an empty name shows and writes "System".
    editor->FontPop()->setCurrentIndex(0);
    EXPECT_EQ(label->mFont, "System");
    auto unnamed = mWorld.AddLabel(200, 200, QStringLiteral("Unnamed"));
    unnamed->mFont.clear();
    Edit(unnamed);
    EXPECT_EQ(editor->FontPop()->currentIndex(), 0);
    editor->ItalicButton()->click();
    EXPECT_EQ(unnamed->mFont, "System");
}

TEST_F(LabelEditorTest, HidesShortlyAfterLosingTheFocusButNotWithinItself)
{
    auto label = mWorld.AddLabel(100, 200, QStringLiteral("Focus"));
    LabelEditor* editor = Edit(label);
    ASSERT_TRUE(editor);
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor));

    // It hides, if at all, when its timer for the lost focus fires.
    const QTimer* hideTimer = editor->findChild<QTimer*>(QStringLiteral("NoFocusTimer"));
    ASSERT_TRUE(hideTimer);
    const auto settled = [&] { return QTest::qWaitFor([&] { return !hideTimer->isActive(); }, 1000); };

    // Moving between its own controls keeps it.
    editor->FontPop()->setFocus();
    editor->LabelEdit()->setFocus();
    EXPECT_TRUE(settled());
    EXPECT_TRUE(editor->isVisible());

    // The colour dialog up: never hidden.
    editor->mInColorPicker = true;
    mWorld.mWindow.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&mWorld.mWindow));
    EXPECT_TRUE(settled());
    EXPECT_TRUE(editor->isVisible());
    editor->mInColorPicker = false;

    Edit(label);
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor));
    mWorld.mWindow.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&mWorld.mWindow));
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !editor->isVisible(); }, 1000));
}

TEST(LabelEditorPlacement, CountsLinesAndSizesTheWindow)
{
    using namespace LabelEditorPlacement;
    EXPECT_EQ(CountLines(""), 0);
    EXPECT_EQ(CountLines("one"), 1);
    EXPECT_EQ(CountLines("one\rtwo\r"), 3);
    EXPECT_EQ(WindowHeight(15, 0), 26 + 15 + 6);
    EXPECT_EQ(WindowHeight(15, 1), 26 + 15 + 6);
    EXPECT_EQ(WindowHeight(15, 3), 26 + 45 + 6);
}

namespace {
// A wide screen with a menu bar on the left of a smaller one with a dock on its left.
QList<LabelEditorPlacement::Screen> TwoScreens()
{
    return {
        { QRect(0, 0, 1920, 1080), QRect(0, 25, 1920, 1055) },
        { QRect(1920, 0, 1280, 1024), QRect(1960, 30, 1240, 994) },
    };
}
} // namespace

TEST(LabelEditorPlacement, StaysOnTheUsableAreaOfTheScreenItOverlapsMost)
{
    using namespace LabelEditorPlacement;
    const QList<Screen> screens = TwoScreens();
    struct Case
    {
        const char* name;
        int boxLeft, boxTop, width, height;
        QPoint expected;
    };
    const Case cases[] = {
        { "fits", 500, 400, 394, 60, { 500, 340 } },
        { "near the top", 500, 50, 394, 60, { 500, 37 } },
        { "near the right edge", 1700, 400, 394, 60, { 1920 - 394, 340 } },
        { "wider than the usable area", 100, 400, 2000, 60, { 0, 340 } },
        { "mostly on the second screen", 3000, 400, 394, 60, { 3200 - 394, 340 } },
        { "second screen, left of its usable area", 1930, 400, 100, 60, { 1960, 340 } },
        { "on no screen: the first", -5000, 400, 394, 60, { 0, 340 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Place(c.boxLeft, c.boxTop, c.width, c.height, screens), QRect(c.expected, QSize(c.width, c.height)));
    }
    EXPECT_EQ(FindScreen(QRect(1900, 0, 40, 10), screens), 0); // a tie goes to the first
    EXPECT_EQ(FindScreen(QRect(1900, 0, 41, 10), screens), 1);
}

TEST_F(LabelEditorTest, NothingIsWrittenWhileAPlaybackOrExportRuns)
{
    auto label = mWorld.AddLabel(100, 200, QStringLiteral("Still"));
    LabelEditor* editor = Edit(label);
    ASSERT_TRUE(editor);
    mWorld.mWindow.mCanvas->mAnimationInProgress = true;
    editor->BoldButton()->click();
    QTest::keyClicks(editor->LabelEdit(), "x");
    EXPECT_FALSE(label->mBold);
    EXPECT_EQ(label->mText, "Still");
    EXPECT_EQ(mWorld.mWindow.mCanvas->mRefreshes, 0);
    EXPECT_EQ(mWorld.mWindow.mDirtyMarks, 0);
    // The controls show the label again.
    QCoreApplication::processEvents();
    EXPECT_FALSE(editor->BoldButton()->isChecked());
    EXPECT_EQ(editor->LabelEdit()->toPlainText(), "Still");

    mWorld.mWindow.mCanvas->mAnimationInProgress = false;
    editor->BoldButton()->click();
    EXPECT_TRUE(label->mBold);
}

TEST(LabelEditorPlacement, NeverTallerThanTheUsableAreaOfTheScreenItOverlapsMost)
{
    using namespace LabelEditorPlacement;
    const QList<Screen> screens = TwoScreens();
    struct Case
    {
        const char* name;
        int boxLeft, boxTop, height;
        QRect expected;
    };
    // The usable areas less the margin above: 1043 and 982 pixels high.
    const Case cases[] = {
        { "as high as allowed", 500, 1080, 1043, { 500, 37, 394, 1043 } },
        { "one pixel higher", 500, 1080, 1044, { 500, 37, 394, 1043 } },
        { "the most lines the window system allows", 500, 400, 32767, { 500, 37, 394, 1043 } },
        { "far taller than any screen", 500, 400, 2'000'000'000, { 500, 37, 394, 1043 } },
        { "on the second screen", 3000, 900, 5000, { 3200 - 394, 42, 394, 982 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Place(c.boxLeft, c.boxTop, 394, c.height, screens), c.expected);
        EXPECT_EQ(LargestHeight(QRect(c.boxLeft, c.boxTop - c.height, 394, c.height), screens), c.expected.height());
    }
    EXPECT_EQ(LargestHeight(QRect(0, 0, 394, 5000), {}), 5000);
}

// A text of the most lines the field takes makes a window as high as the
// usable area of its screen allows, not one line higher: the field scrolls.
TEST_F(LabelEditorTest, AWindowOfManyLinesStaysOnTheUsableAreaOfItsScreen)
{
    auto label = mWorld.AddLabel(100, 400, QStringLiteral("Port Alba"));
    LabelEditor* editor = Edit(label);
    ASSERT_TRUE(editor);
    const QRect usable = editor->screen()->availableGeometry();
    const int oneLine = editor->height();

    QString lines = QStringLiteral("Pier\n").repeated(LabelTextEdit::kMostLines);
    lines.chop(1);
    QGuiApplication::clipboard()->setText(lines);
    editor->LabelEdit()->paste();
    ASSERT_EQ(label->mText, QString(lines).replace(QChar(10), QChar(13)));
    EXPECT_EQ(editor->geometry().top(), usable.top() + 12);
    EXPECT_EQ(editor->geometry().bottom(), usable.bottom());
    EXPECT_EQ(editor->minimumHeight(), editor->height());
    EXPECT_EQ(editor->maximumHeight(), editor->height());
    EXPECT_EQ(editor->LabelEdit()->height(), editor->height() - 28);

    // Back to one line, the window is one line high again.
    editor->LabelEdit()->selectAll();
    QTest::keyClicks(editor->LabelEdit(), "P");
    EXPECT_EQ(label->mText, "P");
    EXPECT_EQ(editor->height(), oneLine);
}

namespace {
// The refusal of a change that would take the field's text past its bounds,
// naming the bound passed ("more than 2000 lines").
QString RefusedChange(const QString& past)
{
    return QStringLiteral("This change to the label cannot be made: its text would then have %1. The label editor "
                          "takes at most %2 characters in a line, %3 lines and %4 characters in all.")
        .arg(past)
        .arg(LabelTextEdit::kLongestLine)
        .arg(LabelTextEdit::kMostLines)
        .arg(LabelTextEdit::kMostCharacters);
}

QString MoreThanALine()
{
    return RefusedChange(QStringLiteral("more than %1 characters in a line").arg(LabelTextEdit::kLongestLine));
}
} // namespace

// Every way text goes into the field offers the whole text it would then
// hold: within the field's bounds it is taken; past them it is refused with
// a message before the field holds it (nothing to undo), the field and the
// label kept as they were.
TEST_F(LabelEditorTest, TextPastTheFieldsBoundsIsRefusedBeforeTheFieldTakesIt)
{
    const int longest = LabelTextEdit::kLongestLine;
    const QString pastLine = MoreThanALine();
    const QString pastLines = RefusedChange(QStringLiteral("more than %1 lines").arg(LabelTextEdit::kMostLines));
    const QString pastCharacters
        = RefusedChange(QStringLiteral("more than %1 characters").arg(LabelTextEdit::kMostCharacters));
    // The most lines, each one character long.
    QString mostLines = QStringLiteral("a\n").repeated(LabelTextEdit::kMostLines);
    mostLines.chop(1);
    const QString fewerLines = mostLines.left(mostLines.size() - 2);
    // The most characters: full lines, then an empty one.
    const QString fullLine = QString(longest - 1, QChar('x')) + QChar(10);
    const QString mostCharacters = fullLine.repeated(LabelTextEdit::kMostCharacters / fullLine.size())
        + QString(LabelTextEdit::kMostCharacters % fullLine.size(), QChar(10));
    ASSERT_EQ(mostCharacters.size(), LabelTextEdit::kMostCharacters);
    const QString line(longest, QChar('x'));
    const QString halves = QString(longest / 2, QChar('a')) + QString(longest / 2, QChar('b'));

    const auto paste = [](const QString& text) {
        return [text](LabelEditor* editor) {
            QGuiApplication::clipboard()->setText(text);
            editor->LabelEdit()->paste();
        };
    };
    // A clipboard that offers the texts in the order given, as another
    // program's copy does.
    const auto offer = [](const QList<std::pair<QString, QString>>& formats) {
        auto* mime = new QMimeData;
        for (const auto& [format, text] : formats)
            mime->setData(format, text.toUtf8());
        QGuiApplication::clipboard()->setMimeData(mime);
    };
    const auto pasteOffered = [offer](const QList<std::pair<QString, QString>>& formats) {
        return [offer, formats](LabelEditor* editor) {
            offer(formats);
            editor->LabelEdit()->paste();
        };
    };
    const QString markdown = QStringLiteral("text/markdown");
    const QString html = QStringLiteral("text/html");
    const QString plain = QStringLiteral("text/plain");
    // Two lines of Markdown that make one paragraph of 2 x 250 characters and a space.
    const QString joined = QString(250, QChar('a')) + "\n" + QString(250, QChar('b'));
    const QString paragraphs = QStringLiteral("a\n\n").repeated(LabelTextEdit::kMostLines + 1);
    QString separated = QStringLiteral("a").append(QChar::LineSeparator).repeated(LabelTextEdit::kMostLines + 1);
    separated.chop(1);
    const auto type = [](const QString& text) {
        return [text](LabelEditor* editor) { QTest::keyClicks(editor->LabelEdit(), text); };
    };
    const auto key = [](Qt::Key key, Qt::KeyboardModifiers modifiers) {
        return [key, modifiers](LabelEditor* editor) { QTest::keyClick(editor->LabelEdit(), key, modifiers); };
    };
    struct Case
    {
        const char* name;
        QString start;
        int cursor; // -1: at the end
        int selected; // characters selected from the cursor on
        std::function<void(LabelEditor*)> act;
        QString expected; // the field's text after
        QString message; // empty: none
    };
    const Case cases[] = {
        { "a paste of the longest line", QString(), 0, 0, paste(line), line, {} },
        { "a paste one longer", QString(), 0, 0, paste(line + "x"), QString(), pastLine },
        { "a paste of ten megabytes on one line", QStringLiteral("Port Alba"), -1, 0,
            paste(QString(10'000'000, QChar('x'))), QStringLiteral("Port Alba"), pastLine },
        { "a paste of 100,000 short lines", QStringLiteral("Port Alba"), -1, 0,
            paste(QStringLiteral("Port Alba\n").repeated(100'000)), QStringLiteral("Port Alba"), pastLines },
        { "a paste into the middle of the longest line", halves, longest / 2, 0, paste("x"), halves, pastLine },
        { "a paste that breaks it in the middle", halves, longest / 2, 0, paste("\nx"),
            QString(longest / 2, QChar('a')) + "\nx" + QString(longest / 2, QChar('b')), {} },
        { "a paste over a selection as long", halves, 10, 5, paste("12345"), halves.left(10) + "12345" + halves.mid(15),
            {} },
        { "typing up to the longest line and past it", line.left(longest - 2), -1, 0, type("abc"),
            line.left(longest - 2) + "ab", pastLine },
        { "a key over the selected end of the longest line", line, longest - 1, 1, type("y"),
            line.left(longest - 1) + "y", {} },
        { "a modified Tab past the longest line", line, -1, 0, key(Qt::Key_Tab, Qt::ControlModifier), line, pastLine },
        { "an input method's text past the longest line", line, -1, 0,
            [](LabelEditor* editor) {
                QInputMethodEvent event;
                event.setCommitString(QStringLiteral("\u00E9"));
                QCoreApplication::sendEvent(editor->LabelEdit(), &event);
            },
            line, pastLine },
        { "a modified Return up to the most lines", fewerLines, -1, 0, key(Qt::Key_Return, Qt::AltModifier),
            fewerLines + "\n", {} },
        { "a modified Return past the most lines", mostLines, -1, 0, key(Qt::Key_Return, Qt::ControlModifier),
            mostLines, pastLines },
        { "the line break button past the most lines", mostLines, -1, 0,
            [](LabelEditor* editor) { editor->AddReturnButton()->click(); }, mostLines, pastLines },
        { "a key past the most characters", mostCharacters, -1, 0, type("y"), mostCharacters, pastCharacters },
        { "a key in place of one of the most characters", mostCharacters, 0, 1, type("y"), "y" + mostCharacters.mid(1),
            {} },
        { "a paste of one line more than the most, split by line separators", QString(), 0, 0, paste(separated),
            QString(), pastLines },
        // What a paste puts in is measured, not only the plain text offered
        // with it: Markdown offered first is taken as the text it shows
        // (lines of one paragraph join), rich text is not taken.
        { "a paste of Markdown whose lines join past the longest line", QString(), 0, 0,
            pasteOffered({ { markdown, joined }, { plain, joined } }), QString(), pastLine },
        { "a paste of Markdown alone past the most lines", QString(), 0, 0, pasteOffered({ { markdown, paragraphs } }),
            QString(), pastLines },
        { "a paste of Markdown within the bounds", QString(), 0, 0,
            pasteOffered({ { markdown, QStringLiteral("# Pier\n\nOne *and*\ntwo") },
                { plain, QStringLiteral("# Pier\n\nOne *and*\ntwo") } }),
            QStringLiteral("Pier\nOne and two"), {} },
        // Markdown far longer than the field takes is not read: its plain
        // text stands for it, else its source.
        { "a paste of ten megabytes of Markdown taken as the plain text offered with it", QString(), 0, 0,
            pasteOffered(
                { { markdown, QStringLiteral("*a*\n\n").repeated(2'500'000) }, { plain, QStringLiteral("Pier") } }),
            QStringLiteral("Pier"), {} },
        { "a paste of ten megabytes of Markdown alone, measured as its source", QString(), 0, 0,
            pasteOffered({ { markdown, QStringLiteral("*a*\n\n").repeated(2'500'000) } }), QString(), pastLines },
        { "a paste of rich text whose plain text is past the longest line", QString(), 0, 0,
            pasteOffered({ { html, QStringLiteral("<b>Pier</b>") }, { plain, line + "x" } }), QString(), pastLine },
        { "a paste of rich text taken as its plain text", QString(), 0, 0,
            pasteOffered({ { html, QStringLiteral("<p>%1</p>").arg(line + "x") }, { plain, QStringLiteral("Pier") } }),
            QStringLiteral("Pier"), {} },
        // The context menu's Paste; Qt adds a submenu of Unicode control
        // characters that types around these checks only where the platform
        // asks for right-to-left extensions, which no Linux platform does: a
        // platform that did would need it taken through them.
        { "the context menu's Paste of Markdown whose lines join past the longest line", QString(), 0, 0,
            [offer, markdown, plain, joined](LabelEditor* editor) {
                offer({ { markdown, joined }, { plain, joined } });
                QWidget* viewport = editor->LabelEdit()->viewport();
                QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(4, 4), viewport->mapToGlobal(QPoint(4, 4)));
                QCoreApplication::sendEvent(viewport, &event);
                QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                ASSERT_TRUE(menu);
                for (const QAction* action : menu->actions())
                    EXPECT_FALSE(action->menu()) << action->text().toStdString();
                QAction* pasteItem = menu->findChild<QAction*>(QStringLiteral("edit-paste"));
                ASSERT_TRUE(pasteItem);
                EXPECT_TRUE(pasteItem->isEnabled());
                pasteItem->trigger();
                menu->close();
            },
            QString(), pastLine },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto label = mWorld.AddLabel(100, 300, QString(c.start).replace(QChar(10), QChar(13)));
        LabelEditor* editor = Edit(label);
        ASSERT_TRUE(editor);
        QPlainTextEdit* field = editor->LabelEdit();
        QTextCursor cursor = field->textCursor();
        cursor.setPosition(c.cursor < 0 ? int(c.start.size()) : c.cursor);
        cursor.setPosition(cursor.position() + c.selected, QTextCursor::KeepAnchor);
        field->setTextCursor(cursor);
        const int marks = mWorld.mWindow.mDirtyMarks;
        const test::MessageRecorder messages;

        c.act(editor);
        const QString expected = c.expected.isNull() ? c.start : c.expected;
        EXPECT_EQ(field->toPlainText(), expected);
        EXPECT_EQ(label->mText, QString(expected).replace(QChar(10), QChar(13)));
        EXPECT_EQ(messages.Messages(), c.message.isEmpty() ? QStringList() : QStringList { c.message });
        if (expected == c.start) {
            EXPECT_EQ(field->document()->availableUndoSteps(), 0);
            EXPECT_EQ(mWorld.mWindow.mDirtyMarks, marks);
        }
        EXPECT_TRUE(editor->isVisible());
    }
}

// What lies past the bounds is named with the longest line first, wherever
// that line lies: after too many lines, or after line breaks of every kind.
TEST(LabelTextEditBounds, NameALineTooLongFirstWhereverItLies)
{
    const int longest = LabelTextEdit::kLongestLine;
    const QString line(longest, QChar('x'));
    const QString pastLine = QStringLiteral("more than %1 characters in a line").arg(longest);
    const QString pastLines = QStringLiteral("more than %1 lines").arg(LabelTextEdit::kMostLines);
    const QString pastCharacters = QStringLiteral("more than %1 characters").arg(LabelTextEdit::kMostCharacters);
    const QString tooManyLines = QStringLiteral("a\n").repeated(LabelTextEdit::kMostLines);
    struct Case
    {
        const char* name;
        QString text;
        QString past;
    };
    const Case cases[] = {
        { "nothing", QString(), QString() },
        { "the longest line", line, QString() },
        { "one character more", line + "x", pastLine },
        { "the longest line after a CR LF and before a break", line + "\r\n" + line + "\n", QString() },
        { "the longest lines around every other break",
            line + QChar::LineSeparator + line + QChar::ParagraphSeparator + line + QChar(0xFDD0) + line + QChar(0xFDD1)
                + line + "\r" + line,
            QString() },
        { "too many lines", tooManyLines + "a", pastLines },
        { "too many lines, the last one too long", tooManyLines + line + "x", pastLine },
        { "too many characters", (line.left(99) + "\n").repeated(100) + "x", pastCharacters },
        { "ten million characters on one line", QString(10'000'000, QChar('x')), pastLine },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LabelTextEdit::PastBounds(c.text).toStdString(), c.past.toStdString());
    }
}

// Every line break the field takes starts a paragraph of the field and
// counts as one line end, so that the field lays out the lines it counts: a
// line separator is made a paragraph break, as the lines of one paragraph
// are laid out at the cost of one line as long as all of them. Two lines of
// the longest are taken; one line more than the most is refused, naming the
// lines.
TEST_F(LabelEditorTest, EveryLineBreakStartsALineOfTheFieldAndCountsAsOne)
{
    const QString first(LabelTextEdit::kLongestLine, QChar('x'));
    const QString second(LabelTextEdit::kLongestLine, QChar('y'));
    const QString pastLines = RefusedChange(QStringLiteral("more than %1 lines").arg(LabelTextEdit::kMostLines));
    struct Break
    {
        const char* name;
        QString text;
    };
    const Break breaks[] = {
        { "LF", QStringLiteral("\n") },
        { "CR", QStringLiteral("\r") },
        { "CR LF", QStringLiteral("\r\n") },
        { "a line separator", QString(QChar::LineSeparator) },
        { "a paragraph separator", QString(QChar::ParagraphSeparator) },
    };
    for (const Break& lineBreak : breaks) {
        SCOPED_TRACE(lineBreak.name);
        auto label = mWorld.AddLabel(100, 300, QStringLiteral("Port Alba"));
        LabelEditor* editor = Edit(label);
        ASSERT_TRUE(editor);
        QPlainTextEdit* field = editor->LabelEdit();
        const test::MessageRecorder messages;

        QGuiApplication::clipboard()->setText(first + lineBreak.text + second);
        field->selectAll();
        field->paste();
        EXPECT_EQ(field->document()->blockCount(), 2);
        EXPECT_EQ(label->mText, first + QChar(13) + second);
        EXPECT_TRUE(messages.Messages().isEmpty());

        QString lines = (QStringLiteral("a") + lineBreak.text).repeated(LabelTextEdit::kMostLines + 1);
        lines.chop(lineBreak.text.size());
        QGuiApplication::clipboard()->setText(lines);
        field->selectAll();
        field->paste();
        EXPECT_EQ(field->document()->blockCount(), 2);
        EXPECT_EQ(label->mText, first + QChar(13) + second);
        EXPECT_EQ(messages.Messages(), QStringList { pastLines });
    }

    // Typed, put by an input method or read from the label, a line
    // separator is a paragraph break too.
    const QString separator(QChar::LineSeparator);
    struct Way
    {
        const char* name;
        QString text; // the label's
        std::function<void(QPlainTextEdit*)> act; // at the end of the text
    };
    const Way ways[] = {
        { "typed", first,
            [separator](QPlainTextEdit* field) {
                QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, separator);
                QCoreApplication::sendEvent(field, &key);
                QTest::keyClicks(field, "y");
            } },
        { "put by an input method", first,
            [separator](QPlainTextEdit* field) {
                QInputMethodEvent event;
                event.setCommitString(separator + "y");
                QCoreApplication::sendEvent(field, &event);
            } },
        { "read from the label", first + separator + "y", [](QPlainTextEdit*) {} },
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        auto label = mWorld.AddLabel(100, 300, way.text);
        LabelEditor* editor = Edit(label);
        ASSERT_TRUE(editor);
        QPlainTextEdit* field = editor->LabelEdit();
        field->moveCursor(QTextCursor::End);
        const test::MessageRecorder messages;

        way.act(field);
        EXPECT_EQ(field->toPlainText(), first + "\ny");
        EXPECT_EQ(field->document()->blockCount(), 2);
        EXPECT_TRUE(messages.Messages().isEmpty());
        EXPECT_TRUE(editor->isVisible());
    }
}

// A text dropped on the field is measured as the field would hold it before
// any of it is done. A move within the field takes the dragged text out
// before it puts it where it lands, so the two are measured together: a
// refused move leaves the text as it was, with nothing to undo and the label
// unchanged; an accepted one moves the text. The field's own drag runs only
// where the platform runs drags (an X server, where this test runs too): Qt
// sends the field the drag's events with its own text, the field as the
// source and the move action.
TEST_F(LabelEditorTest, ADropIsMeasuredWithAllItDoesBeforeAnyOfItIsDone)
{
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        GTEST_SKIP() << "The offscreen platform ends a drag at once; this test runs under an X server.";
    const int longest = LabelTextEdit::kLongestLine;
    const QString pastLine = MoreThanALine();
    // The dragged text: the second part of the first line.
    const QString kept(150, QChar('a'));
    const QString dragged(100, QChar('B'));

    const auto move = [](QPlainTextEdit* field, QPoint to) { test::DragSelection(field, to); };
    // Drops the formats on the field as another program's drag does.
    const auto dropFromElsewhere = [](const QList<std::pair<QString, QString>>& formats) {
        return [formats](QPlainTextEdit* field, QPoint to) {
            QMimeData mime;
            for (const auto& [format, text] : formats)
                mime.setData(format, text.toUtf8());
            DropFromElsewhere(field, to, mime);
        };
    };
    const QString plain = QStringLiteral("text/plain");
    // Two lines of Markdown that make one paragraph of 2 x 50 characters and a space.
    const QString joined = QString(50, QChar('d')) + "\n" + QString(50, QChar('d'));

    struct Case
    {
        const char* name;
        int second; // characters in the second line, where the text lands at the end
        std::function<void(QPlainTextEdit*, QPoint)> drop;
        QString expected; // empty: as it was
        QString message; // empty: none
    };
    const Case cases[] = {
        { "a move past the longest line", longest - 99, move, QString(), pastLine },
        { "a move up to the longest line", longest - 100, move,
            kept + "\n" + QString(longest - 100, QChar('c')) + dragged, {} },
        { "a drop from elsewhere past the longest line", longest - 99, dropFromElsewhere({ { plain, dragged } }),
            QString(), pastLine },
        { "a drop from elsewhere up to the longest line", longest - 100, dropFromElsewhere({ { plain, dragged } }),
            kept + dragged + "\n" + QString(longest - 100, QChar('c')) + dragged, {} },
        { "a drop from elsewhere of Markdown whose lines join past the longest line", longest - 100,
            dropFromElsewhere({ { QStringLiteral("text/markdown"), joined }, { plain, joined } }), QString(),
            pastLine },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString start = kept + dragged + "\n" + QString(c.second, QChar('c'));
        auto label = mWorld.AddLabel(100, 300, QString(start).replace(QChar(10), QChar(13)));
        LabelEditor* editor = EditWide(label);
        ASSERT_TRUE(editor);
        QPlainTextEdit* field = editor->LabelEdit();
        QTextCursor selection = field->textCursor();
        selection.setPosition(int(kept.size()));
        selection.setPosition(int(kept.size() + dragged.size()), QTextCursor::KeepAnchor);
        field->setTextCursor(selection);
        QTextCursor end = field->textCursor();
        end.movePosition(QTextCursor::End);
        const QPoint to = field->cursorRect(end).center() + QPoint(20, 0);
        ASSERT_LT(to.x(), field->viewport()->width());
        const int marks = mWorld.mWindow.mDirtyMarks;
        const test::MessageRecorder messages;

        c.drop(field, to);
        QCoreApplication::processEvents();
        const QString expected = c.expected.isEmpty() ? start : c.expected;
        EXPECT_EQ(field->toPlainText(), expected);
        EXPECT_EQ(label->mText, QString(expected).replace(QChar(10), QChar(13)));
        EXPECT_EQ(messages.Messages(), c.message.isEmpty() ? QStringList() : QStringList { c.message });
        EXPECT_TRUE(editor->isVisible());
        if (c.expected.isEmpty()) {
            EXPECT_EQ(field->document()->availableUndoSteps(), 0);
            EXPECT_EQ(mWorld.mWindow.mDirtyMarks, marks);
        } else {
            // One step to undo.
            EXPECT_EQ(mWorld.mWindow.mDirtyMarks, marks + 1);
            field->undo();
            EXPECT_EQ(field->toPlainText(), start);
        }
    }
}

namespace {

// A dragged text as another program hands it over, counting each time it is
// read. Once `mReplaced` is set it hands over what a later drag of that
// program holds, nothing, as a Qt program does that starts its next drag as
// soon as one has ended.
class HandedOverText : public QMimeData
{
public:
    explicit HandedOverText(QString text)
        : mText(std::move(text))
    { }
    QStringList formats() const override { return { QStringLiteral("text/plain") }; }
    mutable int mReads = 0;
    bool mReplaced = false;

protected:
    QVariant retrieveData(const QString& format, QMetaType) const override
    {
        if (format != QLatin1String("text/plain"))
            return {};
        ++mReads;
        return mReplaced ? QString() : mText;
    }

private:
    QString mText;
};

} // namespace

// The text of a drag over the field is read once, as the drag enters
// (another program hands it over through the window system, and a long
// Markdown text takes long to read), and a drop puts in that text, the one
// the answers to the drag measured, whatever the drag would hand over by
// then: the program it comes from took it out as moved on the strength of
// those answers. A word that enters the field, moves over five places, each
// answered as taken, and is dropped at the end of the text, when the other
// program hands over nothing any more: the word is read once and put in.
TEST_F(LabelEditorTest, ADraggedTextIsReadOnceAsItEntersAndThatTextIsDropped)
{
    auto label = mWorld.AddLabel(100, 200, QStringLiteral("Port"));
    LabelEditor* editor = Edit(label);
    ASSERT_TRUE(editor);
    QPlainTextEdit* field = editor->LabelEdit();
    QWidget* viewport = field->viewport();
    const auto at = [field](int position) {
        QTextCursor cursor(field->document());
        cursor.setPosition(position);
        return field->cursorRect(cursor).center();
    };
    const int marks = mWorld.mWindow.mDirtyMarks;
    HandedOverText dragged(QStringLiteral("Lighthouses"));

    QDragEnterEvent enter(at(0), Qt::CopyAction | Qt::MoveAction, &dragged, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &enter);
    EXPECT_TRUE(enter.isAccepted());
    for (int position = 0; position < 5; ++position) {
        SCOPED_TRACE(position);
        QDragMoveEvent move(at(position), Qt::CopyAction | Qt::MoveAction, &dragged, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &move);
        EXPECT_TRUE(move.isAccepted());
        EXPECT_NE(move.dropAction(), Qt::IgnoreAction);
    }
    dragged.mReplaced = true;
    QDropEvent drop(QPointF(at(4)), Qt::CopyAction | Qt::MoveAction, &dragged, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(field->toPlainText().toStdString(), "PortLighthouses");
    EXPECT_EQ(label->mText, QStringLiteral("PortLighthouses"));
    EXPECT_EQ(mWorld.mWindow.mDirtyMarks, marks + 1);
    EXPECT_EQ(dragged.mReads, 1);
}

// A drag resting on the field's edge scrolls it there, as Qt scrolls a text
// field during a drag, also where a drop would be refused: Qt's handling of
// the drag goes on there, only without its text. A label of 20 lines 5
// characters short of the longest, each wrapped over many rows, and a drag
// at the field's bottom edge of a word of 3 characters (taken) or of 10 (too
// long for any line).
TEST_F(LabelEditorTest, ADragRestingOnTheFieldsEdgeScrollsItAlsoWhereItIsRefused)
{
    QString text = (QString(LabelTextEdit::kLongestLine - 5, QChar('c')) + QChar(13)).repeated(20);
    text.chop(1);
    struct Case
    {
        const char* name;
        QString dragged;
    };
    const Case cases[] = {
        { "taken", QStringLiteral("abc") },
        { "refused", QStringLiteral("abcdefghij") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto label = mWorld.AddLabel(100, 200, text);
        LabelEditor* editor = Edit(label);
        ASSERT_TRUE(editor);
        QPlainTextEdit* field = editor->LabelEdit();
        QWidget* viewport = field->viewport();
        QScrollBar* bar = field->verticalScrollBar();
        ASSERT_GT(bar->maximum(), 0);
        ASSERT_EQ(bar->value(), 0);
        QMimeData dragged;
        dragged.setText(c.dragged);
        const QPoint edge(viewport->width() / 2, viewport->height() - 2);

        QDragEnterEvent enter(edge, Qt::CopyAction, &dragged, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &enter);
        QDragMoveEvent move(edge, Qt::CopyAction, &dragged, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &move);
        EXPECT_EQ(move.isAccepted(), c.dragged.size() == 3);
        EXPECT_TRUE(QTest::qWaitFor([&] { return bar->value() > 0; }, 5000)) << "the field did not scroll";
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(viewport, &leave);
        EXPECT_EQ(label->mText, text);
    }
}

// The label keeps its characters as the field holds them: an edit writes a
// no-break space back as it is (Qt's plain text of a field makes it a plain
// space), and the field copies it so.
TEST_F(LabelEditorTest, NoBreakSpacesStayAsTheyAre)
{
    const QString name = QStringLiteral("Lake") + QChar(0x00A0) + QStringLiteral("Bold");
    auto label = mWorld.AddLabel(100, 200, name);
    LabelEditor* editor = Edit(label);
    ASSERT_TRUE(editor);
    QPlainTextEdit* field = editor->LabelEdit();
    field->moveCursor(QTextCursor::End);
    QTest::keyClicks(field, QStringLiteral("s"));
    EXPECT_EQ(label->mText, name + QStringLiteral("s"));
    field->selectAll();
    field->copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), name + QStringLiteral("s"));
}

// A word dragged from another program onto a place of the field where the
// text would pass its bounds is refused where the drag moves: the program it
// comes from learns the outcome of a drag from these answers (on X11 the last
// one before the drop), and takes a moved text out of its own when the last
// answer took it, whatever the drop does. So it keeps the word; the field,
// the label and the project stay as they were, and the field says why once
// the drag is let go. Let go right where it enters the field, the drag is
// answered by its entry, which no program takes for a move either. A word
// that fits is taken, and moved out of the other program. The other program
// is a second process whose window takes no focus, so the editor stays open.
TEST_F(LabelEditorTest, AWordDraggedFromAnotherProgramWhereItDoesNotFitStaysInThatProgram)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "The drag of another program runs only under an X server.";
    ASSERT_TRUE(HaveXdotool()) << "xdotool is needed (scripts/deps.sh installs it)";
    const int longest = LabelTextEdit::kLongestLine;
    const QString text = QStringLiteral("Fetch Lighthouses here");
    const QString word = QStringLiteral("Lighthouses");

    struct Case
    {
        const char* name;
        int line; // characters in the field's one line, where the word lands at the end
        bool enterAtTheEnd; // let go where it enters the field, else first entering at the start
        bool taken;
    };
    const Case cases[] = {
        { "onto the end of a line one character too long for it", longest - int(word.size()) + 1, false, false },
        { "let go where it enters, at the end of that line", longest - int(word.size()) + 1, true, false },
        { "onto the end of a line it fills to the longest", longest - int(word.size()), false, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString start(c.line, QChar('c'));
        auto label = mWorld.AddLabel(100, 300, start);
        LabelEditor* editor = EditWide(label);
        ASSERT_TRUE(editor);
        QPlainTextEdit* field = editor->LabelEdit();
        QTextCursor end = field->textCursor();
        end.movePosition(QTextCursor::End);
        QWidget* viewport = field->viewport();
        const QPoint atTheEnd = field->cursorRect(end).center() + QPoint(20, 0);
        const QPoint atTheStart = field->cursorRect(QTextCursor(field->document())).center();
        ASSERT_LT(atTheEnd.x(), viewport->width());
        const int marks = mWorld.mWindow.mDirtyMarks;
        const test::MessageRecorder messages;
        const DragPlaces places(viewport);

        // The other program's window, below the editor.
        DragSourceProgram source(text, word, QPoint(100, editor->frameGeometry().bottom() + 60));
        const QStringList ready = source.Said(QStringLiteral("ready")).split(' ');
        ASSERT_EQ(ready.size(), 4) << "the other program did not start";
        const QPoint from(ready[0].toInt(), ready[1].toInt());
        // Pressed on the word and moved past the distance that starts a drag.
        ASSERT_TRUE(
            Xdotool({ "mousemove", QString::number(from.x()), QString::number(from.y()), "mousedown", "1", "mousemove",
                QString::number(from.x() + 2 * QApplication::startDragDistance()), QString::number(from.y()) }));
        // Each place is answered before the pointer moves on, as a hand is slower than the answers.
        QList<QPoint> path { atTheEnd };
        if (!c.enterAtTheEnd)
            path.prepend(atTheStart);
        for (const QPoint& place : std::as_const(path)) {
            const QPoint global = viewport->mapToGlobal(place);
            ASSERT_TRUE(Xdotool({ "mousemove", QString::number(global.x()), QString::number(global.y()) }));
            ASSERT_TRUE(QTest::qWaitFor([&] { return places.mPlaces.contains(place); }, DragSourceProgram::kWaitMs))
                << "the drag did not reach the field at " << place.x() << "," << place.y();
        }
        ASSERT_TRUE(Xdotool({ "mouseup", "1" }));

        const QString left = source.TextAfterDrag();
        const QString taken = start + word;
        if (c.taken) {
            EXPECT_EQ(left.toStdString(), "Fetch  here");
            EXPECT_TRUE(QTest::qWaitFor([&] { return field->toPlainText() == taken; }, DragSourceProgram::kWaitMs));
            EXPECT_EQ(label->mText, taken);
            EXPECT_EQ(mWorld.mWindow.mDirtyMarks, marks + 1);
            EXPECT_EQ(messages.Messages(), QStringList());
        } else {
            EXPECT_EQ(left.toStdString(), text.toStdString()) << "the other program lost the word";
            EXPECT_TRUE(QTest::qWaitFor([&] { return messages.Any(); }, DragSourceProgram::kWaitMs));
            EXPECT_EQ(messages.Messages(), QStringList { MoreThanALine() });
            EXPECT_EQ(field->toPlainText(), start);
            EXPECT_EQ(label->mText, start);
            EXPECT_EQ(field->document()->availableUndoSteps(), 0);
            EXPECT_EQ(mWorld.mWindow.mDirtyMarks, marks);
        }
        EXPECT_TRUE(editor->isVisible());
    }
}

// Another program's text of one NUL comes through Qt 6.4's X11 clipboard
// and drags empty (Qt takes a NUL ending a text for the end of a C string).
// Pasted with Ctrl+V, or dragged onto the field and let go there, it is
// refused with the word that characters were left out, as every text of
// nothing a label can keep is; the label stays as it was, and a drag leaves
// the text in the other program.
TEST_F(LabelEditorTest, ANulAloneFromAnotherProgramIsRefusedWithAWord)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "Another program's clipboard and drags run only under an X server.";
    ASSERT_TRUE(HaveXdotool()) << "xdotool is needed (scripts/deps.sh installs it)";
    const QString nul(QChar(0));
    auto label = mWorld.AddLabel(100, 300, QStringLiteral("Port"));
    LabelEditor* editor = EditWide(label);
    ASSERT_TRUE(editor);
    QPlainTextEdit* field = editor->LabelEdit();
    field->moveCursor(QTextCursor::End);
    DragSourceProgram source(nul, nul, QPoint(100, editor->frameGeometry().bottom() + 60));
    const QStringList ready = source.Said(QStringLiteral("ready")).split(' ');
    ASSERT_EQ(ready.size(), 4) << "the other program did not start";
    const QStringList leftOut { LabelTextEdit::LeftOutMessage() };

    {
        SCOPED_TRACE("pasted");
        ASSERT_TRUE(source.Clip());
        const test::MessageRecorder messages;
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(messages.Messages(), leftOut);
        EXPECT_EQ(field->toPlainText(), QStringLiteral("Port"));
        EXPECT_EQ(label->mText, QStringLiteral("Port"));
        EXPECT_EQ(mWorld.mWindow.mDirtyMarks, 0);
    }
    {
        SCOPED_TRACE("dragged");
        const test::MessageRecorder messages;
        QWidget* viewport = field->viewport();
        const DragPlaces places(viewport);
        const QPoint from(ready[0].toInt(), ready[1].toInt());
        ASSERT_TRUE(
            Xdotool({ "mousemove", QString::number(from.x()), QString::number(from.y()), "mousedown", "1", "mousemove",
                QString::number(from.x() + 2 * QApplication::startDragDistance()), QString::number(from.y()) }));
        const QPoint at = field->cursorRect().center();
        const QPoint global = viewport->mapToGlobal(at);
        ASSERT_TRUE(Xdotool({ "mousemove", QString::number(global.x()), QString::number(global.y()) }));
        ASSERT_TRUE(QTest::qWaitFor([&] { return places.mPlaces.contains(at); }, DragSourceProgram::kWaitMs))
            << "the drag did not reach the field";
        ASSERT_TRUE(Xdotool({ "mouseup", "1" }));
        EXPECT_EQ(source.TextAfterDrag(), nul) << "the other program lost its text";
        EXPECT_TRUE(QTest::qWaitFor([&] { return messages.Any(); }, DragSourceProgram::kWaitMs));
        EXPECT_EQ(messages.Messages(), leftOut);
        EXPECT_EQ(field->toPlainText(), QStringLiteral("Port"));
        EXPECT_EQ(label->mText, QStringLiteral("Port"));
        EXPECT_EQ(mWorld.mWindow.mDirtyMarks, 0);
    }
}

// A label whose text lies past the field's bounds (as a project may hold) is
// not put into the field: the editor says why and stays as it was, hidden or
// showing the label before. A text at every bound is edited, also in the
// largest size.
TEST_F(LabelEditorTest, ALabelPastTheFieldsBoundsIsNotLoaded)
{
    const test::MessageRecorder messages;
    const QString pastLine(LabelTextEdit::kLongestLine + 1, QChar('x'));
    auto tooLong = mWorld.AddLabel(300, 200, pastLine);
    auto harbour = mWorld.AddLabel(100, 200, QStringLiteral("Harbour"));

    LabelEditor* editor = Edit(tooLong);
    ASSERT_TRUE(editor);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_TRUE(editor->LabelEdit()->toPlainText().isEmpty());
    const QString refusal
        = QStringLiteral("This label cannot be edited: its text has more than %1 characters in a line. The label "
                         "editor takes at most %1 characters in a line, %2 lines and %3 characters in all.")
              .arg(LabelTextEdit::kLongestLine)
              .arg(LabelTextEdit::kMostLines)
              .arg(LabelTextEdit::kMostCharacters);
    EXPECT_EQ(messages.Messages(), QStringList { refusal });

    EXPECT_EQ(Edit(harbour), editor);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(Edit(tooLong), editor);
    EXPECT_EQ(messages.Messages(), QStringList({ refusal, refusal }));
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->Label(), harbour);
    EXPECT_EQ(editor->LabelEdit()->toPlainText(), "Harbour");
    EXPECT_EQ(tooLong->mText, pastLine);
    EXPECT_EQ(mWorld.mWindow.mDirtyMarks, 0);
    EXPECT_EQ(mWorld.mWindow.mCanvas->mRefreshes, 0);

    const QString fullLine = QString(LabelTextEdit::kLongestLine, QChar('x'));
    QString full = (fullLine + QChar(13)).repeated(LabelTextEdit::kMostCharacters / (fullLine.size() + 1));
    full.chop(1);
    auto atTheBounds = mWorld.AddLabel(200, 300, full);
    Edit(atTheBounds);
    EXPECT_EQ(editor->Label(), atTheBounds);
    editor->SizeCombo()->setEditText(QStringLiteral("999"));
    EXPECT_EQ(atTheBounds->GetFontSize(false), 999);
    EXPECT_EQ(atTheBounds->mText, full);
    EXPECT_EQ(messages.Messages().size(), 2);
}

// Characters a label cannot keep as themselves are left out of every text
// the field takes, with a word saying so: NUL, which no project file brings
// back (the label reopened as the text "a&#0;b"), the marks U+FDD0 and
// U+FDD1, which the field's document took for line breaks, and a surrogate
// without its other half, which a file holds as "?". Pasted, dropped, typed
// (a key whose text holds them) or put by an input method, the rest of the
// text is taken; what the field then holds is the label, and the label
// saved and read back is the same again. A text of nothing else changes
// nothing but says why.
TEST_F(LabelEditorTest, CharactersALabelCannotKeepAreLeftOutWithAWord)
{
    const auto paste = [](QPlainTextEdit* field, const QString& text) {
        QGuiApplication::clipboard()->setText(text);
        field->paste();
    };
    const auto drop = [](QPlainTextEdit* field, const QString& text) {
        QMimeData mime;
        mime.setText(text);
        DropFromElsewhere(field, field->cursorRect().center(), mime);
        // The field says why once the drag has ended.
        QCoreApplication::sendPostedEvents();
    };
    const auto type = [](QPlainTextEdit* field, const QString& text) {
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, text);
        QCoreApplication::sendEvent(field, &key);
    };
    const auto inputMethod = [](QPlainTextEdit* field, const QString& text) {
        QInputMethodEvent event;
        event.setCommitString(text);
        QCoreApplication::sendEvent(field, &event);
    };
    const struct
    {
        const char* name;
        std::function<void(QPlainTextEdit*, const QString&)> put;
    } ways[]
        = { { "pasted", paste }, { "dropped", drop }, { "typed", type }, { "put by an input method", inputMethod } };
    const QChar nul(0);
    struct Case
    {
        const char* name;
        QString text;
        QString kept;
    };
    const Case cases[] = {
        { "NUL", QStringLiteral("a") + nul + "b" + nul + nul + "c", QStringLiteral("abc") },
        { "U+FDD0 and U+FDD1", QStringLiteral("p") + QChar(0xFDD0) + "q" + QChar(0xFDD1) + "r", QStringLiteral("pqr") },
        { "half a surrogate pair", QStringLiteral("x") + QChar(0xD83D) + "y" + QChar(0xDE00) + "z",
            QStringLiteral("xyz") },
        { "a whole surrogate pair", QStringLiteral("x") + QChar(0xD83D) + QChar(0xDE00) + "y",
            QStringLiteral("x") + QChar(0xD83D) + QChar(0xDE00) + "y" },
    };
    const QString leftOut = LabelTextEdit::LeftOutMessage();
    for (const auto& way : ways) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(way.name) + ", " + c.name);
            auto label = mWorld.AddLabel(100, 300, QStringLiteral("Port"));
            LabelEditor* editor = Edit(label);
            ASSERT_TRUE(editor);
            QPlainTextEdit* field = editor->LabelEdit();
            field->moveCursor(QTextCursor::End);
            const test::MessageRecorder messages;

            way.put(field, c.text);
            const QString expected = QStringLiteral("Port") + c.kept;
            EXPECT_EQ(field->toPlainText(), expected);
            EXPECT_EQ(label->mText, expected);
            EXPECT_EQ(messages.Messages(), c.kept == c.text ? QStringList() : QStringList { leftOut });

            // Saved and read back, the label is what the field holds.
            test::TextWriter writer;
            label->HandleSave(writer);
            auto back = mWorld.AddLabel(0, 0, QString());
            back->HandleOpen(DecodeTextFile(writer.mText.toUtf8()));
            EXPECT_EQ(back->mText, expected);
        }
        SCOPED_TRACE(std::string(way.name) + ", nothing a label can keep");
        auto label = mWorld.AddLabel(100, 300, QStringLiteral("Port"));
        LabelEditor* editor = Edit(label);
        ASSERT_TRUE(editor);
        QPlainTextEdit* field = editor->LabelEdit();
        field->moveCursor(QTextCursor::End);
        const int marks = mWorld.mWindow.mDirtyMarks;
        const test::MessageRecorder messages;
        // A key whose text starts with a character that types nothing types
        // nothing: Qt's field takes none of it, and there is nothing to say.
        const bool saysWhy = std::string(way.name) != "typed";
        way.put(field, QString(nul) + nul);
        EXPECT_EQ(field->toPlainText(), QStringLiteral("Port"));
        EXPECT_EQ(label->mText, QStringLiteral("Port"));
        EXPECT_EQ(mWorld.mWindow.mDirtyMarks, marks);
        EXPECT_EQ(messages.Messages(), saysWhy ? QStringList { leftOut } : QStringList());
    }
}

// A label that holds what a saved label cannot hold as itself (put there
// other than through the field) is saved without it: NUL and a surrogate
// without its other half are left out, so the label read back is what the
// field would hold, never the text "&#0;" or "?".
TEST(LabelText, SavedAndReadBackIsWhatTheFieldWouldHold)
{
    LabelWorld world;
    const QChar nul(0);
    const QString texts[] = {
        QStringLiteral("a") + nul + "b" + nul + nul + "c",
        QStringLiteral("x") + QChar(0xD800) + "y",
        QStringLiteral("x") + QChar(0xDC00) + "y" + QChar(0xD800),
        QStringLiteral("Tom & \"Jerry\" <3>\tline\rtwo ") + QChar(0xD83D) + QChar(0xDE00),
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2).toHex(' ').toStdString());
        auto label = world.AddLabel(0, 0, text);
        label->mFont = QStringLiteral("Font") + nul + "Name";
        test::TextWriter writer;
        label->HandleSave(writer);
        const QByteArray bytes = writer.mText.toUtf8();
        EXPECT_EQ(QString::fromUtf8(bytes), writer.mText) << "the file is no UTF-8 of the text written";
        auto back = world.AddLabel(0, 0, QString());
        back->HandleOpen(DecodeTextFile(bytes));
        EXPECT_EQ(back->mText, LabelTextEdit::Keepable(text));
        EXPECT_EQ(back->mFont, QStringLiteral("FontName"));
    }
}

// The field reads a text for what a label cannot keep one UTF-16 unit at a
// time, and measures a paste or a drop against its bounds before it reads
// the rest, without a copy, where it asks no check first: both give what
// the plain rules give. Keepable leaves out what a data file does not carry
// (XMLToolbox::XMLCarries) and the document's frame marks, for every unit
// alone and beside the halves of a pair; the bounds are those of the text's
// lines read one after another, also of what Keepable keeps; and a field
// measuring so says and holds what a field reading each text whole (its
// check passing all) does, whatever it held, for texts of lines about the
// longest, of about as many lines or characters as it takes, and of every
// kind of unit.
TEST(LabelTextField, ItsShortcutsGiveWhatThePlainRulesGive)
{
    const auto plainKeepable = [](const QString& text) {
        QString kept;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t u = text.at(i).unicode();
            if (u != 0xFDD0 && u != 0xFDD1 && XMLToolbox::XMLCarries(text, i))
                kept += text.at(i);
        }
        return kept;
    };
    const QString high(QChar(0xD83D)), low(QChar(0xDE00));
    const QString besides[] = { QString(), QStringLiteral("a"), high, low };
    for (int u = 0; u < 0x10000; ++u) {
        for (const QString& before : besides) {
            for (const QString& after : besides) {
                const QString text = before + QChar(char16_t(u)) + after;
                ASSERT_EQ(LabelTextEdit::Keepable(text), plainKeepable(text)) << "unit " << u;
            }
        }
    }

    // Lines of about the longest, ended or broken up by every kind of unit.
    std::mt19937 random(43);
    const char16_t units[] = { 10, 13, 0, 0xFDD0, 0xFDD1, 0xD83D, 0xDE00, 0x2028, 0x2029, 0xFFFE, u'y' };
    const auto text = [&] {
        QString t;
        const int runs = int(random() % 6);
        for (int r = 0; r < runs; ++r) {
            t += QString(int(random() % (LabelTextEdit::kLongestLine + 50)), QChar('x'));
            const int marks = 1 + int(random() % 3);
            for (int m = 0; m < marks; ++m)
                t += QChar(units[random() % std::size(units)]);
        }
        return t;
    };
    // And about as many lines or characters as the field takes, some of
    // them left out.
    const char16_t ends[] = { 10, 13, 0x2028, 0x2029 };
    const auto bulk = [&](int lineLength, int lines) {
        QString t;
        for (int l = 0; l < lines; ++l) {
            t += QString(lineLength, QChar('x'));
            t += QChar(ends[random() % std::size(ends)]);
        }
        for (int k = int(random() % 30); k > 0; --k)
            t.insert(qsizetype(random() % (t.size() + 1)), QChar(units[2 + random() % 4]));
        return t;
    };
    QList<QString> texts;
    for (int i = 0; i < 400; ++i)
        texts << text();
    for (int i = 0; i < 20; ++i) {
        // CR LF is one line's end, CR x LF two.
        texts << bulk(int(random() % 2), LabelTextEdit::kMostLines - 100 + int(random() % 300));
        texts << bulk(LabelTextEdit::kLongestLine - 3 + int(random() % 4), 25);
    }
    const auto plainPastBounds = [](const QString& text) {
        QList<qsizetype> lines { 0 };
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t u = text.at(i).unicode();
            if (u == 13 && i + 1 < text.size() && text.at(i + 1) == QChar(10))
                ++i;
            if (u == 10 || u == 13 || u == 0x2028 || u == 0x2029 || u == 0xFDD0 || u == 0xFDD1)
                lines << 0;
            else
                ++lines.last();
        }
        if (*std::max_element(lines.begin(), lines.end()) > LabelTextEdit::kLongestLine)
            return QStringLiteral("more than %1 characters in a line").arg(LabelTextEdit::kLongestLine);
        if (lines.size() > LabelTextEdit::kMostLines)
            return QStringLiteral("more than %1 lines").arg(LabelTextEdit::kMostLines);
        if (text.size() > LabelTextEdit::kMostCharacters)
            return QStringLiteral("more than %1 characters").arg(LabelTextEdit::kMostCharacters);
        return QString();
    };
    for (const QString& t : std::as_const(texts)) {
        ASSERT_EQ(LabelTextEdit::Keepable(t), plainKeepable(t));
        ASSERT_EQ(LabelTextEdit::PastBounds(t), plainPastBounds(t));
        ASSERT_EQ(LabelTextEdit::PastBounds(plainKeepable(t)), plainPastBounds(plainKeepable(t)));
        ASSERT_EQ(LabelTextEdit::HasLongLine(t), plainPastBounds(plainKeepable(t)) == LabelTextEdit::LongLine());
    }

    struct Field
    {
        LabelTextEdit edit;
        QStringList said;
    };
    const auto made = [](Field& f, bool checked) {
        if (checked)
            f.edit.SetInsertCheck([] { return [](const QString&) { return QString(); }; });
        f.edit.SetBoundsMessage([](const QString& past) { return QStringLiteral("past: ") + past; });
        f.edit.SetRefusalNotice([&f](const QString& message) { f.said << message; });
        f.edit.resize(600, 200);
    };
    Field shortcut, whole;
    made(shortcut, false);
    made(whole, true);
    const QString held[] = { QString(), QString(LabelTextEdit::kLongestLine - 20, QChar('y')), QStringLiteral("a\nb") };
    for (const bool dropped : { false, true }) {
        for (const QString& start : held) {
            for (const QString& t : std::as_const(texts)) {
                SCOPED_TRACE(std::string(dropped ? "dropped" : "pasted") + " onto " + std::to_string(start.size())
                    + " characters");
                for (Field* f : { &shortcut, &whole }) {
                    f->edit.setPlainText(start);
                    f->edit.moveCursor(QTextCursor::End);
                    f->said.clear();
                    if (dropped) {
                        QMimeData mime;
                        mime.setText(t);
                        DropFromElsewhere(&f->edit, f->edit.cursorRect().center(), mime);
                        QCoreApplication::sendPostedEvents();
                    } else {
                        QGuiApplication::clipboard()->setText(t);
                        f->edit.paste();
                    }
                }
                ASSERT_EQ(shortcut.edit.Text(), whole.edit.Text());
                ASSERT_EQ(shortcut.said, whole.said);
            }
        }
    }
}

// Every way text comes into the field while a drop, a paste or a key is
// handled puts it where the cursor or the drop is, also on a label that
// wraps, shown at its last line as typing leaves it, and on two paragraphs
// whose second wraps. The field asks its layout where the cursor is only
// once the layout knows the new text (Qt 6.4's drop asked from inside its
// edit, where the layout still held the lines of the text before, and the
// program died).
TEST_F(LabelEditorTest, TextComingInOnALabelThatWrapsLandsWhereItShould)
{
    const QString typed = QStringLiteral("alpha  ABCDEFGHIJKLMNOPQRSTUVWXYZcharlie deltabravo");
    const QString word = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    const struct
    {
        const char* name;
        bool drop; // else at the cursor, put at the drop's place first
        std::function<void(QPlainTextEdit*, QPoint)> put;
    } ways[] = {
        { "dropped", true,
            [&](QPlainTextEdit* field, QPoint at) {
                QMimeData mime;
                mime.setText(word);
                DropFromElsewhere(field, at, mime);
            } },
        { "pasted with Ctrl+V", false,
            [&](QPlainTextEdit* field, QPoint) {
                QGuiApplication::clipboard()->setText(word);
                QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
            } },
        { "pasted from the menu", false,
            [&](QPlainTextEdit* field, QPoint) {
                QGuiApplication::clipboard()->setText(word);
                field->paste();
            } },
        { "typed", false, [&](QPlainTextEdit* field, QPoint) { QTest::keyClicks(field, word); } },
        { "put by an input method", false,
            [&](QPlainTextEdit* field, QPoint) {
                QInputMethodEvent event;
                event.setCommitString(word);
                QCoreApplication::sendEvent(field, &event);
            } },
    };
    const QString befores[] = { QString(), QStringLiteral("alpha beta\r") };
    for (const QString& before : befores) {
        for (const auto& way : ways) {
            SCOPED_TRACE(std::string(way.name) + (before.isEmpty() ? ", one paragraph" : ", two paragraphs"));
            auto label = mWorld.AddLabel(100, 300, before);
            LabelEditor* editor = Edit(label);
            ASSERT_TRUE(editor);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
            QPlainTextEdit* field = editor->LabelEdit();
            QTest::keyClick(field, Qt::Key_End, Qt::ControlModifier);
            QTest::keyClicks(field, typed);
            const QString text = QString(before).replace(QChar(13), QChar(10)) + typed;
            ASSERT_EQ(field->toPlainText(), text);
            ASSERT_GT(field->document()->lastBlock().layout()->lineCount(), 1) << "the label does not wrap";
            ASSERT_GT(field->verticalScrollBar()->value(), 0) << "the field shows its first line";
            const QPoint at(60, field->viewport()->height() / 2);
            const int place = field->cursorForPosition(at).position();
            if (!way.drop) {
                QTextCursor cursor = field->textCursor();
                cursor.setPosition(place);
                field->setTextCursor(cursor);
            }
            const QString expected = QString(text).insert(place, word);

            way.put(field, at);
            EXPECT_EQ(field->toPlainText(), expected);
            EXPECT_EQ(label->mText, QString(expected).replace(QChar(10), QChar(13)));
            EXPECT_EQ(field->textCursor().position(), place + word.size());
            const QRect cursor = field->cursorRect();
            EXPECT_TRUE(field->viewport()->rect().intersects(cursor)) << "the cursor is out of view";
        }
    }
}
