#include "persistence/RegularFile.h"

#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace vy;

// A file is read in steps from the size it gives: what comes back is what one
// plain read of the whole file gives, or too large one byte past the limit,
// also for a file that holds more than its size says (a system file).
TEST(RegularFile, ReadsWhatAPlainReadOfTheWholeFileReads)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray big(200 * 1024 + 7, 'x');
    struct Case
    {
        const char* name;
        QByteArray bytes;
        qint64 limit;
    };
    const Case cases[] = {
        { "empty", {}, 10 },
        { "small", "small", 5 },
        { "large", big, big.size() },
    };
    for (const Case& c : cases) {
        const QString path = dir.filePath(c.name);
        ASSERT_TRUE(test::WriteFile(path, c.bytes)) << c.name;
        QByteArray bytes = "stale";
        EXPECT_EQ(RegularFile::Read(path, c.limit, bytes), RegularFile::Status::Ok) << c.name;
        EXPECT_EQ(bytes, c.bytes) << c.name;
        EXPECT_EQ(RegularFile::Read(path, c.limit - 1, bytes),
            c.bytes.isEmpty() ? RegularFile::Status::Ok : RegularFile::Status::TooLarge)
            << c.name;
    }

    // A system file gives its size as 0 and holds more.
    QFile plain(QStringLiteral("/proc/self/maps"));
    ASSERT_TRUE(plain.open(QIODevice::ReadOnly));
    ASSERT_EQ(plain.size(), 0);
    const qint64 whole = plain.readAll().size();
    ASSERT_GT(whole, 200);
    QByteArray bytes;
    EXPECT_EQ(RegularFile::Read(QStringLiteral("/proc/self/maps"), 1024 * 1024, bytes), RegularFile::Status::Ok);
    EXPECT_GT(bytes.size(), 200);
    EXPECT_TRUE(bytes.endsWith('\n'));
    EXPECT_EQ(RegularFile::Read(QStringLiteral("/proc/self/maps"), 100, bytes), RegularFile::Status::TooLarge);
}
