/*
 * Exercises the ways a frame export can fail: image sequences and movie files written while the
 * disk refuses data, while their folder or file is removed or replaced, and on a small disk that
 * is nearly full. Sequence runs go through WriteSequence, which records whether the export
 * finished, the index of the frame that failed and the error text. ExpectCompleteFramesBefore then
 * requires that the folder holds exactly the frames before that index, each a complete JPEG. The
 * tests that need a real small disk are disabled child tests, each started by a companion test.
 */
#include "movie/ImageSequenceWriter.h"
#include "movie/MovWriter.h"
#include "movie/MovieOutputSetup.h"
#include "platform/PlatformTestSeams.h"

#include "tests/movie/ScriptedOutputHost.h"
#include "tests/support/ChildTest.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WriteFault.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <chrono>
#include <cstring>
#include <functional>
#include <future>
#include <mutex>

using namespace vy;

namespace {

// Noise compresses badly, so frames have sizes of some kilobytes.
QImage NoisyFrame(int width, int height, int n)
{
    QImage image(width, height, QImage::Format_RGB32);
    // Seeding from n + 1 gives each frame index the same noise on every run, so a reference export
    // and a faulted one write the same pictures.
    QRandomGenerator random(n + 1);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        // Qt expects the top byte of an RGB32 pixel to be 0xFF, so the random word has it forced
        // on.
        for (int x = 0; x < width; ++x)
            line[x] = random.generate() | 0xFF000000u;
    }
    return image;
}

// Appends frames first .. first + count - 1 and finishes; false at the first failure.
bool Export(FrameWriter& writer, int first, int count, int width, int height)
{
    // The loop stops at the first frame the writer refuses, so Finish runs only when every frame
    // was taken.
    for (int i = first; i < first + count; ++i)
        if (!writer.AppendFrame(NoisyFrame(width, height, i)))
            return false;
    return writer.Finish();
}

struct SequenceRun
{
    bool ok = false;
    // Stays -1 when Open fails, because the writer's failed index is read only after an export.
    int64_t failedIndex = -1;
    QString error;
};

SequenceRun WriteSequence(const QString& folder, int frames)
{
    ImageSequenceWriter writer(folder, 96, 64);
    SequenceRun run;
    if (!writer.Open()) {
        run.error = writer.ErrorText();
        return run;
    }
    run.ok = Export(writer, 0, frames, 96, 64);
    run.failedIndex = writer.FailedIndex();
    run.error = writer.ErrorText();
    return run;
}

// A JPEG read whole: it decodes and ends with its end-of-image marker.
bool CompleteJpeg(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    QImageReader reader(path, "jpg");
    return bytes.endsWith("\xFF\xD9") && !reader.read().isNull();
}

// After a failed export: frames 0 .. failed - 1, each complete, and nothing else.
void ExpectCompleteFramesBefore(const QString& folder, const SequenceRun& run, const std::string& where)
{
    QStringList expected;
    // For a failed index of 3, the expected names are those for frames 0, 1 and 2; for an index of
    // 0 the list is empty, so the folder must hold nothing.
    for (int64_t i = 0; i < run.failedIndex; ++i)
        expected << ImageSequenceWriter::FileNameForIndex(i);
    // Comparing the whole listing also catches a partial file left for the failed frame or for any
    // later one.
    EXPECT_EQ(test::Entries(folder), expected) << where;
    for (const QString& name : expected)
        EXPECT_TRUE(CompleteJpeg(QDir(folder).filePath(name))) << where << " " << name.toStdString();
}

} // namespace

