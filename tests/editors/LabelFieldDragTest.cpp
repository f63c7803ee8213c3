// The label editor's text field dragged from and dropped on with the pointer
// of the X server, as a user drags (xdotool): these tests run only under an
// X server (test_editors_label_field_drags_x11).

#include "editors/LabelEditor.h"

#include "EditorFakes.h"
#include "editors/LabelTextEdit.h"
#include "tests/support/AssertRecorder.h"
#include "tests/support/PointerDrag.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>

using namespace vy;
using namespace vy::test;

namespace {

constexpr int kWaitMs = 20000;

class LabelFieldDrags : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "Drags with the pointer run only under an X server.";
        ASSERT_TRUE(HaveXdotool()) << "xdotool is needed (scripts/deps.sh installs it)";
        LabelEditor::Install();
        mWorld.mWindow.move(100, 100);
        mWorld.mWindow.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&mWorld.mWindow));
    }
    void TearDown() override
    {
        if (LabelEditor* editor = LabelEditor::Current())
            editor->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Opens the editor on a new label of the text (lines end at LF) and
    // returns its text field, shown; null when it did not show.
    QPlainTextEdit* EditLabel(const QString& text)
    {
        mLabel = mWorld.AddLabel(100, 300, QString(text).replace(QChar(10), QChar(13)));
        mLabel->Edit();
        LabelEditor* editor = LabelEditor::Current();
        if (!editor || !QTest::qWaitForWindowExposed(editor))
            return nullptr;
        return editor->LabelEdit();
    }

    static void Select(QPlainTextEdit* field, int from, int to)
    {
        QTextCursor selection = field->textCursor();
        selection.setPosition(from);
        selection.setPosition(to, QTextCursor::KeepAnchor);
        field->setTextCursor(selection);
    }

    // A place in the field's viewport: the middle of the characters from
    // `from` to `to`, or (with `to` -1) just past the end of the text.
    static QPoint Place(QPlainTextEdit* field, int from, int to)
    {
        QTextCursor cursor(field->document());
        if (to < 0) {
            cursor.movePosition(QTextCursor::End);
            return field->cursorRect(cursor).center() + QPoint(20, 0);
        }
        cursor.setPosition(from);
        const QRect start = field->cursorRect(cursor);
        cursor.setPosition(to);
        return QPoint((start.center().x() + field->cursorRect(cursor).center().x()) / 2, start.center().y());
    }

    static QPoint Global(QPlainTextEdit* field, QPoint place) { return field->viewport()->mapToGlobal(place); }

    // The label's text as the field shows it.
    QString LabelText() const { return QString(mLabel->mText).replace(QChar(13), QChar(10)); }

    LabelWorld mWorld;
    std::shared_ptr<VYLabel> mLabel;
};

} // namespace

// A drag of another Qt program that Qt started there itself after the first
// one's button was let go (as above, from its QTextEdit) ends with the next
// click, and a click in the label field drops its word there. Qt starts the
// next drag there at once, which takes the place of the word the other
// program hands over: the field drops the text it read as the drag entered,
// the one its answers measured. What the field answers the other program is
// what it does: the word the other program takes out as moved is in the
// label, and the field shows the label's text.
TEST_F(LabelFieldDrags, AWordLeftOverInAnotherProgramsDragIsTakenWhereTheFieldSaysItIs)
{
    const QString text = QStringLiteral("Fetch Lighthouses here");
    const QString word = QStringLiteral("Lighthouses");
    QPlainTextEdit* field = EditLabel(QStringLiteral("Port"));
    ASSERT_TRUE(field);
    const QPoint end = Place(field, 0, -1);
    ASSERT_LT(end.x(), field->viewport()->width());
    const DragPlaces places(field->viewport());
    const int marks = mWorld.mWindow.mDirtyMarks;
    const MessageRecorder messages;

    // The other program's window, right of the project window.
    DragSourceProgram source(text, word, QPoint(1000, 300));
    const QStringList ready = source.Said(QStringLiteral("ready")).split(' ');
    ASSERT_EQ(ready.size(), 4) << "the other program did not start";
    const QPoint from(ready[0].toInt(), ready[1].toInt());
    // Its first drag leaves its viewport with its first step, up to where no
    // window is, and is let go there; Qt starts another from its field.
    ASSERT_TRUE(Xdotool(MoveTo(from) << "mousedown"
                                     << "1" << MoveTo(from - QPoint(0, 60))));
    ASSERT_TRUE(source.Heard(QStringLiteral("drag")));
    ASSERT_TRUE(Xdotool({ "mouseup", "1" }));
    ASSERT_EQ(source.TextAfterDrag().toStdString(), text.toStdString());
    ASSERT_TRUE(source.Heard(QStringLiteral("drag"))) << "Qt started no drag of its own in the other program";

    // Its button up, the pointer goes over the field and clicks there.
    const QPoint global = Global(field, end);
    ASSERT_TRUE(Xdotool(MoveTo(global)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return places.mPlaces.contains(end); }, kWaitMs))
        << "the drag did not reach the field";
    ASSERT_TRUE(Xdotool({ "click", "1" }));
    const QString left = source.TextAfterDrag();
    EXPECT_EQ(left.toStdString(), "Fetch  here");
    const QString taken = QStringLiteral("Port") + word;
    EXPECT_TRUE(QTest::qWaitFor([&] { return LabelText() == taken; }, kWaitMs)) << LabelText().toStdString();
    EXPECT_EQ(field->toPlainText().toStdString(), taken.toStdString());
    EXPECT_EQ(field->verticalScrollBar()->value(), 0);
    EXPECT_EQ(mWorld.mWindow.mDirtyMarks, marks + 1);
    EXPECT_EQ(messages.Messages(), QStringList());
    // Qt has started the next drag there; the other program gives it up.
    EXPECT_TRUE(source.Stop());
    EXPECT_TRUE(PointerFree());
    EXPECT_EQ(LabelText().toStdString(), taken.toStdString());
}

