/*
 * Tests the folder reader and the standard-folder helpers against real files in temporary folders.
 * A failed read must raise PlatformError with the errno and a formatted message. A listing must
 * flag each item's link, existence, folder and date, and names that are not UTF-8 must keep their
 * bytes. Bookmark text must yield only its local folder paths. The bookmarks tests point
 * XDG_CONFIG_HOME and HOME into a temporary folder through ScopedEnv, so the lookups resolve
 * there.
 */
#include "browser/FolderReader.h"
#include "browser/PlatformError.h"
#include "browser/StandardFolders.h"
#include "platform/NativePath.h"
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
    // The folder is only named and never made, so the read fails with ENOENT.
    const QString missing = dir.filePath("Nowhere");
    try {
        FolderReader::ReadItems(missing);
        FAIL() << "a missing folder was read";
    } catch (const PlatformError& error) {
        EXPECT_EQ(error.ErrorCode(), ENOENT);
        // The expected text is built with arg, so the path and the code go in exactly as given,
        // with the failing call's name and number at the end.
        EXPECT_EQ(QString::fromUtf8(error.what()),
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
    // The link's target "gone" is never created, so the link is broken: the loop expects mLink
    // true, mExists false and no valid date for it.
    ASSERT_TRUE(QFile::link(dir.filePath("gone"), dir.filePath("link")));
    QStringList names;
    // Each item's flags are checked against its own name, so the loop holds for whatever order
    // ReadItems returns; the names are sorted only afterwards.
    for (const FolderReader::Item& item : FolderReader::ReadItems(dir.path())) {
        names << item.mName;
        EXPECT_EQ(item.mPath, dir.filePath(item.mName));
        EXPECT_EQ(item.mLink, item.mName == "link") << qPrintable(item.mName);
        EXPECT_EQ(item.mExists, item.mName != "link") << qPrintable(item.mName);
        EXPECT_EQ(item.mFolder, item.mName == ".hidden") << qPrintable(item.mName);
        EXPECT_EQ(item.mModified.isValid(), item.mExists) << qPrintable(item.mName);
    }
    names.sort();
    EXPECT_EQ(names, QStringList({ ".hidden", "a.txt", "link" }));
}

// Linux names are bytes: one that is not UTF-8 (Latin-1 here) is read with
// its bytes kept, so its path leads back to it.
TEST(FolderReader, ANameThatIsNotUtf8KeepsItsBytes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray folder = QFile::encodeName(dir.path()) + "/Gen\xE8ve";
    ASSERT_EQ(::mkdir(folder.constData(), 0755), 0);
    const QList<FolderReader::Item> items = FolderReader::ReadItems(dir.path());
    ASSERT_EQ(items.size(), 1);
    // Encoding the reported path must give back exactly the bytes passed to mkdir.
    EXPECT_EQ(NativePath::Encode(items.first().mPath), folder);
    EXPECT_TRUE(items.first().mFolder);
    EXPECT_TRUE(items.first().mModified.isValid());
    // Only the display form swaps the byte that is not UTF-8 for U+FFFD.
    EXPECT_EQ(NativePath::Display(items.first().mName), QString::fromUtf8("Gen\uFFFDve"));
    // Qt's own removal passes over it.
    ::rmdir(folder.constData());
}

TEST(StandardFolders, BookmarksGiveTheirLocalFoldersInOrder)
{
    const QByteArray text = "file:///home/me/Trip%20Maps Maps\n"
                            "sftp://server/srv/share\n"
                            "\n"
                            "file:///tmp\n"
                            "not a url\n";
    // Of the five lines only two are file URLs. The escape %20 is decoded to a space and the label
    // after the URL is dropped; the sftp line, the blank line and the non-URL give nothing.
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
    // One bookmark: the file URL of the temporary folder, then a label, as a bookmarks line is
    // written.
    const QByteArray line = QUrl::fromLocalFile(dir.path()).toEncoded() + " Trips\n";
    ASSERT_TRUE(test::WriteFile(bookmarks, line));
    EXPECT_EQ(StandardFolders::Favorites(), dir.path());

    // 2 << 20 is 2097152 newlines after a valid first line, so the file is refused on its size
    // alone, although its first bookmark is good.
    ASSERT_TRUE(test::WriteFile(bookmarks, line + QByteArray(2 << 20, '\n')));
    EXPECT_EQ(StandardFolders::Favorites(), QString()) << "an oversized file";
    ASSERT_TRUE(QFile::remove(bookmarks));
    // A FIFO in place of the file: opening it to read would wait for a writer, so reaching the
    // next check shows the lookup did not wait on it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(bookmarks).constData(), 0600), 0);
    EXPECT_EQ(StandardFolders::Favorites(), QString()) << "a pipe";
}
