#include "editors/LabelEditor.h"

#include "EditorFakes.h"
#include "editors/LabelEditorPlacement.h"
#include "tests/support/ColorDialogAnswer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QToolButton>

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

    // Two lines high, its bottom on the box's top and its left on the box's left.
    const QFontMetrics metrics(editor->LabelEdit()->font());
    EXPECT_EQ(editor->height(), 26 + 2 * metrics.lineSpacing() + 6);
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
    const int lineHeight = QFontMetrics(field->font()).lineSpacing();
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

    // Moving between its own controls keeps it.
    editor->FontPop()->setFocus();
    editor->LabelEdit()->setFocus();
    QTest::qWait(200);
    EXPECT_TRUE(editor->isVisible());

    // The colour dialog up: never hidden.
    editor->mInColorPicker = true;
    mWorld.mWindow.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&mWorld.mWindow));
    QTest::qWait(200);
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

TEST(LabelEditorPlacement, StaysOnTheUsableAreaOfTheScreenItOverlapsMost)
{
    using namespace LabelEditorPlacement;
    const QList<Screen> screens = {
        { QRect(0, 0, 1920, 1080), QRect(0, 25, 1920, 1055) },
        { QRect(1920, 0, 1280, 1024), QRect(1960, 30, 1240, 994) },
    };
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
        EXPECT_EQ(Place(c.boxLeft, c.boxTop, c.width, c.height, screens), c.expected);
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