// A drop on the field's bottom rows, where Qt scrolls a field while a drag
// stays there, lands where it is let go: the field never scrolls away from
// its text while all of it fits. Below the last line (where the interface
// font leaves a strip below the text) a drop lands at the line's end; on the
// line, where the pointer is. So the last word let go on the bottom row
// under itself stays where it is and nothing is marked, also after a wobble
// down onto the bottom rows and back onto the word, and in a label
// of two lines; the first word let go there past the end of the text lands
// at the end. Each drag stays at the bottom until its auto-scroll timer has
// ticked twice.
TEST_F(LabelFieldDrags, ADropOnTheFieldsBottomRowsLandsWhereItIsLetGo)
{
    enum Path { kUnderTheWord, kWobble, kPastTheEnd };
    struct Case
    {
        const char* name;
        QString text;
        int from; // the dragged word
        int to;
        Path path;
        QString expected; // empty: as it was
    };
    const Case cases[] = {
        { "the last word let go on the bottom row under itself", QStringLiteral("alpha beta gamma"), 11, 16,
            kUnderTheWord, {} },
        { "the last word wobbled 12 pixels down (to the bottom row at most) and back onto itself",
            QStringLiteral("alpha beta gamma"), 11, 16, kWobble, {} },
        { "the last word of two lines let go on the bottom row under itself", QStringLiteral("alpha beta\ngamma delta"),
            17, 22, kUnderTheWord, {} },
        { "the first word let go on the bottom row past the end of the text", QStringLiteral("alpha beta gamma"), 0, 5,
            kPastTheEnd, QStringLiteral(" beta gammaalpha") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QPlainTextEdit* field = EditLabel(c.text);
        ASSERT_TRUE(field);
        EXPECT_EQ(field->verticalScrollBar()->value(), 0) << "the field is still scrolled away from its text";
        field->verticalScrollBar()->setValue(0);
        Select(field, c.from, c.to);
        QWidget* viewport = field->viewport();
        const QPoint word = Place(field, c.from, c.to);
        const QPoint start = word + QPoint(QApplication::startDragDistance() + 2, 0);
        const int bottom = viewport->height() - 1;
        QPoint low(word.x(), bottom);
        if (c.path == kPastTheEnd)
            low.setX(Place(field, 0, -1).x());
        else if (c.path == kWobble)
            low.setY(std::min(word.y() + 12, bottom));
        QPoint to = c.path == kWobble ? word : low;
        ASSERT_LT(low.x(), viewport->width());
        const FieldDrags drags(viewport);
        const DragPlaces places(viewport);
        const TimerTicks ticks(field);
        int ticked = 0;
        const int marks = mWorld.mWindow.mDirtyMarks;

        // Started with a step within the field, and held on the bottom rows
        // until the field's auto-scroll has ticked twice.
        PointerGesture gesture;
        gesture.Then(MoveTo(Global(field, word)))
            .Then({ "mousedown", "1" })
            .Then(
                MoveTo(Global(field, start)), [&] { return drags.mStarted == 1; }, "drag from the field")
            .Then(
                MoveTo(Global(field, low)),
                [&] {
                    if (!places.mPlaces.contains(low))
                        return false;
                    if (ticked == 0)
                        ticked = ticks.mTicks + 1;
                    return ticks.mTicks > ticked;
                },
                "auto-scroll on the bottom rows");
        if (to != low)
            gesture.Then(
                MoveTo(Global(field, to)), [&] { return places.mPlaces.last() == to; }, "drag onto the word");
        gesture.Then(
            { "mouseup", "1" }, [&] { return drags.mEnded == 1; }, "end of the drag");
        ASSERT_EQ(gesture.Run(kWaitMs).toStdString(), "");

        const QString expected = c.expected.isEmpty() ? c.text : c.expected;
        EXPECT_EQ(field->toPlainText().toStdString(), expected.toStdString());
        EXPECT_EQ(LabelText().toStdString(), expected.toStdString());
        EXPECT_EQ(mWorld.mWindow.mDirtyMarks, marks + (c.expected.isEmpty() ? 0 : 1));
        EXPECT_EQ(field->verticalScrollBar()->value(), 0) << "the field scrolled away from its text";
        EXPECT_EQ(field->cursorForPosition(QPoint(1, 1)).blockNumber(), 0) << "the first line is out of view";
        EXPECT_TRUE(PointerFree());
    }
}

// A drag that leaves the field where it is refused says why only when it was
// let go over the field: the field asks which widget lies under the pointer.
// A word of another program dragged onto a place of the field where it does
// not fit and on onto a window lying over the field, its button still held,
// brings no message up, nor when it is let go there; the other program keeps
// its word.
TEST_F(LabelFieldDrags, ARefusedDragSaysWhyOnlyWhenLetGoOverTheField)
{
    const QString text = QStringLiteral("Fetch Lighthouses here");
    const QString word = QStringLiteral("Lighthouses");
    // Where the word lands, the line is one character too long for the field.
    const QString line(LabelTextEdit::kLongestLine - int(word.size()) + 1, QChar('c'));
    QPlainTextEdit* field = EditLabel(line);
    ASSERT_TRUE(field);
    QWidget* viewport = field->viewport();
    const QPoint refused(10, viewport->height() / 2);
    const QPoint fieldAt = viewport->mapToGlobal(QPoint(0, 0));
    const DragPlaces places(viewport);
    const int marks = mWorld.mWindow.mDirtyMarks;
    const MessageRecorder messages;

    // The other program's window lies over the field but for its first 100
    // pixels, its strip that takes no drops across the field's rows.
    DragSourceProgram source(text, word, QPoint(fieldAt.x() + 100, fieldAt.y() - 85));
    const QStringList ready = source.Said(QStringLiteral("ready")).split(' ');
    ASSERT_EQ(ready.size(), 4) << "the other program did not start";
    const QPoint from(ready[0].toInt(), ready[1].toInt());
    const QPoint covered(fieldAt.x() + 200, fieldAt.y() + viewport->height() / 2);
    ASSERT_TRUE(viewport->rect().contains(viewport->mapFromGlobal(covered)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::widgetAt(covered) == nullptr; }, kWaitMs))
        << "the other program's window does not lie over the field";

    ASSERT_TRUE(Xdotool(MoveTo(from) << "mousedown"
                                     << "1" << MoveTo(from + QPoint(2 * QApplication::startDragDistance(), 0))));
    ASSERT_TRUE(source.Heard(QStringLiteral("drag")));
    ASSERT_TRUE(Xdotool(MoveTo(viewport->mapToGlobal(refused))));
    ASSERT_TRUE(QTest::qWaitFor([&] { return places.mPlaces.contains(refused); }, kWaitMs))
        << "the drag did not reach the field";
    ASSERT_TRUE(Xdotool(MoveTo(covered)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return places.mLeaves == 1; }, kWaitMs)) << "the drag did not leave the field";
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(messages.Messages(), QStringList()) << "a message came up while the drag went on";

    ASSERT_TRUE(Xdotool({ "mouseup", "1" }));
    EXPECT_EQ(source.TextAfterDrag().toStdString(), text.toStdString());
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(messages.Messages(), QStringList());
    EXPECT_EQ(field->toPlainText(), line);
    EXPECT_EQ(mLabel->mText, line);
    EXPECT_EQ(mWorld.mWindow.mDirtyMarks, marks);
}