// The disk stops taking data part-way through a frame: the export fails at
// that frame with the cause, and only complete frames before it stay.
TEST(ExportFaults, AnImageSequenceKeepsOnlyCompleteFramesAndNamesTheFailedOne)
{
    // A fault-free export of the same eight frames gives the size of frame 0, and the fault
    // offsets below are chosen from that size.
    QTemporaryDir reference;
    ASSERT_TRUE(WriteSequence(reference.path(), 8).ok);
    const qint64 frameBytes = QFileInfo(reference.filePath("000000.jpg")).size();
    // Keeping a frame above one page puts the 4096-byte limit below inside the first frame.
    ASSERT_GT(frameBytes, 4096);

    std::vector<test::WriteFault> faults;
    // In frames of the reference size, the injected offsets are 0, 100 bytes, 1.5 frames, 5 frames
    // less a byte, and 7 frames plus ten bytes.
    for (const qint64 bytes : { qint64(0), qint64(100), frameBytes * 3 / 2, frameBytes * 5 - 1, frameBytes * 7 + 10 })
        faults.push_back({ bytes, true });
    // File size limits no larger than a frame: 0, one page, and one byte below the reference frame
    // size.
    for (const qint64 bytes : { qint64(0), qint64(4096), frameBytes - 1 })
        faults.push_back({ bytes, false });
    for (const test::WriteFault& fault : faults) {
        QTemporaryDir dir;
        const SequenceRun run = test::WithWriteFault(fault, [&] { return WriteSequence(dir.path(), 8); });
        const std::string where
            = (fault.injected ? "injected after " : "file size limit ") + std::to_string(fault.bytes);
        EXPECT_FALSE(run.ok) << where;
        ASSERT_GE(run.failedIndex, 0) << where;
        // An injected fault inside the first frame's bytes must fail frame 0; any other fault only
        // has to fail at some frame.
        if (fault.injected && fault.bytes < frameBytes) {
            EXPECT_EQ(run.failedIndex, 0) << where;
        }
        const QString cause = fault.injected ? "The disk is full." : "The file is too large.";
        // For example, an injected fault that fails frame 2 must give "Failed to save frame 2",
        // then a newline, then "The disk is full."
        EXPECT_EQ(run.error, QStringLiteral("Failed to save frame %1\n%2").arg(run.failedIndex).arg(cause))
            << where << ": " << run.error.toStdString();
        ExpectCompleteFramesBefore(dir.path(), run, where);
    }
}

TEST(ExportFaults, AnImageSequenceWhoseFolderIsRemovedFailsWithTheCause)
{
    QTemporaryDir dir;
    // The frames go into a subfolder, so it can be removed while dir still owns its parent.
    const QString folder = dir.filePath("Frames");
    ASSERT_TRUE(QDir().mkpath(folder));
    // A worker writes frame 0; removing the folder while it creates the file
    // would fail, so the folder goes once the picture stands whole. The hook
    // outlives the writer, whose workers call it.
    std::promise<void> committed;
    // call_once guards set_value, which throws if it is called a second time, for example when a
    // later frame also reaches the committed step.
    std::once_flag once;
    // The constructor installs the hook and the destructor clears it, so it is removed on every
    // exit, including the early return of a failing ASSERT. Because it is declared before the
    // writer, it is destroyed after it.
    struct CommittedHook
    {
        explicit CommittedHook(PlatformTestSeams::StepHook hook)
        {
            PlatformTestSeams::SetSaveStepHook(std::move(hook));
        }
        ~CommittedHook() { PlatformTestSeams::SetSaveStepHook({}); }
    } hook([&](const char* step) {
        if (std::strcmp(step, "file committed") == 0)
            std::call_once(once, [&] { committed.set_value(); });
    });
    ImageSequenceWriter writer(folder, 96, 64);
    ASSERT_TRUE(writer.Open());
    ASSERT_TRUE(writer.AppendFrame(NoisyFrame(96, 64, 0)));
    // Waits at most 30 seconds for frame 0 to be committed, so a hook that never fires fails here
    // instead of hanging the run.
    ASSERT_EQ(committed.get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready);
    ASSERT_TRUE(CompleteJpeg(QDir(folder).filePath(ImageSequenceWriter::FileNameForIndex(0))));
    ASSERT_TRUE(QDir(folder).removeRecursively());
    // Frames 1 to 5 are appended after the removal, and either an append or Finish must fail.
    EXPECT_FALSE(Export(writer, 1, 5, 96, 64));
    EXPECT_TRUE(writer.ErrorText().endsWith("\nThe folder no longer exists.")) << writer.ErrorText().toStdString();
}

