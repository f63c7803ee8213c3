/*
 * Drives the movie export's save dialogs through scripted answers: each test arms a handler for
 * the next dialog, then calls AskMovieFile or AskImageSequenceFolder, which opens a QFileDialog
 * and runs it until the handler chooses or rejects. Handlers arm their message-box answers before
 * making a choice, since questions and refusals appear while the choice is being made. The tests
 * cover a project package (a folder ending .vyop) chosen as one item, refusals passed in as a
 * function from path to message, a huge pasted name, a refusal naming the longest name, and
 * copying message text exactly.
 */
#include "movie/widgets/MovieOutputDialogs.h"

#include "tests/support/DialogAnswer.h"
#include "tests/support/FileDialogInput.h"
#include "tests/support/MessageCopy.h"

#include <gtest/gtest.h>

#include <QAbstractFileIconProvider>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <climits>

using namespace vy;

namespace {
// Which ask call a case makes: a movie file or an image-sequence folder.
enum class Output { Movie, ImageSequence };
// How the package is chosen: its full path typed into the name field, a double-click on it in the
// list, or, in the second test only, a path inside it typed.
enum class Choice { TypedInFull, DoubleClicked, TypedInside };
} // namespace

// The export's save dialogs list folders: a project package among them is one
// item, chosen whole as a file would be, never entered.
TEST(MovieOutputDialogs, APackageIsChosenWholeInTheExportSaveDialogs)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkpath("Alps.vyop/icons"));
    // The absolute path is what the icon provider and the refusals are given and what the ask
    // calls are expected to return.
    const QString package = QFileInfo(dir.filePath("Alps.vyop")).absoluteFilePath();

    // Movie cases are asked about replacing the existing package, answered Yes in one case and No
    // in the other; image-sequence cases expect no question at all.
    const struct
    {
        Output mOutput;
        Choice mChoice;
        QMessageBox::StandardButton mAnswer; // NoButton: the dialog leaves the question to the export
    } cases[] = {
        { Output::Movie, Choice::TypedInFull, QMessageBox::Yes },
        { Output::Movie, Choice::DoubleClicked, QMessageBox::No },
        { Output::ImageSequence, Choice::TypedInFull, QMessageBox::NoButton },
        { Output::ImageSequence, Choice::DoubleClicked, QMessageBox::NoButton },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "output " << static_cast<int>(c.mOutput) << ", choice "
                                        << static_cast<int>(c.mChoice));
        // A fresh context for each case's message-box answer, destroyed at the end of the
        // iteration.
        QObject scope;
        QString type;
        QString asked;
        QString shownAfter;
        // Armed before the ask call below, which opens the file dialog; the handler runs while
        // that dialog is up, and each of its paths ends with the dialog closed so the ask call can
        // return.
        test::AnswerNextDialog([&](QDialog* dialog) {
            auto* files = qobject_cast<QFileDialog*>(dialog);
            ASSERT_TRUE(files);
            // Read while the dialog is open, since the icon provider belongs to it.
            type = files->iconProvider()->type(QFileInfo(package));
            // Armed before the choice, because the replace question appears during it.
            test::AnswerNext<QMessageBox>(
                [&](QMessageBox* box) {
                    asked = box->text();
                    // Cases that expect no question still press No should one appear, so the
                    // dialog is not left waiting; the emptiness check of asked then fails the
                    // case.
                    box->button(c.mAnswer == QMessageBox::NoButton ? QMessageBox::No : c.mAnswer)->click();
                },
                &scope);
            if (c.mChoice == Choice::TypedInFull) {
                test::TypeIntoNameField(*files, package);
            } else {
                // The list must show the temporary folder for the package to be double-clicked in
                // it.
                files->setDirectory(dir.path());
                test::DoubleClickInList(*files, "Alps.vyop");
            }
            // Still shown: declined, or it went into the package.
            if (files->isVisible()) {
                // Recorded to tell a declined choice, which leaves the dialog in the temporary
                // folder, from one that entered the package; rejecting then lets the ask call
                // return.
                shownAfter = files->directory().absolutePath();
                files->reject();
            }
        });
        MovieOutputDialogs dialogs(nullptr);
        const QString chosen = c.mOutput == Output::Movie ? dialogs.AskMovieFile(dir.path(), "Alps.mov", {})
                                                          : dialogs.AskImageSequenceFolder(dir.path(), "Frames", {});
        // The icon provider gives the package the type string expected here, whichever output and
        // choice the case uses.
        EXPECT_EQ(type, "Voyent Zozovo Vorject");
        if (c.mAnswer == QMessageBox::NoButton)
            EXPECT_TRUE(asked.isEmpty()) << qPrintable(asked);
        else
            EXPECT_TRUE(asked.startsWith("Alps.vyop already exists.")) << qPrintable(asked);
        // Declining the replacement returns nothing and leaves the dialog open where it was;
        // otherwise the package path comes back and the dialog closed by itself.
        if (c.mAnswer == QMessageBox::No) {
            EXPECT_TRUE(chosen.isEmpty());
            EXPECT_EQ(QDir(shownAfter).canonicalPath(), QDir(dir.path()).canonicalPath());
        } else {
            EXPECT_EQ(chosen, package);
            EXPECT_TRUE(shownAfter.isEmpty()) << "the dialog went into " << qPrintable(shownAfter);
        }
    }
}

