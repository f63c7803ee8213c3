#include "app/ProjectOpenDialog.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileIconProvider>
#include <QLineEdit>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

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
    EXPECT_NE(dialog.iconProvider()->icon(package).cacheKey(),
        dialog.iconProvider()->icon(QFileInfo(dir.filePath("Plain"))).cacheKey());
    EXPECT_EQ(dialog.iconProvider()->type(package), "Voyent Zozovo Vorject");

    dialog.setDirectory(dir.path());
    dialog.show();
    auto* list = dialog.findChild<QListView*>("listView");
    ASSERT_TRUE(list);
    QModelIndex item;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const QModelIndex root = list->rootIndex();
        for (int row = 0; row < list->model()->rowCount(root); ++row) {
            const QModelIndex index = list->model()->index(row, 0, root);
            if (index.data().toString() == "Alps.vyop")
                item = index;
        }
        return item.isValid();
    }));
    list->scrollTo(item);
    const QPoint at = list->visualRect(item).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.ChosenItem(), package.absoluteFilePath());
    EXPECT_EQ(QDir(dialog.directory()).canonicalPath(), QDir(dir.path()).canonicalPath());
}

TEST(ProjectOpenDialog, APackageSelectedInTheListOpensWithTheOpenButton)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QDir(dir.path()).mkpath("Alps.vyop");

    ProjectOpenDialog dialog;
    dialog.setDirectory(dir.path());
    dialog.setViewMode(QFileDialog::Detail);
    dialog.show();
    auto* tree = dialog.findChild<QTreeView*>("treeView");
    ASSERT_TRUE(tree && tree->isVisible());
    QModelIndex item;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const QModelIndex root = tree->rootIndex();
        for (int row = 0; row < tree->model()->rowCount(root); ++row)
            if (tree->model()->index(row, 0, root).data().toString() == "Alps.vyop")
                item = tree->model()->index(row, 0, root);
        return item.isValid();
    }));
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
    auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
    ASSERT_TRUE(name);
    name->setFocus();
    QTest::keyClicks(name, dir.filePath("Trips"));
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(QDir(dialog.directory()).canonicalPath(), QDir(dir.filePath("Trips")).canonicalPath());

    auto* list = dialog.findChild<QListView*>("listView");
    ASSERT_TRUE(list);
    QModelIndex item;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const QModelIndex root = list->rootIndex();
        for (int row = 0; row < list->model()->rowCount(root); ++row) {
            const QModelIndex index = list->model()->index(row, 0, root);
            if (index.data().toString() == "Alps.vyop")
                item = index;
        }
        return item.isValid();
    }));
    list->scrollTo(item);
    const QPoint at = list->visualRect(item).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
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
    auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
    ASSERT_TRUE(name);
    name->setFocus();
    QTest::keyClicks(name, dir.filePath("Trips/Alps.vyop"));
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.ChosenItem(), QFileInfo(dir.filePath("Trips/Alps.vyop")).absoluteFilePath());
}
