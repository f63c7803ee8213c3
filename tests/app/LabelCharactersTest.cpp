#include "app/MainMenuBar.h"
#include "editors/LabelEditor.h"
#include "editors/LabelTextEdit.h"
#include "model/VYLabel.h"
#include "tests/app/LabelWindowFixture.h"
#include "tests/support/FieldDrag.h"
#include "window/MainWindow.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <vector>

using namespace vy;

namespace {

class LabelCharacters : public test::LabelWindowFixture
{
};

// The field's text as the label keeps it, CR between lines.
QString LabelText(QPlainTextEdit* field)
{
    return field->toPlainText().replace(QChar(10), QChar(13));
}

} // namespace

// One rule for every way text comes into a label: what a label cannot keep
// (NUL, U+FDD0 and U+FDD1, which Qt's text document takes for paragraph
// marks, half a surrogate pair) is left out with a word saying so, and what
// it can keep (U+FFFE, U+FFFF) is kept. The label editor on a real project
// window takes each character between two letters and alone (twice), from
// the project's file (the editor, opened with a click on the label, leaves
// it out of what it shows and tells when the first change leaves it out of
// the label too), pasted with Ctrl+V, dropped, typed (a key whose text holds
// it) and put in by an input method; the label then holds what the field
// shows, and File > Save writes what reads back as that. Opened and closed,
// or made bold, a label keeps its text as the file had it; only NUL, which
// no data file brings back, is left out when it is saved.
TEST_F(LabelCharacters, EveryWayTextComesInKeepsWhatALabelCanKeepAndSaysWhatItLeftOut)
{
    const QString leftOut = LabelTextEdit::LeftOutMessage();
    const QChar nul(0);
    struct Character
    {
        const char* name;
        QChar c;
        // A label keeps it.
        bool kept;
        // How a data file holds it, and what a project reads from that.
        QByteArray inFile;
        QString fromFile;
    };
    const Character characters[] = {
        { "NUL", nul, false, QByteArray(1, '\0'), QString(nul) },
        { "U+FDD0", QChar(0xFDD0), false, "&#64976;", QString(QChar(0xFDD0)) },
        { "U+FDD1", QChar(0xFDD1), false, "&#64977;", QString(QChar(0xFDD1)) },
        { "U+FFFE", QChar(0xFFFE), true, "&#65534;", QString(QChar(0xFFFE)) },
        { "U+FFFF", QChar(0xFFFF), true, "&#65535;", QString(QChar(0xFFFF)) },
        // No data file holds one: a reference to it is read as its text.
        { "half a surrogate pair", QChar(0xD83D), false, "&#55357;", QStringLiteral("&#55357;") },
    };

    enum class Way {
        FileThenEdit,
        FileThenUndone,
        FileThenNulPasted,
        FileNotEdited,
        FileMadeBold,
        Paste,
        Drop,
        Typing,
        InputMethod
    };
    const struct
    {
        const char* name;
        Way way;
    } ways[] = {
        { "from the file, then a letter typed", Way::FileThenEdit },
        { "from the file, then a letter typed and undone", Way::FileThenUndone },
        { "from the file, then a text holding a NUL pasted", Way::FileThenNulPasted },
        { "from the file, the editor opened and closed", Way::FileNotEdited },
        { "from the file, the label made bold", Way::FileMadeBold },
        { "pasted with Ctrl+V", Way::Paste },
        { "dropped", Way::Drop },
        { "typed", Way::Typing },
        { "put in by an input method", Way::InputMethod },
    };

    for (const auto& way : ways) {
        for (const Character& ch : characters) {
            for (const bool alone : { false, true }) {
                SCOPED_TRACE(std::string(way.name) + ", " + ch.name + (alone ? " alone" : " between letters"));
                const bool fromFile = way.way <= Way::FileMadeBold;
                const QString inText = alone ? QString(ch.c) + ch.c : QStringLiteral("a") + ch.c + "b";
                const QByteArray inFile = alone ? ch.inFile + ch.inFile : "a" + ch.inFile + "b";
                const QString read = alone ? ch.fromFile + ch.fromFile : QStringLiteral("a") + ch.fromFile + "b";
                const bool keeps = ch.kept || (fromFile && read != inText);
                const QString keptOf = keeps ? read : alone ? QString() : QStringLiteral("ab");

                const QString package = Package(fromFile ? inFile : QByteArray("Denver"));
                mApp->HandleOpen(package);
                ASSERT_FALSE(mApp->MainWindows().isEmpty());
                MainWindow* window = Real(mApp->MainWindows().last());
                ASSERT_EQ(window->GetProjectFolder(), package);
                const std::shared_ptr<VYLabel> label = Denver(window);
                ASSERT_TRUE(label);
                const QString before = fromFile ? read : QStringLiteral("Denver");
                ASSERT_EQ(label->mText, before);
                ASSERT_EQ(mMessages, QStringList());

                LabelEditor* editor = ClickOn(window, label);
                ASSERT_TRUE(editor);
                QPlainTextEdit* field = editor->LabelEdit();
                // The editor shows what the label can keep, and says nothing yet.
                EXPECT_EQ(LabelText(field), fromFile ? keptOf : before);
                EXPECT_EQ(mMessages, QStringList());
                EXPECT_EQ(label->mText, before);
                QTest::keyClick(field, Qt::Key_End);

                QString expected;
                bool says = false;
                switch (way.way) {
                case Way::FileThenEdit:
                    QTest::keyClick(field, Qt::Key_S);
                    expected = keptOf + "s";
                    says = !keeps;
                    break;
                case Way::FileThenUndone:
                    // Undone, the label is again all the file held.
                    QTest::keyClick(field, Qt::Key_S);
                    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
                    expected = read;
                    says = !keeps;
                    break;
                case Way::FileThenNulPasted:
                    // One change, one word.
                    QGuiApplication::clipboard()->setText(QStringLiteral("s") + nul + "t");
                    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
                    expected = keptOf + "st";
                    says = true;
                    break;
                case Way::FileNotEdited:
                    QTest::keyClick(field, Qt::Key_Return);
                    EXPECT_FALSE(editor->isVisible());
                    expected = read;
                    break;
                case Way::FileMadeBold:
                    QTest::mouseClick(editor->BoldButton(), Qt::LeftButton);
                    EXPECT_TRUE(label->mBold);
                    expected = read;
                    break;
                case Way::Paste:
                    QGuiApplication::clipboard()->setText(inText);
                    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
                    expected = before + keptOf;
                    says = !keeps;
                    break;
                case Way::Drop: {
                    QMimeData mime;
                    mime.setText(inText);
                    test::DropFromElsewhere(field, field->cursorRect().center(), mime);
                    // The field says why once the drag has ended.
                    QCoreApplication::sendPostedEvents();
                    expected = before + keptOf;
                    says = !keeps;
                    break;
                }
                case Way::Typing: {
                    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, inText);
                    QCoreApplication::sendEvent(field, &press);
                    // A key whose text starts with a control character is a
                    // control key, as Escape's or Backspace's is (X11 gives
                    // NUL for Ctrl+Space): it types nothing, and nothing is
                    // left out.
                    const bool controlKey = alone && ch.c == nul;
                    expected = controlKey ? before : before + keptOf;
                    says = !keeps && !controlKey;
                    break;
                }
                case Way::InputMethod: {
                    QInputMethodEvent event;
                    event.setCommitString(inText);
                    QCoreApplication::sendEvent(field, &event);
                    expected = before + keptOf;
                    says = !keeps;
                    break;
                }
                }
                EXPECT_EQ(label->mText, expected);
                if (!fromFile || way.way == Way::FileThenEdit || way.way == Way::FileThenNulPasted) {
                    EXPECT_EQ(LabelText(field), expected);
                }
                EXPECT_EQ(mMessages, says ? QStringList { leftOut } : QStringList());
                const bool changed = way.way == Way::FileThenUndone || way.way == Way::FileMadeBold;
                EXPECT_EQ(window->GetDirtyFlag(), changed || expected != before);

                // Saved, the file reads back as what the label holds; a
                // NUL, which no data file brings back, is left out.
                mMessages.clear();
                window->SetDirtyFlag(true);
                ASSERT_TRUE(mApp->MenuBar().Dispatch(QStringLiteral("FileSave"), window));
                EXPECT_EQ(mMessages, QStringList());
                EXPECT_EQ(SavedDenver(package, label->mAnchorPoint.lock()), QString(expected).remove(nul));

                if (LabelEditor* shown = LabelEditor::Current())
                    shown->close();
                window->close();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                mMessages.clear();
            }
        }
    }
}