// An item the export refuses (the open project's own package, say) is named
// at once, before any question about replacing it, and the dialog stays open
// for another choice.
TEST(MovieOutputDialogs, ARefusedItemIsNamedAndTheDialogAsksAgain)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkpath("Alps.vyop/icons"));
    ASSERT_TRUE(QDir(dir.path()).mkpath("Other.vyop"));
    const QString package = QFileInfo(dir.filePath("Alps.vyop")).absoluteFilePath();
    const QString other = QFileInfo(dir.filePath("Other.vyop")).absoluteFilePath();
    // Refuses the package itself and anything inside it, naming the last path component; an empty
    // string lets a path through. For example package + "/clip.mov" gives Refused: clip.mov, and
    // Other.vyop gives an empty string.
    const auto refusal = [&](const QString& path) {
        return path == package || path.startsWith(package + "/") ? "Refused: " + QFileInfo(path).fileName() : QString();
    };

    const struct
    {
        Output mOutput;
        Choice mChoice;
        // What the message boxes said, first lines only, in order: the refusal, then for movies
        // only the question about replacing Other.vyop, since image-sequence folders get no such
        // question.
        QStringList mTold;
    } cases[] = {
        { Output::Movie, Choice::TypedInFull, { "Refused: Alps.vyop", "Other.vyop already exists." } },
        { Output::Movie, Choice::DoubleClicked, { "Refused: Alps.vyop", "Other.vyop already exists." } },
        { Output::Movie, Choice::TypedInside, { "Refused: clip.mov", "Other.vyop already exists." } },
        { Output::ImageSequence, Choice::TypedInFull, { "Refused: Alps.vyop" } },
        { Output::ImageSequence, Choice::DoubleClicked, { "Refused: Alps.vyop" } },
        { Output::ImageSequence, Choice::TypedInside, { "Refused: clip.mov" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "output " << static_cast<int>(c.mOutput) << ", choice "
                                        << static_cast<int>(c.mChoice));
        QObject scope;
        QStringList told;
        bool shownAfter = false;
        const auto answer = [&](QMessageBox* box) {
            // Only the first line is kept, so the replace question compares without its second
            // line.
            told << box->text().section('\n', 0, 0);
            // The question about replacing the other package is answered Yes.
            QAbstractButton* yes = box->button(QMessageBox::Yes);
            (yes ? yes : box->buttons().first())->click();
        };
        test::AnswerNextDialog([&](QDialog* dialog) {
            auto* files = qobject_cast<QFileDialog*>(dialog);
            ASSERT_TRUE(files);
            // A path typed in full selects as it goes only in a field that has the focus.
            if (!QTest::qWaitFor([&] { return QApplication::activeWindow() == files; })) {
                ADD_FAILURE() << "the dialog never became active";
                // Rejecting ends the ask call so the loop can go on to the next case.
                return files->reject();
            }
            // Armed for the refusal, which must come from the first choice itself.
            test::AnswerNext<QMessageBox>(answer, &scope);
            if (c.mChoice == Choice::TypedInFull) {
                test::TypeIntoNameField(*files, package);
            } else if (c.mChoice == Choice::TypedInside) {
                test::TypeIntoNameField(*files, package + "/clip.mov");
            } else {
                files->setDirectory(dir.path());
                test::DoubleClickInList(*files, "Alps.vyop");
            }
            // The refusal must leave the dialog open; if it closed, shownAfter stays false and the
            // case fails below.
            shownAfter = files->isVisible();
            if (!shownAfter)
                return;
            // Another choice in the same dialog is taken.
            test::AnswerNext<QMessageBox>(answer, &scope);
            files->setDirectory(dir.path());
            // Other.vyop is not refused, so for movies the replace question comes, is answered
            // Yes, and the dialog closes with it chosen.
            test::DoubleClickInList(*files, "Other.vyop");
            // Still open only if the second choice was not taken; rejecting keeps the ask call
            // from waiting.
            if (files->isVisible())
                files->reject();
        });
        MovieOutputDialogs dialogs(nullptr);
        const QString chosen = c.mOutput == Output::Movie
            ? dialogs.AskMovieFile(dir.path(), "Alps.mov", refusal)
            : dialogs.AskImageSequenceFolder(dir.path(), "Frames", refusal);
        EXPECT_EQ(told, c.mTold);
        EXPECT_TRUE(shownAfter);
        EXPECT_EQ(chosen, other);
        // The refused package is left as it was, its contents still there.
        EXPECT_TRUE(QFileInfo(dir.filePath("Alps.vyop/icons")).isDir());
    }
}

