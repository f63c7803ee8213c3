// The program's text fields dragged from with the pointer of the X server, as
// a user drags (xdotool): the label editor's field and the user guide's.
// These tests run only under an X server (test_app_field_drags_x11).

#include "app/HelpWindow.h"
#include "app/MainMenuBar.h"
#include "editors/LabelEditor.h"
#include "model/Point.h"
#include "model/VYLabel.h"
#include "movie/FxMovie.h"
#include "tests/app/PointerWindowsFixture.h"
#include "tests/support/PointerDrag.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QStyleHints>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>

using namespace vy;
using namespace vy::test;

namespace {

constexpr int kWaitMs = 20000;
// Qt's text fields send the moves of their auto-scroll every 100 ms at most.
constexpr int kAutoScrollMs = 100;

class TextFieldDrags : public PointerWindowsFixture
{
protected:
    void SetUp() override
    {
        PointerWindowsFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Another window, above the fields' windows, that takes no drops.
        mOther.setWindowFlag(Qt::WindowDoesNotAcceptFocus);
        mOther.setAttribute(Qt::WA_ShowWithoutActivating);
        mOther.setGeometry(300, 150, 600, 150);
        // And a field beside it that takes them.
        mTaker.setWindowFlag(Qt::WindowDoesNotAcceptFocus);
        mTaker.setAttribute(Qt::WA_ShowWithoutActivating);
        mTaker.setGeometry(950, 150, 300, 40);
    }

    // Shows the field below the other window: the guide's, or the label
    // editor's on a label of the text. Null when it did not show.
    QPlainTextEdit* OpenField(bool label, const QString& text)
    {
        QWidget* window = nullptr;
        QPlainTextEdit* field = nullptr;
        if (label) {
            if (!mWindow)
                mWindow = Real(mApp->HandleNew(true));
            LabelEditor* editor = EditFirstLabel(mWindow, text);
            if (!editor)
                return nullptr;
            window = editor;
            field = editor->LabelEdit();
        } else {
            mApp->MenuBar().Dispatch(QStringLiteral("HelpTheVoyentEffectHelp"), nullptr);
            mHelp = HelpWindow::Instance();
            // Shorter than the guide, so that it can scroll.
            mHelp->resize(600, 300);
            window = mHelp;
            field = mHelp->GuideField();
        }
        window->move(300, 400);
        if (!QTest::qWaitForWindowExposed(window))
            return nullptr;
        mOther.show();
        mOther.raise();
        mTaker.clear();
        mTaker.show();
        if (!QTest::qWaitForWindowExposed(&mOther) || !QTest::qWaitForWindowExposed(&mTaker))
            return nullptr;
        if (mWindow)
            mWindow->SetDirtyFlag(false);
        // The field settles (its scroll bar shown where needed, its text
        // wrapped again) before places in it are measured.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        field->verticalScrollBar()->setValue(0);
        return field;
    }

    static void Select(QPlainTextEdit* field, int anchor, int position)
    {
        // Set without scrolling: the field shows what it showed.
        const int top = field->verticalScrollBar()->value();
        QTextCursor selection = field->textCursor();
        selection.setPosition(anchor);
        selection.setPosition(position, QTextCursor::KeepAnchor);
        field->setTextCursor(selection);
        field->verticalScrollBar()->setValue(top);
    }

    static QPoint Global(QPlainTextEdit* field, QPoint place) { return field->viewport()->mapToGlobal(place); }

    QWidget mOther;
    QLineEdit mTaker;
    MainWindow* mWindow = nullptr;
};

// A condition that holds once the time has passed since it was first asked:
// the pace of a gesture.
PointerGesture::Condition After(int ms)
{
    return [ms, since = std::make_shared<QElapsedTimer>()] {
        if (!since->isValid())
            since->start();
        return since->elapsed() >= ms;
    };
}

} // namespace

