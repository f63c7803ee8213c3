/*
 * Tests that a CheckedFile finishes only when every byte reached the disk. Under a file size limit
 * or an injected write failure, Finish fails and gives its reason in plain words. A Replace file
 * then keeps its old contents and leaves nothing beside it, and a Direct file is removed. Other
 * tests cover files dropped unfinished, paths that cannot be opened, and the unpublished folder,
 * where files on the calling thread are written straight under their own names. WritePayload
 * drives every save: Open, writes in fixed chunks, then Finish.
 */
#include "platform/CheckedFile.h"

#include "tests/support/FileSizeLimit.h"
#include "tests/support/InjectedWriteFailure.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <cerrno>
#include <thread>

using namespace vy;
using Mode = CheckedFile::Mode;

namespace {

// Built once as 40000 bytes cycling through 'a' to 'z', so byte i is 'a' + i % 26 (byte 27 is
// 'b'). Every limit in the loop below is smaller, and only the exact-fit case matches it.
const QByteArray kPayload = [] {
    QByteArray bytes;
    for (int i = 0; i < 40000; ++i)
        bytes.append(char('a' + i % 26));
    return bytes;
}();

// Writes the payload in chunks of `chunk` bytes and finishes the file.
bool WritePayload(CheckedFile& file, int chunk)
{
    if (!file.Open())
        return false;
    // The write results are not checked, so the tests rest on Finish alone reporting a failure.
    // With chunk 1000 this makes 40 writes; with 40000 it makes one.
    for (qsizetype at = 0; at < kPayload.size(); at += chunk)
        file.write(kPayload.mid(at, chunk));
    return file.Finish();
}

} // namespace

// Qt's QSaveFile::commit() reports success over a file whose last buffered
// write failed; the checked file does not, at any size the disk stops at.
TEST(CheckedFile, AFileTheDiskCutShortNeverStands)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("member.bin");
    for (const Mode mode : { Mode::Replace, Mode::Direct }) {
        // Limits 0 and 1 stop the very first byte; the rest sit one below, at and one above 4096
        // and 16384, plus one byte short of the payload, so the cut lands at varied offsets for
        // both chunk sizes.
        for (const rlim_t limit : { 0, 1, 4095, 4096, 16383, 16384, 16385, 39999 }) {
            for (const int chunk : { 1000, 40000 }) {
                // Each round starts with "old" at the target, which Replace must keep and Direct
                // is expected to leave gone.
                ASSERT_TRUE(test::WriteFile(target, "old"));
                CheckedFile file(target, mode);
                bool ok = false;
                {
                    // The limit covers only Open, the writes and Finish; the file is destroyed,
                    // read and listed after the scope ends.
                    test::FileSizeLimit full(limit);
                    ASSERT_TRUE(full.IsSet());
                    ok = WritePayload(file, chunk);
                }
                const std::string where = "limit " + std::to_string(limit) + ", chunk " + std::to_string(chunk);
                EXPECT_FALSE(ok) << where;
                // The same reason is expected for both modes, every limit and both chunk sizes.
                EXPECT_EQ(file.ErrorText(), "The file is too large") << where;
                if (mode == Mode::Replace) {
                    EXPECT_EQ(test::ReadFile(target), "old") << where;
                    // Exactly the target remains, so no temporary file is left beside it.
                    EXPECT_EQ(test::Entries(dir.path()), QStringList { "member.bin" }) << where;
                } else {
                    // Direct writes under the target's own name, so after a failure the folder is
                    // empty and the "old" contents are gone too.
                    EXPECT_TRUE(test::Entries(dir.path()).isEmpty()) << where;
                }
            }
        }
        // Exactly enough room.
        ASSERT_TRUE(test::WriteFile(target, "old"));
        CheckedFile file(target, mode);
        {
            // A limit of exactly 40000 bytes: the last 1000-byte chunk ends at it and the save
            // must succeed.
            test::FileSizeLimit full(kPayload.size());
            EXPECT_TRUE(WritePayload(file, 1000));
        }
        EXPECT_EQ(test::ReadFile(target), kPayload);
    }
}

// The fault injection every writer's tests use: the failure is silent when
// it happens, as a buffered write's is, and stops the file when finished.
TEST(CheckedFile, InjectedFailuresStopTheFileWhenItIsFinished)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("member.bin");
    // Every budget must still end in failure, from 0 up to 39999, one below the payload's size.
    for (const qint64 budget : { 0, 10, 39999 }) {
        ASSERT_TRUE(test::WriteFile(target, "old"));
        // The last failure text is shared by every file, so it is cleared to make each round see
        // only its own failure.
        CheckedFile::ClearLastFailure();
        CheckedFile file(target);
        bool ok = false;
        {
            test::InjectedWriteFailure failure(budget);
            ok = WritePayload(file, 1000);
        }
        EXPECT_FALSE(ok) << budget;
        EXPECT_EQ(file.ErrorText(), "The disk is full") << budget;
        // The injected failure carries ENOSPC, which ErrorText words as a full disk.
        EXPECT_EQ(file.ErrorNumber(), ENOSPC) << budget;
        EXPECT_EQ(CheckedFile::LastFailureText(), "The disk is full") << budget;
        EXPECT_EQ(test::ReadFile(target), "old") << budget;
        EXPECT_EQ(test::Entries(dir.path()), QStringList { "member.bin" }) << budget;
    }
    // Once the injection's scope is closed a plain save succeeds, so nothing of it lingers.
    CheckedFile file(target);
    EXPECT_TRUE(WritePayload(file, 1000));
    EXPECT_EQ(test::ReadFile(target), kPayload);
}

