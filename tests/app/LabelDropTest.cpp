#include "editors/LabelEditor.h"
#include "model/Point.h"
#include "model/VYLabel.h"
#include "movie/FxMovie.h"
#include "tests/app/RealWindowsFixture.h"
#include "tests/support/FieldDrag.h"
#include "window/MainWindow.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>

using namespace vy;

namespace {
// The application with real project windows and the real label editor.
class LabelDrops : public test::RealWindowsFixture
{
};
} // namespace

// A drop in the label editor's text field that changes nothing leaves the
// project unmarked, its title without the modified mark: the selection
// dropped onto itself, and the last word dropped past the end of the text or
// onto the empty part of the field below it. A move that changes the text
// marks it, as every edit does. The field's own drag runs only where the
// platform runs drags: this test runs under an X server.
TEST_F(LabelDrops, ADropInTheLabelFieldThatChangesNothingLeavesTheProjectUnmarked)
{
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        GTEST_SKIP() << "The offscreen platform ends a drag at once; this test runs under an X server.";
    LabelEditor::Install();
    MainWindow* window = Real(mApp->HandleNew(true));
    const auto movie = std::dynamic_pointer_cast<FxMovie>(window->GetMovieDocument());
    ASSERT_TRUE(movie);
    const std::shared_ptr<VYLabel> label = movie->GetAllTripSegmentPoints(0, false).front()->mLabel;
    const QString start = QStringLiteral("Port Alba harbour");

    enum Place { kOnTheSelection, kPastTheEnd, kBelowTheText };
    struct Case
    {
        const char* name;
        int from; // the selection
        int to;
        Place place;
        QString expected; // empty: as it was
    };
    const Case cases[] = {
        { "the selection dropped onto itself", 5, 9, kOnTheSelection, {} },
        { "the last word dropped past the end of the text", 10, 17, kPastTheEnd, {} },
        { "the last word dropped onto the empty part of the field below the text", 10, 17, kBelowTheText, {} },
        { "the first word moved past the end of the text", 0, 5, kPastTheEnd, QStringLiteral("Alba harbourPort ") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        label->mText = start;
        label->Edit();
        LabelEditor* editor = LabelEditor::Current();
        ASSERT_TRUE(editor);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
        QPlainTextEdit* field = editor->LabelEdit();
        ASSERT_EQ(field->toPlainText(), start);
        QTextCursor selection = field->textCursor();
        selection.setPosition(c.from);
        selection.setPosition(c.to, QTextCursor::KeepAnchor);
        field->setTextCursor(selection);
        window->SetDirtyFlag(false);
        ASSERT_FALSE(window->isWindowModified());

        QTextCursor end = selection;
        end.movePosition(QTextCursor::End);
        const QRect last = field->cursorRect(end);
        QPoint to;
        if (c.place == kOnTheSelection) {
            QTextCursor middle = selection;
            middle.setPosition((c.from + c.to) / 2);
            to = field->cursorRect(middle).center();
        } else if (c.place == kPastTheEnd) {
            to = last.center() + QPoint(20, 0);
        } else {
            to = QPoint(last.center().x() / 2, field->viewport()->height() - 1);
            ASSERT_GT(to.y(), last.bottom()) << "the field shows no empty part below its text";
        }
        ASSERT_TRUE(field->viewport()->rect().contains(to));

        test::DragSelection(field, to);
        QCoreApplication::processEvents();
        const QString expected = c.expected.isEmpty() ? start : c.expected;
        EXPECT_EQ(field->toPlainText().toStdString(), expected.toStdString());
        EXPECT_EQ(label->mText, expected);
        EXPECT_EQ(window->GetDirtyFlag(), !c.expected.isEmpty());
        EXPECT_EQ(window->isWindowModified(), !c.expected.isEmpty());
        if (c.expected.isEmpty()) {
            EXPECT_EQ(field->document()->availableUndoSteps(), 0);
        }
        EXPECT_EQ(mMessages, QStringList());
    }
}