// A drag from a field ends when its button is let go, however it starts and
// whatever its pace, and only a left press on the selection starts one: the
// label editor's field and the guide's own the drag of their selection, so
// Qt 6.4's auto-scroll, whose moves started further drags that held the
// pointer after the release, never runs for such a press. In each case at
// most one drag starts (none for a click, a right press, or a double click
// whose press is dragged on, which selects by words), another client can
// grab the pointer once the button is up, no press of the field goes on,
// the text is as expected (a word of the label moved out and back in past
// its end is moved there once; the guide takes no drops), and the
// selection, a backward one too, is kept where no text moved.
//
// After quick clicks (60 ms apart), a press 60 ms later is moved 1 pixel
// above the field, held there 60 ms, moved out and held a third of a
// second. After a triple click, which selects the paragraph, a press 7
// pixels along on it is a plain press on the selection (past the
// double-click distance, within the drag distance of the clicks): the
// field's one drag. A fourth quick press where the clicks were is a double
// click and a fifth a third click again: Qt's, whose drag extends the
// selection by words or paragraphs (its auto-scroll running while the
// pointer is outside) and starts no drag.
//
// The slow start presses 6 pixels below the field's top, moves 2 pixels
// above it (less than the drag distance), waits there for Qt's auto-scroll
// to tick (or for three of its intervals), then moves out and holds the
// drag about a third of a second. The press at the edge presses on a word
// of the field's bottom row and waits 2 pixels below the field until the
// field scrolls (or for five intervals) before it moves out.
TEST_F(TextFieldDrags, ADragFromAFieldEndsWhenItsButtonIsLetGo)
{
    enum Gesture {
        kFast,
        kSlow,
        kEdge,
        kOutAndBack,
        kOntoAField,
        kEscape,
        kClick,
        kDoubleClickHeld,
        kDoubleClickThenDrag,
        kClicksThenDrag,
        kRight
    };
    enum Selection { kKept, kCursorAtPress, kAroundTheWord };
    const QString labelText = QStringLiteral("alpha beta gamma");
    // A label whose one line wraps, so that the field can scroll.
    const QString longLabel = QStringLiteral("alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu nu xi "
                                             "omicron pi rho sigma tau upsilon phi chi psi omega");
    struct Case
    {
        const char* name;
        Gesture gesture;
        bool backward;
        int drags;
        Selection selection;
        QString movedLabel; // the label after it; empty: as it was
        // Quick clicks (60 ms apart) before the press that is dragged, 60 ms
        // after the last of them, and how far along (pixels) from them.
        int clicks = 0;
        int along = 0;
    };
    const Case cases[] = {
        { "the fast start: the first step leaves the field straight up", kFast, false, 1, kKept, {} },
        { "the slow start: held 2 pixels above the field, then moved out", kSlow, false, 1, kKept, {} },
        { "a press held at the edge while the field scrolls, then moved out", kEdge, false, 1, kKept, {} },
        { "out and back in past the end of the text", kOutAndBack, false, 1, kKept,
            QStringLiteral(" beta gammaalpha") },
        { "a backward selection dragged up out", kFast, true, 1, kKept, {} },
        { "moved out onto another field, which takes it (the guide's is copied)", kOntoAField, false, 1, kKept,
            QStringLiteral(" beta gamma") },
        { "Escape during the drag", kEscape, false, 1, kKept, {} },
        { "a press on the selection without a move", kClick, false, 0, kCursorAtPress, {} },
        { "a double click whose second press is dragged on", kDoubleClickHeld, false, 0, kAroundTheWord, {} },
        { "a double click, then the word it selected dragged up out", kDoubleClickThenDrag, false, 1, kKept, {} },
        { "a right press on the selection, moved out", kRight, false, 0, kKept, {} },
        // Quick clicks: the second and the fourth are double clicks (the
        // fourth only where the pointer stayed within the double-click
        // distance), the third and the fifth third clicks, which select the
        // paragraph; a press past the double-click distance after a third
        // click is a plain one again.
        { "a triple click, then a press 7 pixels along on the paragraph it selected, dragged up out", kClicksThenDrag,
            false, 1, kKept, {}, 3, 7 },
        { "a triple click, then a fourth quick press where it was (a double click), dragged up out", kClicksThenDrag,
            false, 0, kAroundTheWord, {}, 3, 0 },
        { "four quick clicks, then a fifth press where they were (a third click), dragged up out", kClicksThenDrag,
            false, 0, kKept, {}, 4, 0 },
        { "four quick clicks, then a fifth press 7 pixels along (a third click), dragged up out", kClicksThenDrag,
            false, 0, kKept, {}, 4, 7 },
        { "five quick clicks, then a sixth press 7 pixels along on the paragraph, dragged up out", kClicksThenDrag,
            false, 1, kKept, {}, 5, 7 },
    };
    const struct
    {
        const char* name;
        bool label;
    } fields[] = { { "the label field", true }, { "the guide", false } };

    for (const auto& f : fields) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(f.name) + ": " + c.name);
            QPlainTextEdit* field = OpenField(f.label, c.gesture == kEdge ? longLabel : labelText);
            ASSERT_TRUE(field);
            QWidget* viewport = field->viewport();
            const QString text = field->toPlainText();
            ASSERT_EQ(field->verticalScrollBar()->value(), 0);

            // The word dragged: the first five characters, or the word of the
            // bottom row at the edge; the word a double click selects: the
            // second of the first row.
            int from = 0;
            int to = 5;
            QPoint press = Middle(field, from, to);
            if (c.gesture == kSlow)
                press.setY(6);
            if (c.gesture == kEdge) {
                press = QPoint(60, viewport->height() - 4);
                QTextCursor word = field->cursorForPosition(press);
                word.select(QTextCursor::WordUnderCursor);
                from = word.selectionStart();
                to = word.selectionEnd();
                press.setX(Middle(field, from, to).x());
            }
            ASSERT_LT(from, to);
            const int second = int(text.indexOf(' ')) + 1;
            const int secondEnd = int(text.indexOf(' ', second));
            if (c.gesture == kDoubleClickHeld || c.gesture == kDoubleClickThenDrag) {
                press = Middle(field, second, secondEnd);
                from = second;
                to = secondEnd;
            }
            // Clicks select before the press.
            const bool clicked
                = c.gesture == kDoubleClickHeld || c.gesture == kDoubleClickThenDrag || c.gesture == kClicksThenDrag;
            if (!clicked)
                Select(field, c.backward ? to : from, c.backward ? from : to);
            else
                Select(field, 0, 0);
            // A double click selects its word first, a third click the
            // paragraph up to the next one.
            int anchor = c.gesture == kDoubleClickThenDrag ? from : field->textCursor().anchor();
            int position = c.gesture == kDoubleClickThenDrag ? to : field->textCursor().position();
            if (c.gesture == kClicksThenDrag) {
                const QTextBlock paragraph = field->document()->findBlock(from);
                anchor = paragraph.position();
                position = paragraph.next().isValid() ? paragraph.next().position()
                                                      : paragraph.position() + paragraph.length() - 1;
            }
            ASSERT_TRUE(viewport->rect().contains(press));
            if (!clicked) {
                const int at = field->cursorForPosition(press).position();
                ASSERT_TRUE(at >= from && at <= to) << "the press is not on the selection";
            }
            // A press along from the clicks lies on the paragraph they
            // select, too far from them for a double click, close enough for
            // a third click.
            const QPoint along = press + QPoint(c.along, 0);
            if (c.along > 0) {
                ASSERT_GT(c.along, QGuiApplication::styleHints()->mouseDoubleClickDistance());
                ASSERT_LT(c.along, QApplication::startDragDistance());
                ASSERT_TRUE(viewport->rect().contains(along));
                const int at = field->cursorForPosition(along).position();
                ASSERT_TRUE(at >= anchor && at <= position) << "the press is not on the paragraph";
            }
            // Straight up from the press, over the other window.
            const QPoint up(Global(field, press).x(), mOther.geometry().center().y());
            ASSERT_EQ(QApplication::widgetAt(up), &mOther);
            const QPoint backIn
                = f.label ? Middle(field, text.size(), text.size()) + QPoint(20, 0) : viewport->rect().center();
            ASSERT_TRUE(c.gesture != kOutAndBack || viewport->rect().contains(backIn));
            const QPoint taker = mTaker.mapToGlobal(mTaker.rect().center());
            ASSERT_EQ(QApplication::widgetAt(taker), &mTaker);
            const FieldDrags drags(viewport);
            const DragPlaces places(viewport);
            const DragPlaces overTaker(&mTaker);
            const TimerTicks ticks(field);
            const int top = field->verticalScrollBar()->value();

            PointerGesture gesture;
            const auto started = [&] { return drags.mStarted == 1; };
            const auto ended = [&] { return drags.mEnded == 1; };
            switch (c.gesture) {
            case kFast:
            case kSlow:
            case kEdge:
            case kOutAndBack:
                gesture.Then(MoveTo(Global(field, press))).Then({ "mousedown", "1" });
                if (c.gesture == kSlow) {
                    gesture.Then(
                        MoveTo(Global(field, QPoint(press.x(), -2))),
                        [&, waited = After(3 * kAutoScrollMs)] { return ticks.mTicks > 0 || waited(); },
                        "a tick of the auto-scroll");
                } else if (c.gesture == kEdge) {
                    gesture.Then(
                        MoveTo(Global(field, QPoint(press.x(), viewport->height() + 1))),
                        [&, waited = After(5 * kAutoScrollMs)] {
                            return field->verticalScrollBar()->value() != top || waited();
                        },
                        "the field scrolling");
                }
                gesture.Then(MoveTo(up), started, "drag from the field");
                if (c.gesture == kSlow)
                    gesture.Then({ "sleep", "0" }, After(330), "the drag held");
                if (c.gesture == kOutAndBack)
                    gesture.Then(
                        MoveTo(Global(field, backIn)), [&] { return places.mPlaces.contains(backIn); },
                        "drag over the field");
                gesture.Then({ "mouseup", "1" }, ended, "end of the drag");
                break;
            case kOntoAField:
                gesture.Then(MoveTo(Global(field, press)))
                    .Then({ "mousedown", "1" })
                    .Then(MoveTo(taker), started, "drag from the field")
                    .Then(
                        { "sleep", "0" }, [&] { return !overTaker.mPlaces.isEmpty(); }, "drag over the other field")
                    .Then({ "mouseup", "1" }, ended, "end of the drag");
                break;
            case kEscape:
                gesture.Then(MoveTo(Global(field, press)))
                    .Then({ "mousedown", "1" })
                    .Then(MoveTo(up), started, "drag from the field")
                    .Then({ "key", "Escape" }, ended, "end of the drag")
                    .Then({ "mouseup", "1" });
                break;
            case kClick:
                gesture.Then(MoveTo(Global(field, press)))
                    .Then({ "mousedown", "1" })
                    .Then(
                        { "mouseup", "1" }, [&] { return !field->textCursor().hasSelection(); }, "the cursor placed");
                break;
            case kDoubleClickHeld:
                gesture.Then(MoveTo(Global(field, press)))
                    .Then({ "click", "1" })
                    .Then(
                        { "mousedown", "1" }, [&] { return field->textCursor().hasSelection(); }, "the word selected")
                    .Then(MoveTo(up), After(3 * kAutoScrollMs), "")
                    .Then(
                        { "mouseup", "1" }, [&] { return !HoldsPress(field); }, "the end of the press");
                break;
            case kDoubleClickThenDrag:
                gesture.Then(MoveTo(Global(field, press)))
                    .Then(
                        { "click", "--repeat", "2", "1" },
                        [&, waited = After(QApplication::doubleClickInterval() + kAutoScrollMs)] {
                            return field->textCursor().selectionStart() == from
                                && field->textCursor().selectionEnd() == to && waited();
                        },
                        "the word selected, and a press after it no third click")
                    .Then({ "mousedown", "1" })
                    .Then(MoveTo(up), started, "drag from the field")
                    .Then({ "mouseup", "1" }, ended, "end of the drag");
                break;
            case kClicksThenDrag:
                gesture.Then(MoveTo(Global(field, press)))
                    .Then(QStringList {
                              "click", "--repeat", QString::number(c.clicks), "--delay", "60", "1", "sleep", "0.06" }
                        + MoveTo(Global(field, along)) + QStringList { "mousedown", "1" })
                    // 1 pixel above the field for 60 ms, then out.
                    .Then(
                        MoveTo(QPoint(Global(field, along).x(), field->mapToGlobal(QPoint(0, -1)).y())), After(60), "")
                    .Then(MoveTo(up), c.drags > 0 ? PointerGesture::Condition(started) : After(3 * kAutoScrollMs),
                        "drag from the field")
                    .Then({ "sleep", "0" }, After(350), "the press held")
                    .Then({ "mouseup", "1" },
                        c.drags > 0 ? PointerGesture::Condition(ended)
                                    : PointerGesture::Condition([&] { return !HoldsPress(field); }),
                        "the end of the press");
                break;
            case kRight:
                gesture.Then(MoveTo(Global(field, press)))
                    .Then({ "mousedown", "3" })
                    .Then(MoveTo(up), After(3 * kAutoScrollMs), "")
                    .Then({ "mouseup", "3" }, After(kAutoScrollMs), "")
                    // The field's menu closes as a user closes it.
                    .Then(
                        { "key", "Escape" }, [] { return !QApplication::activePopupWidget(); }, "the menu closed");
                break;
            }
            ASSERT_EQ(gesture.Run(kWaitMs).toStdString(), "");

            // No drag starts from the press after its release either (one
            // that does is given up, for the test to go on).
            QTimer giveUp;
            QObject::connect(&giveUp, &QTimer::timeout, [&] {
                if (drags.mStarted > drags.mEnded)
                    QDrag::cancel();
            });
            giveUp.start(10);
            EXPECT_FALSE(QTest::qWaitFor([&] { return drags.mStarted > c.drags; }, 3 * kAutoScrollMs))
                << drags.mStarted << " drags";
            giveUp.stop();
            EXPECT_EQ(drags.mStarted, c.drags);
            // Qt's own press (a double or third click) held outside the field
            // runs its auto-scroll, which extends the selection there.
            if (c.gesture == kClicksThenDrag && c.drags == 0) {
                EXPECT_GT(ticks.mTicks, 0) << "no auto-scroll ran";
            }
            ExpectPressEndedWithTheDrag(field, up);
            const QString expected = f.label && !c.movedLabel.isEmpty() ? c.movedLabel : text;
            EXPECT_EQ(field->toPlainText().toStdString(), expected.toStdString());
            if (f.label) {
                EXPECT_EQ(mLabel->mText.toStdString(), expected.toStdString());
                EXPECT_EQ(mWindow->GetDirtyFlag(), expected != text);
            }
            if (c.gesture == kOntoAField) {
                EXPECT_EQ(mTaker.text().toStdString(), text.mid(from, to - from).toStdString());
            }
            const QTextCursor cursor = field->textCursor();
            if (expected == text && c.selection == kKept) {
                EXPECT_EQ(cursor.anchor(), anchor);
                EXPECT_EQ(cursor.position(), position);
            } else if (c.selection == kCursorAtPress) {
                EXPECT_FALSE(cursor.hasSelection());
                EXPECT_EQ(cursor.position(), field->cursorForPosition(press).position());
            } else if (c.selection == kAroundTheWord) {
                EXPECT_LE(cursor.selectionStart(), from);
                EXPECT_GE(cursor.selectionEnd(), to);
            }
            if (f.label)
                LabelEditor::Current()->hide();
            else
                mHelp->close();
            mOther.hide();
            mTaker.hide();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}