// A file's label "a", a character it cannot keep, "b": the editor shows "ab",
// and a letter deleted leaves the character out with a word. From then on it
// stays out, whatever brings the field back to what it showed (the letter
// typed, pasted or dropped back, a letter typed and deleted again, the whole
// text typed over, every change undone and redone); only Undo back to the text as loaded gives the label
// what the file held, and a change after that leaves it out again, with a
// word again. File > Save writes what the label holds (a NUL, which no data
// file brings back, left out).
TEST_F(LabelCharacters, WhatWasLeftOutStaysOutUntilUndoneToTheTextAsLoaded)
{
    const QString leftOut = LabelTextEdit::LeftOutMessage();
    const QChar nul(0);
    const struct
    {
        const char* name;
        QChar c;
        QByteArray inFile;
    } characters[] = {
        { "NUL", nul, QByteArray(1, '\0') },
        { "U+FDD0", QChar(0xFDD0), "&#64976;" },
        { "U+FDD1", QChar(0xFDD1), "&#64977;" },
    };

    enum class Step { End, Backspace, TypeA, TypeB, TypeC, PasteB, DropB, Undo, Redo };
    // Rows start with the editor just opened, all its text selected.
    const char* const read = nullptr;
    const struct
    {
        const char* name;
        std::vector<Step> steps;
        // What the label holds then; read: the text as the file held it.
        const char* label;
        const char* field;
        // How many times the user is told characters were left out.
        int told;
    } rows[] = {
        { "a letter deleted and typed back", { Step::End, Step::Backspace, Step::TypeB }, "ab", "ab", 1 },
        { "a letter deleted and pasted back", { Step::End, Step::Backspace, Step::PasteB }, "ab", "ab", 1 },
        { "a letter deleted and dropped back", { Step::End, Step::Backspace, Step::DropB }, "ab", "ab", 1 },
        { "the whole text typed over with what it showed", { Step::TypeA, Step::TypeB }, "ab", "ab", 1 },
        { "a letter typed and deleted", { Step::End, Step::TypeC, Step::Backspace }, "ab", "ab", 1 },
        { "a letter deleted, undone", { Step::End, Step::Backspace, Step::Undo }, read, "ab", 1 },
        { "a letter deleted, undone and redone", { Step::End, Step::Backspace, Step::Undo, Step::Redo }, "a", "a", 2 },
        { "a letter deleted and typed back, both undone",
            { Step::End, Step::Backspace, Step::TypeB, Step::Undo, Step::Undo }, read, "ab", 1 },
        { "a letter deleted and typed back, both undone and redone",
            { Step::End, Step::Backspace, Step::TypeB, Step::Undo, Step::Undo, Step::Redo, Step::Redo }, "ab", "ab",
            2 },
        { "a letter deleted, undone, then a letter typed",
            { Step::End, Step::Backspace, Step::Undo, Step::End, Step::TypeC }, "abc", "abc", 2 },
    };

    for (const auto& row : rows) {
        for (const auto& ch : characters) {
            SCOPED_TRACE(std::string(row.name) + ", " + ch.name);
            const QString asRead = QStringLiteral("a") + ch.c + "b";
            const QString package = Package("a" + ch.inFile + "b");
            mApp->HandleOpen(package);
            ASSERT_FALSE(mApp->MainWindows().isEmpty());
            MainWindow* window = Real(mApp->MainWindows().last());
            ASSERT_EQ(window->GetProjectFolder(), package);
            const std::shared_ptr<VYLabel> label = Denver(window);
            ASSERT_TRUE(label);
            ASSERT_EQ(label->mText, asRead);
            LabelEditor* editor = ClickOn(window, label);
            ASSERT_TRUE(editor);
            QPlainTextEdit* field = editor->LabelEdit();
            ASSERT_EQ(LabelText(field), QStringLiteral("ab"));

            for (const Step step : row.steps) {
                switch (step) {
                case Step::End:
                    QTest::keyClick(field, Qt::Key_End);
                    break;
                case Step::Backspace:
                    QTest::keyClick(field, Qt::Key_Backspace);
                    break;
                case Step::TypeA:
                    QTest::keyClick(field, Qt::Key_A);
                    break;
                case Step::TypeB:
                    QTest::keyClick(field, Qt::Key_B);
                    break;
                case Step::TypeC:
                    QTest::keyClick(field, Qt::Key_C);
                    break;
                case Step::PasteB:
                    QGuiApplication::clipboard()->setText(QStringLiteral("b"));
                    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
                    break;
                case Step::DropB: {
                    QMimeData mime;
                    mime.setText(QStringLiteral("b"));
                    test::DropFromElsewhere(field, field->cursorRect().center(), mime);
                    QCoreApplication::sendPostedEvents();
                    break;
                }
                case Step::Undo:
                    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
                    break;
                case Step::Redo:
                    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
                    break;
                }
            }
            const QString expected = row.label == read ? asRead : QString::fromLatin1(row.label);
            EXPECT_EQ(label->mText, expected);
            EXPECT_EQ(LabelText(field), QString::fromLatin1(row.field));
            EXPECT_EQ(mMessages, QStringList(qsizetype(row.told), leftOut));
            EXPECT_TRUE(window->GetDirtyFlag());

            mMessages.clear();
            ASSERT_TRUE(mApp->MenuBar().Dispatch(QStringLiteral("FileSave"), window));
            EXPECT_EQ(mMessages, QStringList());
            EXPECT_EQ(SavedDenver(package, label->mAnchorPoint.lock()), QString(expected).remove(nul));

            if (LabelEditor* shown = LabelEditor::Current())
                shown->close();
            window->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            mMessages.clear();
        }
    }
}
