/*
 * Checks that ProjectOpenDialog treats a .vyop package folder as one project to open, while other
 * folders are entered as in any file dialog. Each test builds the dialog on a temporary folder and
 * chooses items in a different way: by accept() after selectFile, by a double-click, by a click
 * and then accept(), or by typing a path into the name field with the FileDialogInput helpers. The
 * result and ChosenItem show what was chosen. The icon provider's picture and type name for a
 * package are checked as well.
 */
#include "app/ProjectOpenDialog.h"

#include "tests/support/FileDialogInput.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileIconProvider>
#include <QLineEdit>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

using namespace vy;

using test::DoubleClickInList;
using test::ItemNamed;
using test::TypeIntoNameField;

TEST(ProjectOpenDialog, APackageIsChosenWholeWhileOtherFoldersAreEntered)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QDir(dir.path()).mkpath("Trips/Alps.vyop");

    ProjectOpenDialog dialog;
    // Only one filter is offered, and it covers both extensions.
    EXPECT_EQ(dialog.nameFilters(), QStringList({ "Voyent Zozovo Vorject (*.vyop *.vyo)" }));

    dialog.setDirectory(dir.path());
    dialog.selectFile(dir.filePath("Trips"));
    // Accepting with a plain folder selected enters that folder and leaves the dialog rejected.
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(QDir(dialog.directory()).canonicalPath(), QDir(dir.filePath("Trips")).canonicalPath());

    dialog.selectFile(dir.filePath("Trips/Alps.vyop"));
    dialog.accept();
    // Accepting with a package selected closes the dialog, and ChosenItem is the package's path.
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.ChosenItem(), dir.filePath("Trips/Alps.vyop"));
}

TEST(ProjectOpenDialog, APackageShowsAsOneProjectAndADoubleClickOpensIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QDir(dir.path()).mkpath("Alps.vyop");
    QDir(dir.path()).mkpath("Plain");

    ProjectOpenDialog dialog;
    QFileIconProvider plain;
    const QFileInfo package(dir.filePath("Alps.vyop"));
    EXPECT_FALSE(dialog.iconProvider()->icon(package).isNull());
    // A package gets a picture of its own, which differs from a plain folder's.
    EXPECT_NE(dialog.iconProvider()->icon(package).cacheKey(),
        dialog.iconProvider()->icon(QFileInfo(dir.filePath("Plain"))).cacheKey());
    EXPECT_EQ(dialog.iconProvider()->type(package), "Voyent Zozovo Vorject");
    // The picture's mask is kept: the list's own background shows around it.
    const QImage shown = dialog.iconProvider()->icon(package).pixmap(16, 16).toImage();
    ASSERT_EQ(shown.size(), QSize(16, 16));
    // The corners are fully transparent and the centre is opaque, so the picture's mask survives
    // scaling to 16 by 16.
    for (const QPoint corner : { QPoint(0, 0), QPoint(15, 0), QPoint(0, 15), QPoint(15, 15) })
        EXPECT_EQ(qAlpha(shown.pixel(corner)), 0) << corner.x() << "," << corner.y();
    EXPECT_EQ(qAlpha(shown.pixel(8, 8)), 255);

    dialog.setDirectory(dir.path());
    dialog.show();
    // ASSERT_NO_FATAL_FAILURE stops the test if the helper could not find or reach the item.
    ASSERT_NO_FATAL_FAILURE(DoubleClickInList(dialog, "Alps.vyop"));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.ChosenItem(), package.absoluteFilePath());
    // Opening the package does not enter it; the directory stays at its parent.
    EXPECT_EQ(QDir(dialog.directory()).canonicalPath(), QDir(dir.path()).canonicalPath());
}

TEST(ProjectOpenDialog, APackageSelectedInTheListOpensWithTheOpenButton)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QDir(dir.path()).mkpath("Alps.vyop");

    ProjectOpenDialog dialog;
    dialog.setDirectory(dir.path());
    // Detail view is set so that the list is the tree view found by its object name below.
    dialog.setViewMode(QFileDialog::Detail);
    dialog.show();
    auto* tree = dialog.findChild<QTreeView*>("treeView");
    ASSERT_TRUE(tree && tree->isVisible());
    const QModelIndex item = ItemNamed(tree, "Alps.vyop");
    ASSERT_TRUE(item.isValid());
    // A click selects the package; the name field stays empty for a folder.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualRect(item).center());
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.ChosenItem(), QFileInfo(dir.filePath("Alps.vyop")).absoluteFilePath());
}

TEST(ProjectOpenDialog, AFolderTypedIntoTheNameFieldIsEnteredAndAPackageThereOpens)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QDir(dir.path()).mkpath("Trips/Alps.vyop");

    ProjectOpenDialog dialog;
    dialog.show();
    // Typing a folder's full path enters that folder instead of accepting it.
    TypeIntoNameField(dialog, dir.filePath("Trips"));
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(QDir(dialog.directory()).canonicalPath(), QDir(dir.filePath("Trips")).canonicalPath());

    ASSERT_NO_FATAL_FAILURE(DoubleClickInList(dialog, "Alps.vyop"));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.ChosenItem(), QFileInfo(dir.filePath("Trips/Alps.vyop")).absoluteFilePath());
}

TEST(ProjectOpenDialog, APackageTypedInFullOpens)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QDir(dir.path()).mkpath("Trips/Alps.vyop");

    ProjectOpenDialog dialog;
    dialog.show();
    // A full path to a package accepts the dialog at once, with no step into its parent.
    TypeIntoNameField(dialog, dir.filePath("Trips/Alps.vyop"));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.ChosenItem(), QFileInfo(dir.filePath("Trips/Alps.vyop")).absoluteFilePath());
}