// A word of another program dropped on a label that wraps, shown at its last
// line as typing leaves it, lands where it is let go, and so it does in a
// label of two paragraphs whose second wraps: once let go there at the end
// of a plain drag, and once as the drag Qt started itself in that program
// after its first one was let go over the map, ended by a click in the field.
// The field asks for the place of its cursor only once its text has been
// laid out again.
TEST_F(LabelFieldDrags, AWordDroppedOnALabelThatWrapsLandsWhereItIsLetGo)
{
    const QString source = QStringLiteral("xy ABCDEFGHIJKLMNOPQRSTUVWXYZ more words");
    const QString word = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    const QString typed = QStringLiteral("alpha  ABCDEFGHIJKLMNOPQRSTUVWXYZcharlie deltabravo");
    struct Case
    {
        const char* name;
        QString before; // the label's text before the typed one
        bool lingering;
    };
    const Case cases[] = {
        { "a label that wraps, a plain drop", {}, false },
        { "a label that wraps, the lingering drag ended by a click", {}, true },
        { "two paragraphs, the second wrapping, a plain drop", QStringLiteral("alpha beta\n"), false },
        { "two paragraphs, the second wrapping, the lingering drag ended by a click", QStringLiteral("alpha beta\n"),
            true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QPlainTextEdit* field = EditLabel(c.before);
        ASSERT_TRUE(field);
        QTest::keyClick(field, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(field, typed);
        const QString text = c.before + typed;
        ASSERT_EQ(LabelText().toStdString(), text.toStdString());
        ASSERT_GT(field->document()->lastBlock().layout()->lineCount(), 1) << "the label does not wrap";
        ASSERT_GT(field->verticalScrollBar()->value(), 0) << "the field shows its first line";
        QWidget* viewport = field->viewport();
        const QPoint to(60, viewport->height() / 2);
        const int place = field->cursorForPosition(to).position();
        const QString expected = QString(text).insert(place, word);
        const DragPlaces places(viewport);
        const MessageRecorder messages;
        // The pointer goes onto the place until the drag there has been
        // answered: a drag that grabs the pointer after it has come to rest
        // learns where it is only from its next move.
        const auto reach = [&] {
            for (int i = 0; i < 10; ++i) {
                const QPoint at = to + QPoint(i % 2, 0);
                if (!Xdotool(MoveTo(Global(field, at))))
                    return false;
                if (QTest::qWaitFor([&] { return places.mPlaces.contains(at); }, kWaitMs / 10) && at == to)
                    return true;
            }
            return false;
        };

        DragSourceProgram other(source, word, QPoint(1000, 300));
        const QStringList ready = other.Said(QStringLiteral("ready")).split(' ');
        ASSERT_EQ(ready.size(), 4) << "the other program did not start";
        const QPoint from(ready[0].toInt(), ready[1].toInt());
        if (c.lingering) {
            // Its first drag leaves its viewport with its first step, onto
            // the map, and is let go there; Qt starts another from its field.
            const QPoint map = mWorld.mWindow.mCanvas->mapToGlobal(QPoint(600, 450));
            ASSERT_EQ(QApplication::widgetAt(map), mWorld.mWindow.mCanvas);
            const DragPlaces overMap(mWorld.mWindow.windowHandle());
            ASSERT_TRUE(Xdotool(MoveTo(from) << "mousedown"
                                             << "1" << MoveTo(map)));
            ASSERT_TRUE(other.Heard(QStringLiteral("drag")));
            ASSERT_TRUE(QTest::qWaitFor([&] { return overMap.mEnters == 1; }, kWaitMs))
                << "the drag did not reach the map";
            ASSERT_TRUE(Xdotool({ "mouseup", "1" }));
            ASSERT_EQ(other.TextAfterDrag().toStdString(), source.toStdString());
            ASSERT_TRUE(other.Heard(QStringLiteral("drag"))) << "Qt started no drag of its own in the other program";
            // The pointer leaves the map once that drag is there: one that
            // moves on while it starts can tell Qt 6.4 of the field before
            // it enters it, and is not heard of there.
            ASSERT_TRUE(QTest::qWaitFor([&] { return overMap.mEnters == 2; }, kWaitMs))
                << "Qt's drag in the other program did not reach the map";
            ASSERT_TRUE(reach()) << "the drag did not reach the field";
            ASSERT_TRUE(Xdotool({ "click", "1" }));
        } else {
            ASSERT_TRUE(
                Xdotool(MoveTo(from) << "mousedown"
                                     << "1" << MoveTo(from + QPoint(2 * QApplication::startDragDistance(), 0))));
            ASSERT_TRUE(other.Heard(QStringLiteral("drag")));
            ASSERT_TRUE(reach()) << "the drag did not reach the field";
            ASSERT_TRUE(Xdotool({ "mouseup", "1" }));
        }
        EXPECT_EQ(other.TextAfterDrag().toStdString(), "xy  more words");
        EXPECT_TRUE(QTest::qWaitFor([&] { return LabelText() == expected; }, kWaitMs)) << LabelText().toStdString();
        EXPECT_EQ(field->toPlainText().toStdString(), expected.toStdString());
        EXPECT_EQ(field->textCursor().position(), place + word.size());
        EXPECT_EQ(messages.Messages(), QStringList());
        if (c.lingering) {
            EXPECT_TRUE(other.Stop());
        }
        EXPECT_TRUE(PointerFree());
    }
}
