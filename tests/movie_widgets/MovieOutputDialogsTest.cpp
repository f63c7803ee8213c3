#include "movie/widgets/MovieOutputDialogs.h"

#include "tests/support/DialogAnswer.h"
#include "tests/support/FileDialogInput.h"

#include <gtest/gtest.h>

#include <QAbstractFileIconProvider>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>

using namespace vy;

namespace {
enum class Output { Movie, ImageSequence };
enum class Choice { TypedInFull, DoubleClicked };
} // namespace

// The export's save dialogs list folders: a project package among them is one
// item, chosen whole as a file would be, never entered.
TEST(MovieOutputDialogs, APackageIsChosenWholeInTheExportSaveDialogs)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkpath("Alps.vyop/icons"));
    const QString package = QFileInfo(dir.filePath("Alps.vyop")).absoluteFilePath();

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
        QObject scope;
        QString type;
        QString asked;
        QString shownAfter;
        test::AnswerNextDialog([&](QDialog* dialog) {
            auto* files = qobject_cast<QFileDialog*>(dialog);
            ASSERT_TRUE(files);
            type = files->iconProvider()->type(QFileInfo(package));
            test::AnswerNext<QMessageBox>(
                [&](QMessageBox* box) {
                    asked = box->text();
                    box->button(c.mAnswer == QMessageBox::NoButton ? QMessageBox::No : c.mAnswer)->click();
                },
                &scope);
            if (c.mChoice == Choice::TypedInFull) {
                test::TypeIntoNameField(*files, package);
            } else {
                files->setDirectory(dir.path());
                test::DoubleClickInList(*files, "Alps.vyop");
            }
            // Still shown: declined, or it went into the package.
            if (files->isVisible()) {
                shownAfter = files->directory().absolutePath();
                files->reject();
            }
        });
        MovieOutputDialogs dialogs(nullptr);
        const QString chosen = c.mOutput == Output::Movie ? dialogs.AskMovieFile(dir.path(), "Alps.mov")
                                                          : dialogs.AskImageSequenceFolder(dir.path(), "Frames");
        EXPECT_EQ(type, "Voyent Zozovo Vorject");
        if (c.mAnswer == QMessageBox::NoButton)
            EXPECT_TRUE(asked.isEmpty()) << qPrintable(asked);
        else
            EXPECT_TRUE(asked.startsWith("Alps.vyop already exists.")) << qPrintable(asked);
        if (c.mAnswer == QMessageBox::No) {
            EXPECT_TRUE(chosen.isEmpty());
            EXPECT_EQ(QDir(shownAfter).canonicalPath(), QDir(dir.path()).canonicalPath());
        } else {
            EXPECT_EQ(chosen, package);
            EXPECT_TRUE(shownAfter.isEmpty()) << "the dialog went into " << qPrintable(shownAfter);
        }
    }
}