// A Replace file dropped without Finish keeps the old contents. A Direct file closed before Finish
// fails to finish, and neither leaves anything else in the folder.
TEST(CheckedFile, AFileLeftUnfinishedIsDiscarded)
{
    QTemporaryDir dir;
    const QString replaced = dir.filePath("replaced.bin"), direct = dir.filePath("direct.bin");
    ASSERT_TRUE(test::WriteFile(replaced, "old"));
    {
        CheckedFile a(replaced), b(direct, Mode::Direct);
        ASSERT_TRUE(a.Open() && b.Open());
        a.write(kPayload);
        b.write(kPayload);
        // Closing does not count as finishing: Finish after close returns false.
        b.close();
        EXPECT_FALSE(b.Finish());
    }
    EXPECT_EQ(test::ReadFile(replaced), "old");
    EXPECT_EQ(test::Entries(dir.path()), QStringList { "replaced.bin" });
}

TEST(CheckedFile, AFileThatCannotBeMadeSaysWhyInPlainWords)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
    struct Case
    {
        QString path;
        Mode mode;
        QString why;
    };
    // A missing folder fails the same way in both modes, and a Direct file whose path is a folder
    // gets its own message. In each case Finish after the failed Open also fails.
    const Case cases[] = {
        { dir.filePath("gone/a.bin"), Mode::Replace, "The folder no longer exists" },
        { dir.filePath("gone/a.bin"), Mode::Direct, "The folder no longer exists" },
        { dir.filePath("folder"), Mode::Direct, "A folder of that name is in the way" },
    };
    for (const Case& c : cases) {
        CheckedFile file(c.path, c.mode);
        EXPECT_FALSE(file.Open()) << c.path.toStdString();
        EXPECT_EQ(file.ErrorText(), c.why) << c.path.toStdString();
        EXPECT_FALSE(file.Finish());
    }
}

// Inside a folder not yet published a file goes straight under its name (no
// temporary file beside it) and one left unfinished is removed; a file
// anywhere else, one beside the folder under a longer name included, or on
// another thread, is still replaced whole or not at all.
TEST(CheckedFile, OnlyFilesInsideTheUnpublishedFolderGoStraightUnderTheirNames)
{
    QTemporaryDir dir;
    const QString staging = dir.filePath("staging");
    ASSERT_TRUE(QDir().mkpath(staging + "/icons"));
    struct Case
    {
        QString path;
        bool straight;
    };
    // The second path reaches staging through ".." and still counts as inside. "staging-other.bin"
    // starts with the folder's name yet lies outside it.
    const Case cases[] = {
        { staging + "/icons/icon_1.bmp", true },
        { staging + "/../staging/xml_data.vyo", true },
        { dir.filePath("staging-other.bin"), false },
        { dir.filePath("outside.bin"), false },
    };
    // The unpublished folder is global state; it stays set for the other thread below and is
    // cleared before the final check.
    CheckedFile::SetUnpublishedFolder(staging);
    for (const Case& c : cases) {
        const std::string where = c.path.toStdString();
        ASSERT_TRUE(test::WriteFile(c.path, "old")) << where;
        {
            CheckedFile file(c.path);
            ASSERT_TRUE(file.Open()) << where;
            file.write(kPayload);
            // While still open, a file written straight has already overwritten "old"; a replaced
            // one still reads "old".
            EXPECT_EQ(test::ReadFile(c.path) == "old", !c.straight) << where;
        }
        // Unfinished: gone inside, the old file outside.
        EXPECT_EQ(QFile::exists(c.path), !c.straight) << where;
        // A second save that reaches Finish succeeds both inside and outside.
        CheckedFile again(c.path);
        EXPECT_TRUE(WritePayload(again, 1000)) << where;
        EXPECT_EQ(test::ReadFile(c.path), kPayload) << where;
    }
    // On another thread, even a file inside staging is not written straight: "old" stays while it
    // is open.
    std::thread other([&] {
        const QString path = staging + "/icons/mask_1.bmp";
        ASSERT_TRUE(test::WriteFile(path, "old"));
        CheckedFile file(path);
        ASSERT_TRUE(file.Open());
        file.write(kPayload);
        EXPECT_EQ(test::ReadFile(path), "old") << "another thread";
    });
    other.join();
    CheckedFile::SetUnpublishedFolder({});
    {
        // Once the folder is cleared, an unfinished file over icon_1.bmp leaves the payload
        // written above in place.
        CheckedFile file(staging + "/icons/icon_1.bmp");
        ASSERT_TRUE(file.Open());
        file.write("new");
    }
    EXPECT_EQ(test::ReadFile(staging + "/icons/icon_1.bmp"), kPayload) << "after the folder was published";
}