// A paste of ten million characters into the name field keeps what a one-line
// field keeps and chooses nothing; the refusal of the longest name a folder
// can hold, which names it, stays on the screen.
TEST(MovieOutputDialogs, APastedHugeNameAndARefusalNamingTheLongestNameStayOnTheScreen)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkpath("Alps.vyop"));
    const QString package = QFileInfo(dir.filePath("Alps.vyop")).absoluteFilePath();
    // Refuses only paths inside the package, which is where the dialog is pointed below.
    const auto refusal = [&](const QString& path) {
        return path.startsWith(package + "/") ? "Refused: " + QFileInfo(path).fileName() : QString();
    };
    // A name as long as NAME_MAX allows for one path component.
    const QString longest(NAME_MAX, QLatin1Char('x'));
    QObject scope;
    QRect shownAt;
    QRect screen;
    QString told;
    qsizetype kept = 0;
    bool openAfterPaste = false;
    test::AnswerNextDialog([&](QDialog* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        ASSERT_TRUE(files);
        auto* name = files->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_TRUE(name);
        // Names typed from here resolve inside the package, so the refusal applies to them.
        files->setDirectory(package);
        QGuiApplication::clipboard()->setText(QString(10'000'000, QLatin1Char('x')));
        name->setFocus();
        name->selectAll();
        // Replaces the whole field with ten million characters from the clipboard.
        name->paste();
        // The field keeps at most 32 767 characters, the default maximum length of a QLineEdit.
        kept = name->text().size();
        // Nothing is armed yet: Return with the cut-down name must not close the dialog.
        QTest::keyClick(name, Qt::Key_Return);
        openAfterPaste = files->isVisible();

        // Armed only now, for the refusal of the longest name.
        test::AnswerNext<QMessageBox>(
            [&](QMessageBox* box) {
                // Zero-width spaces are removed so the text compares with the name as written.
                told = box->text().remove(QChar(0x200B));
                shownAt = box->frameGeometry();
                // The available geometry leaves out areas such as task bars, so the box must fit
                // where windows can go.
                screen = box->screen()->availableGeometry();
                box->button(QMessageBox::Ok)->click();
            },
            &scope);
        name->setText(longest);
        QTest::keyClick(name, Qt::Key_Return);
        // Rejecting makes the ask call return an empty string.
        files->reject();
    });
    MovieOutputDialogs dialogs(nullptr);
    EXPECT_TRUE(dialogs.AskImageSequenceFolder(dir.path(), "Frames", refusal).isEmpty());
    EXPECT_EQ(kept, 32'767);
    EXPECT_TRUE(openAfterPaste);
    EXPECT_EQ(told, "Refused: " + longest);
    EXPECT_TRUE(screen.contains(shownAt)) << shownAt.x() << "," << shownAt.y() << " " << shownAt.width() << "x"
                                          << shownAt.height() << " on " << screen.width() << "x" << screen.height();
}

// The refusal of an item of a long name and the question about replacing one
// are copied, with the keys or the mouse, as written: each name whole and
// nothing else.
TEST(MovieOutputDialogs, WhatIsCopiedFromTheSaveDialogsMessagesNamesTheItemAsItIs)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Each name is 245 characters: 240 letters and the .vyop extension.
    const QString refusedName = QString(240, QLatin1Char('r')) + ".vyop";
    const QString otherName = QString(240, QLatin1Char('o')) + ".vyop";
    ASSERT_TRUE(QDir(dir.path()).mkpath(refusedName));
    ASSERT_TRUE(QDir(dir.path()).mkpath(otherName));
    const QString refused = QFileInfo(dir.filePath(refusedName)).absoluteFilePath();
    // Refuses only the one package; the other is let through and, since it already exists, brings
    // the replace question.
    const auto refusal
        = [&](const QString& path) { return path == refused ? "Refused: " + QFileInfo(path).fileName() : QString(); };
    QObject scope;
    QStringList copied;
    // Copies the message label twice, by the select-all keys and by a mouse drag, then answers No
    // where offered, else the first button, so the dialog stays open.
    const auto copy = [&](QMessageBox* box) {
        QLabel* label = test::MessageLabel(box);
        copied << test::CopyFromLabel(label, test::CopyBy::SelectAllKeys)
               << test::CopyFromLabel(label, test::CopyBy::MouseDrag);
        QAbstractButton* no = box->button(QMessageBox::No);
        (no ? no : box->buttons().first())->click();
    };
    test::AnswerNextDialog([&](QDialog* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        ASSERT_TRUE(files);
        files->setDirectory(dir.path());
        // Each box is armed just before the double-click that brings it.
        test::AnswerNext<QMessageBox>(copy, &scope);
        test::DoubleClickInList(*files, refusedName);
        test::AnswerNext<QMessageBox>(copy, &scope);
        test::DoubleClickInList(*files, otherName);
        // Both choices were turned down, so the dialog is still open and is rejected; the ask call
        // returns nothing.
        files->reject();
    });
    MovieOutputDialogs dialogs(nullptr);
    EXPECT_TRUE(dialogs.AskMovieFile(dir.path(), "Alps.mov", refusal).isEmpty());
    // The whole question with its line break; each of the four copies must match exactly.
    const QString question = otherName + " already exists.\nDo you want to replace it?";
    EXPECT_EQ(copied, QStringList({ "Refused: " + refusedName, "Refused: " + refusedName, question, question }));
}
