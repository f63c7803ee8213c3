#include "browser/FolderReader.h"
#include "browser/PlatformError.h"
#include "browser/StandardFolders.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QUrl>
#include <cerrno>
#include <sys/stat.h>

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
        EXPECT_EQ(error.Message(),
            QStringLiteral("Could not read \"%1\": No such file or directory (opendir, error %2)")
                .arg(missing)
                .arg(ENOENT));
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

// The bookmarks file comes from outside: one that is not a plain file of a
// sensible size gives no favourite folder, and never blocks the browser.
TEST(StandardFolders, OnlyAPlainBookmarksFileOfSensibleSizeGivesTheFavourite)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const test::ScopedEnv config("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath("config")));
    const test::ScopedEnv home("HOME", QFile::encodeName(dir.path()));
    const QString bookmarks = dir.filePath("config/gtk-3.0/bookmarks");
    const QByteArray line = QUrl::fromLocalFile(dir.path()).toEncoded() + " Trips\n";
    ASSERT_TRUE(test::WriteFile(bookmarks, line));
    EXPECT_EQ(StandardFolders::Favorites(), dir.path());

    ASSERT_TRUE(test::WriteFile(bookmarks, line + QByteArray(2 << 20, '\n')));
    EXPECT_EQ(StandardFolders::Favorites(), QString()) << "an oversized file";
    ASSERT_TRUE(QFile::remove(bookmarks));
    ASSERT_EQ(::mkfifo(QFile::encodeName(bookmarks).constData(), 0600), 0);
    EXPECT_EQ(StandardFolders::Favorites(), QString()) << "a pipe";
}
