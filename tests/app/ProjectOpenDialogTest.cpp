#include "app/ProjectOpenDialog.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

using namespace vy;

TEST(ProjectOpenDialog, APackageIsChosenWholeWhileOtherFoldersAreEntered)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QDir(dir.path()).mkpath("Trips/Alps.vyop");

    ProjectOpenDialog dialog;
    EXPECT_EQ(dialog.nameFilters(), QStringList({ "Voyent Zozovo Vorject (*.vyop *.vyo)" }));

    dialog.setDirectory(dir.path());
    dialog.selectFile(dir.filePath("Trips"));
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(QDir(dialog.directory()).canonicalPath(), QDir(dir.filePath("Trips")).canonicalPath());

    dialog.selectFile(dir.filePath("Trips/Alps.vyop"));
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.ChosenItem(), dir.filePath("Trips/Alps.vyop"));
}