// Writes into a movie whose folder was removed all succeed; the export must
// still fail, and whatever took the movie's name is not removed.
TEST(ExportFaults, AMovieThatIsNoLongerWhereItWasWrittenFails)
{
    // Each case names a way the movie is disturbed after three frames, and the cause expected in
    // parentheses at the end of the error text.
    struct Case
    {
        const char* name;
        std::function<void(const QString& folder, const QString& movie)> meddle;
        const char* cause;
    };
    const Case cases[] = {
        { "folder removed", [](const QString& folder, const QString&) { QDir(folder).removeRecursively(); },
            "(The folder no longer exists)." },
        { "file removed", [](const QString&, const QString& movie) { QFile::remove(movie); },
            "(The movie file was removed while it was being written)." },
        { "file replaced",
            [](const QString& folder, const QString& movie) {
                // The replacement is written beside the movie and then renamed onto its path, so a
                // different file stands under the movie's name.
                QFile other(folder + "/other.mov");
                other.open(QIODevice::WriteOnly);
                other.write("someone else's");
                other.close();
                QFile::remove(movie);
                QFile::rename(folder + "/other.mov", movie);
            },
            "(The movie file was replaced by another while it was being written)." },
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QString folder = dir.filePath("Movies"), movie = folder + "/Trip.mov";
        ASSERT_TRUE(QDir().mkpath(folder));
        MovWriter writer(movie, 96, 64, 25, CompressionSettings::Uncompressed());
        ASSERT_TRUE(writer.Open());
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(writer.AppendFrame(NoisyFrame(96, 64, i)));
        c.meddle(folder, movie);
        // These results are ignored; only Finish is required to fail.
        for (int i = 3; i < 6; ++i)
            writer.AppendFrame(NoisyFrame(96, 64, i));
        EXPECT_FALSE(writer.Finish()) << c.name;
        EXPECT_EQ(writer.ErrorText(), QStringLiteral("The movie file could not be finished ") + c.cause) << c.name;
        // The replacement must keep the exact bytes the meddling step wrote, while after a removal
        // the failed export must not recreate the movie path.
        if (QString(c.name) == "file replaced") {
            QFile other(movie);
            ASSERT_TRUE(other.open(QIODevice::ReadOnly)) << c.name;
            EXPECT_EQ(other.readAll(), "someone else's");
        } else {
            EXPECT_FALSE(QFile::exists(movie)) << c.name;
        }
    }
}

