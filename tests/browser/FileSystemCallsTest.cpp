#include "browser/FolderReader.h"
#include "browser/PlatformError.h"
#include "browser/StandardFolders.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cerrno>

using namespace vy;

TEST(FolderReader, AFailedCallCarriesItsNameCodeAndAReadableMessage)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString missing = dir.filePath("Nowhere");
    try {
        FolderReader::ReadItems(missing);
        FAIL() << "a missing folder was read";
    } catch (const PlatformError& error) {
        EXPECT_EQ(error.FunctionName(), QStringLiteral("opendir"));
        EXPECT_EQ(error.ErrorCode(), ENOENT);
        EXPECT_FALSE(error.IsFileDeviceError());
        EXPECT_EQ(error.Message(),
            QStringLiteral("Could not read \"%1\": No such file or directory (opendir, error %2)")
                .arg(missing)
                .arg(ENOENT));
    }
    try {
        FolderReader::ReadTextFile(missing, 100);
        FAIL() << "a missing file was read";
    } catch (const PlatformError& error) {
        EXPECT_EQ(error.FunctionName(), QStringLiteral("open"));
        EXPECT_EQ(error.ErrorCode(), int(QFileDevice::OpenError));
        EXPECT_TRUE(error.IsFileDeviceError());
        EXPECT_TRUE(error.Message().contains(missing));
    }
}

TEST(FolderReader, ListsEveryItemBrokenLinksIncluded)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(test::WriteFile(dir.filePath("a.txt"), "a"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(".hidden"));
    ASSERT_TRUE(QFile::link(dir.filePath("gone"), dir.filePath("link")));
    QStringList names;
    for (const QFileInfo& item : FolderReader::ReadItems(dir.path()))
        names << item.fileName();
    names.sort();
    EXPECT_EQ(names, QStringList({ ".hidden", "a.txt", "link" }));
}

TEST(StandardFolders, BookmarksGiveTheirLocalFoldersInOrder)
{
    const QByteArray text = "file:///home/me/Trip%20Maps Maps\n"
                            "sftp://server/srv/share\n"
                            "\n"
                            "file:///tmp\n"
                            "not a url\n";
    EXPECT_EQ(StandardFolders::BookmarkedFolders(text), QStringList({ "/home/me/Trip Maps", "/tmp" }));
    EXPECT_TRUE(StandardFolders::BookmarkedFolders(QByteArray()).isEmpty());
}
