/*
 * Tests a text writer over a shared device: each write goes straight to the device, the last
 * holder to let go closes it, and CreateFile writes to a file that replaces its target only when
 * Commit succeeds. The first write failure is kept as the error text and makes Commit fail.
 * Without a device, every call records an assertion and writes nothing.
 */
#include "persistence/UberTextOutputStream.h"

#include "tests/support/AssertRecorder.h"

#include "PrintQt.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

using namespace vy;

namespace {

// An unreadable file gives a marker text, so a comparison shows the failure rather than matching
// empty bytes.
QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

TEST(UberTextOutputStream, WithoutAStreamEveryCallReportsAndWritesNothing)
{
    test::AssertRecorder recorder;
    {
        UberTextOutputStream out(nullptr);
        out.WriteLine("a");
        out.Write("b");
        EXPECT_TRUE(out.WriteError());
        EXPECT_FALSE(out.Commit());
    }
    // Four calls give three messages, all with the same internal-error text.
    ASSERT_EQ(recorder.Messages().size(), 3);
    for (const QString& m : recorder.Messages()) {
        EXPECT_TRUE(m.startsWith("Internal Error: Please send an email to ")) << m.toStdString();
        EXPECT_TRUE(m.endsWith("Failed Assertion: \nUberTextOutputStream was not setup properly")) << m.toStdString();
    }
}

// Empty writes add nothing, and non-ASCII text is written as UTF-8.
TEST(UberTextOutputStream, EveryWriteReachesThePlainFileAtOnce)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("plain.txt");
    auto file = std::make_shared<QFile>(path);
    ASSERT_TRUE(file->open(QIODevice::WriteOnly));
    {
        UberTextOutputStream out(file);
        out.Write("a");
        out.Write("");
        out.Write("b");
        out.WriteLine("c");
        // Checked while the writer is alive, so each write must reach the file at once, without
        // waiting for a flush or close.
        EXPECT_EQ(FileBytes(path), QByteArray("abc\n")); // before the wrapper is dropped
        out.WriteLine("");
        out.WriteLine(QString::fromUtf8("Zürich"));
        EXPECT_FALSE(out.WriteError());
    }
    // Closes the device because this wrapper was its last holder.
    EXPECT_FALSE(file->isOpen()); // dropping the wrapper closed it
    EXPECT_EQ(FileBytes(path), QByteArray("abc\n\nZ\xC3\xBCrich\n"));
}

// Copies of the shared pointer share one writer, so the device closes only when the last copy is
// reset.
TEST(UberTextOutputStream, DroppingOneOfTwoHoldersClosesNothing)
{
    auto buffer = std::make_shared<QBuffer>();
    buffer->open(QIODevice::WriteOnly);
    auto first = std::make_shared<UberTextOutputStream>(buffer);
    auto second = first;
    first.reset();
    EXPECT_TRUE(buffer->isOpen());
    second->WriteLine("x");
    second.reset();
    EXPECT_FALSE(buffer->isOpen());
    EXPECT_EQ(buffer->data(), QByteArray("x\n"));
}

TEST(UberTextOutputStream, SaveFileReplacesTheTargetOnlyOnCommit)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("xml_data.vyo");
    WriteBytes(path, "old");
    {
        // The new text goes to a separate file; the target keeps its old bytes until Commit.
        auto out = UberTextOutputStream::CreateFile(path);
        ASSERT_TRUE(out);
        out->WriteLine("new");
        EXPECT_EQ(FileBytes(path), QByteArray("old"));
        // dropped without Commit: as if the save had stopped half-way
    }
    EXPECT_EQ(FileBytes(path), QByteArray("old"));

    auto out = UberTextOutputStream::CreateFile(path);
    ASSERT_TRUE(out);
    out->WriteLine("new");
    EXPECT_TRUE(out->Commit());
    EXPECT_EQ(FileBytes(path), QByteArray("new\n"));
    // A successful Commit leaves no error text.
    EXPECT_EQ(out->ErrorText(), QString());
}

TEST(UberTextOutputStream, AFileInAFolderThatCannotBeWrittenIsReported)
{
    // Tests may run as root, whom permissions do not stop: a path below a
    // regular file cannot be created by anyone.
    QTemporaryDir dir;
    const QString blocker = dir.filePath("not-a-folder");
    WriteBytes(blocker, "x");
    QString error;
    // A null writer comes back with a non-empty error.
    auto out = UberTextOutputStream::CreateFile(blocker + "/xml_data.vyo", &error);
    EXPECT_FALSE(out);
    EXPECT_FALSE(error.isEmpty());
}

TEST(UberTextOutputStream, AFullDiskIsAFailureNotASuccess)
{
    // Unbuffered makes each write go straight to the device, so the full-disk failure shows on the
    // first line.
    auto full = std::make_shared<QFile>("/dev/full");
    if (!full->open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        GTEST_SKIP() << "no /dev/full here";
    UberTextOutputStream out(full);
    out.WriteLine("first line");
    EXPECT_TRUE(out.WriteError());
    const QString firstError = out.ErrorText();
    EXPECT_FALSE(firstError.isEmpty());
    out.WriteLine("second line");
    EXPECT_EQ(out.ErrorText(), firstError); // the first failure is the one kept
    EXPECT_FALSE(out.Commit());
}

TEST(UberTextOutputStream, AWriteAfterCommitIsAFailure)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("xml_data.vyo");
    WriteBytes(path, "old");
    auto out = UberTextOutputStream::CreateFile(path);
    ASSERT_TRUE(out);
    out->WriteLine("half");
    ASSERT_TRUE(out->Commit());
    out->WriteLine("after the end"); // a late write fails rather than vanish
    EXPECT_TRUE(out->WriteError());
    // The committed file keeps only what came before Commit.
    EXPECT_EQ(FileBytes(path), QByteArray("half\n"));
}

} // namespace