// Child: exports on a real tmpfs filled up to leave a little room.
TEST(ExportFaultsChild, DISABLED_ExportsOnANearlyFullDisk)
{
    // Mounts a disk of 4 << 20 bytes; why receives the reason if mounting fails.
    test::SmallDisk disk;
    QString why;
    ASSERT_TRUE(disk.Mount(4 << 20, &why)) << why.toStdString();

    // Picture folders: from no room to room for all, a page at a time.
    QTemporaryDir reference;
    // The reference export on the ordinary temporary folder gives needed, the bytes of all eight
    // frames together.
    ASSERT_TRUE(WriteSequence(reference.path(), 8).ok);
    qint64 needed = 0;
    for (const QFileInfo& info : QDir(reference.path()).entryInfoList(QDir::Files))
        needed += info.size();
    int failures = 0, successes = 0;
    // Free space rises one page at a time, from 0 to needed plus one page for each of the eight
    // frames, and both failures and successes must occur along the way.
    for (qint64 free = 0; free <= needed + 8 * 4096; free += 4096) {
        // Unfilling and removing the folder undo the previous step, so each run starts from the
        // same state before LeaveFree sets the room.
        disk.Unfill();
        const QString folder = disk.FilePath("Frames");
        QDir(folder).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(disk.LeaveFree(free));
        const SequenceRun run = WriteSequence(folder, 8);
        const std::string where = std::to_string(disk.Free()) + " bytes free";
        if (run.ok) {
            ++successes;
            EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 8) << where;
            for (const QString& name : QDir(folder).entryList(QDir::Files))
                EXPECT_TRUE(CompleteJpeg(QDir(folder).filePath(name))) << where << " " << name.toStdString();
        } else {
            ++failures;
            EXPECT_EQ(run.error, QStringLiteral("Failed to save frame %1\nThe disk is full.").arg(run.failedIndex))
                << where << ": " << run.error.toStdString();
            ExpectCompleteFramesBefore(folder, run, where);
        }
    }
    EXPECT_GT(failures, 0);
    EXPECT_GT(successes, 0);

    // A movie that does not fit.
    disk.Unfill();
    // Even at one byte a pixel, ten 320 x 240 frames are 768,000 bytes, well beyond the 200 KiB
    // left.
    ASSERT_TRUE(disk.LeaveFree(200 * 1024));
    const QString movie = disk.FilePath("Trip.mov");
    MovWriter writer(movie, 320, 240, 25, CompressionSettings::Uncompressed());
    ASSERT_TRUE(writer.Open());
    EXPECT_FALSE(Export(writer, 0, 10, 320, 240));
    EXPECT_TRUE(writer.ErrorText().contains("(The disk is full)")) << writer.ErrorText().toStdString();
    // Cancel after the failure must leave no partial movie behind.
    writer.Cancel();
    EXPECT_FALSE(QFile::exists(movie));
}

TEST(ExportFaults, ExportsOnANearlyFullDiskFailWithTheCauseAndLeaveOnlyWholeFiles)
{
    // The child test's DISABLED_ prefix makes ordinary runs skip it; this test starts it by name
    // through ExpectChildPassesOnOwnTmpfs.
    test::ExpectChildPassesOnOwnTmpfs("ExportFaultsChild.DISABLED_ExportsOnANearlyFullDisk");
}

// Child: a disk with room for no new file or folder, as a full disk with no
// block left for another name: neither the picture folder nor the movie file
// can be made, and the user is told why.
TEST(ExportFaultsChild, DISABLED_ExportsOnADiskWithNoRoomForANewItem)
{
    test::SmallDisk disk;
    QString why;
    ASSERT_TRUE(disk.Mount(4 << 20, &why, 64)) << why.toStdString();
    ASSERT_TRUE(disk.LeaveNoRoomForNewItems());
    // The scripted host answers the questions SetupOutput asks and records what it shows, in asked
    // and explanations.
    test::ScriptedOutputHost host;
    MovieOutputSetup setup(host);
    setup.mWidth = 96;
    setup.mHeight = 64;
    setup.mFPS = 25;

    const QString folder = disk.FilePath("Image Sequence");
    host.sequenceFolderAnswer = folder;
    EXPECT_EQ(setup.SetupOutput(kExportImageSequence), nullptr);
    EXPECT_EQ(host.asked.last(),
        "message:Voyent Zozovo Vor could not create the folder \"" + folder + "\".\nThe disk is full.")
        << host.asked.last().toStdString();

    const QString movie = disk.FilePath("Trip.mov");
    host.movieFileAnswers = { movie };
    // Failing to create the movie file gives no output and exactly one explanation, and leaves no
    // file at the chosen path.
    EXPECT_EQ(setup.SetupOutput(kExportUncompressed, true), nullptr);
    ASSERT_EQ(host.explanations.size(), 1);
    EXPECT_TRUE(host.explanations[0].endsWith("\n\nThe movie file could not be created (The disk is full)."))
        << host.explanations[0].toStdString();
    EXPECT_FALSE(QFile::exists(movie));
}

TEST(ExportFaults, ExportsThatCannotMakeTheirOutputOnAFullDiskSayWhy)
{
    test::ExpectChildPassesOnOwnTmpfs("ExportFaultsChild.DISABLED_ExportsOnADiskWithNoRoomForANewItem");
}
