/*
 * Drives FxMovie::RenderMovie and JobRunner through a fake project window and scripted output
 * dialogs, and checks which frames a recording segment draws, how progress, pacing and last-frame
 * flags are reported, and which files land in a temporary home folder. Each test builds its own
 * RenderWorld, so no window, folder or segment is shared between tests. Failure cases check that
 * the window is restored even when a picture, the movie file or the drawing itself fails, or when
 * the user stops or cancels.
 */
#include "movie/FxMovie.h"
#include "movie/JobRunner.h"
#include "movie/MovieOutputSetup.h"
#include "tests/movie/MovieFakes.h"
#include "tests/movie/Probe.h"
#include "tests/movie/ScriptedOutputHost.h"
#include "tests/support/AssertRecorder.h"
#include "tests/support/UserFolders.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace vy;
using namespace vy::test;

namespace {

// A window whose movie has one layer with a 5-frame segment, lead-in 2 and
// lead-out 3, and output dialogs answered by a script; its folders are
// temporary.
struct RenderWorld
{
    QTemporaryDir root;
    // Declared after root, so it is built once root exists; Path reads root.path().
    const UserFolders folders { Path("home") };
    FakeProjectWindow window { 160, 90, 25 };
    ScriptedOutputHost host;
    std::shared_ptr<RecordingSegment> segment;

    RenderWorld()
    {
        // Documents and Movies must exist before a render, because the movies and the image
        // sequence folder are expected under home/Movies.
        QDir(root.path()).mkpath("home/Documents");
        QDir(root.path()).mkpath("home/Movies");
        window.mMovie->Export().SetOutputHost(&host);
        // Starts at frame 0 with length 5; a preview draws frames 0 to 5, which is six frames.
        segment = RecordingSegment::Create(NewLayer(window, QStringLiteral("Trips")), 0, 5);
        // Lead-in 2 and lead-out 3 give an export frames -2 to 8, eleven in all (2 + 5 + 3 + 1).
        window.mMovie->SetLeadFrames(2, 3);
        // A compressed export is answered with MotionJPEG, so its movie probes as mjpeg.
        host.compressionChoice.mCodec = CompressionSettings::Codec::MotionJPEG;
        host.sequenceFolderAnswer = Path("home/Movies/Image Sequence");
    }
    QString Path(const QString& relative) const { return QDir(root.path()).filePath(relative); }
    void Render(bool render, int kind = kExportCompressed)
    {
        // The export kind is set on the canvas before RenderMovie, so the run uses this kind.
        window.mCanvas.mExportType = kind;
        window.mMovie->RenderMovie(render);
    }
    // Files only, sorted by name, so the zero-padded names come back in frame order.
    QStringList Pictures() const { return QDir(Path("home/Movies/Image Sequence")).entryList(QDir::Files, QDir::Name); }
};

// Both ends are included: Range(-2, 8) has 11 values.
std::vector<int> Range(int first, int last)
{
    std::vector<int> v;
    for (int i = first; i <= last; ++i)
        v.push_back(i);
    return v;
}

} // namespace

// A preview (render false) draws only frames 0 to total with no lead frames, asks no dialog and
// reveals nothing; the progress maximum is 5, the last frame number.
TEST(FrameLoop, APreviewDrawsFramesZeroToTheLastIntoTheCanvasOnly)
{
    RenderWorld world;
    world.Render(false);
    EXPECT_EQ(world.segment->mFrames, Range(0, 5));
    EXPECT_EQ(world.window.mCanvas.mFramesShown, 6);
    EXPECT_EQ(world.window.mPacedFrames, 6) << "every frame of a playback is paced";
    EXPECT_FALSE(world.window.mProgressBar);
    EXPECT_EQ(world.window.mProgressMaximum, 5);
    EXPECT_TRUE(world.host.asked.isEmpty());
    EXPECT_TRUE(world.window.mCanvas.mRevealed.isEmpty());
    // Only the frame numbered total carries the last flag.
    ASSERT_EQ(world.window.mFinishedFrames.size(), 6u);
    // Index 4 is frame 4 and index 5 is frame 5, the total, the only one flagged last.
    EXPECT_FALSE(world.window.mFinishedFrames[4].second);
    EXPECT_TRUE(world.window.mFinishedFrames[5].second);
    EXPECT_EQ(world.window.mProgressHidden, 1);
    EXPECT_FALSE(world.window.mCanvas.mAnimationInProgress);
    // The next run starts on a new picture: the last frame's steps are let go.
    EXPECT_TRUE(world.window.mMovie->GetFrameComposer().IsEmpty());
}

TEST(FrameLoop, AnImageSequenceHoldsLeadInMovieAndLeadOutFromZero)
{
    RenderWorld world;
    world.Render(true, kExportImageSequence);
    // Frames -2 to 8 are drawn, but pictures are numbered from 0, so frame -2 is 000000.jpg and
    // frame 8 is 000010.jpg.
    EXPECT_EQ(world.segment->mFrames, Range(-2, 8));
    EXPECT_TRUE(world.window.mProgressBar);
    EXPECT_EQ(world.window.mProgressMaximum, 10); // one less than the frames drawn
    QStringList expected;
    // Six digits, zero-padded, base 10: 000000.jpg to 000010.jpg.
    for (int i = 0; i < 11; ++i)
        expected << QStringLiteral("%1.jpg").arg(i, 6, 10, QLatin1Char('0'));
    EXPECT_EQ(world.Pictures(), expected);
    EXPECT_EQ(QImage(world.Path("home/Movies/Image Sequence/000010.jpg")).size(), QSize(160, 90));
    EXPECT_TRUE(world.window.mCanvas.mRevealed.isEmpty()); // a folder is not revealed
    EXPECT_EQ(world.window.mPacedFrames, 0) << "an export is never paced";
    EXPECT_EQ(world.window.mCanvas.mFramesShown, 11);
    EXPECT_TRUE(world.window.mMovie->GetFrameComposer().IsEmpty());
    // Frames total to total + lead-out are reported as last.
    int lastFlags = 0;
    for (const auto& f : world.window.mFinishedFrames)
        lastFlags += f.second;
    // Frames 5, 6, 7 and 8 (total 5 through total plus lead-out 3) make 4 last flags.
    EXPECT_EQ(lastFlags, 4);

    // A preview afterwards writes nothing, and the next sequence starts at 000000 again.
    world.Render(false);
    // The preview left the first folder at its 11 pictures.
    EXPECT_EQ(world.Pictures().size(), 11);
    world.host.replaceAnswer = true;
    world.host.sequenceFolderAnswer = world.Path("home/Movies/Second");
    world.Render(true, kExportImageSequence);
    EXPECT_TRUE(QFile::exists(world.Path("home/Movies/Second/000000.jpg")));
}

TEST(FrameLoop, MoviesOfBothKindsHoldEveryFrameAndAreRevealed)
{
    // The movie tests read frame counts and codecs back with ffprobe, so they cannot run without
    // it.
    if (!HaveFfprobe())
        GTEST_SKIP() << "ffprobe is not installed";
    RenderWorld world;
    world.Render(true, kExportCompressed);
    world.Render(true, kExportUncompressed);
    // The second movie gets " 1" in its name because Voyent.mov already exists.
    ASSERT_EQ(world.window.mCanvas.mRevealed,
        (QStringList { world.Path("home/Movies/Voyent.mov"), world.Path("home/Movies/Voyent 1.mov") }));
    const char* codecs[] = { "mjpeg", "rawvideo" };
    for (int i = 0; i < 2; ++i) {
        const ProbeResult r = ProbeMovie(world.window.mCanvas.mRevealed[i]);
        EXPECT_EQ(r.codec, codecs[i]);
        EXPECT_EQ(r.width, 160);
        EXPECT_EQ(r.height, 90);
        EXPECT_EQ(r.rate, "25/1");
        EXPECT_EQ(r.frames, 2 + 5 + 3 + 1);
    }
    // Only the compressed export asks for compression settings; the uncompressed one does not.
    EXPECT_EQ(world.host.asked.count("compression"), 1);
}

TEST(FrameLoop, AStopKeepsEveryFrameUpToItAndClearsTheRequest)
{
    if (!HaveFfprobe())
        GTEST_SKIP() << "ffprobe is not installed";
    RenderWorld world;
    // The fake canvas asks for a cancel after 3 frames, so the movie keeps exactly those 3.
    world.window.mCanvas.mCancelAfterFrames = 3;
    world.Render(true, kExportUncompressed);
    ASSERT_EQ(world.window.mCanvas.mRevealed.size(), 1);
    EXPECT_EQ(ProbeMovie(world.window.mCanvas.mRevealed[0]).frames, 3);
    EXPECT_FALSE(world.window.mCanvas.mCancelRequested);
    EXPECT_TRUE(world.window.mFinishedFrames.back().second);
    EXPECT_EQ(world.window.mProgressHidden, 1);
}

TEST(FrameLoop, ACancelledSetupDrawsNothingAndLeavesNoFile)
{
    RenderWorld world;
    // Refusing the compression dialog ends the export before any frame is drawn or any progress is
    // shown.
    world.host.compressionAnswer = false;
    world.Render(true, kExportCompressed);
    EXPECT_TRUE(world.segment->mFrames.empty());
    EXPECT_FALSE(world.window.mProgressShown);
    EXPECT_FALSE(QFile::exists(world.Path("home/Movies/Voyent.mov")));

    // With no sequence folder answered, the image-sequence export likewise draws nothing.
    world.host.sequenceFolderAnswer.clear();
    world.Render(true, kExportImageSequence);
    EXPECT_TRUE(world.segment->mFrames.empty());
}

TEST(FrameLoop, AFailedPictureEndsTheExportWithItsNumberAndRestoresTheWindow)
{
    RenderWorld world;
    // Something in the way of picture 3 just before it is due.
    world.segment->mOnFrame = [&](int frame) {
        // Picture numbers are frame plus lead-in 2, so frame 1 is picture 3; a folder named
        // 000003.jpg blocks that picture's file, and pictures 0 to 2 are already written.
        if (frame == 1)
            QDir(world.Path("home/Movies/Image Sequence")).mkdir("000003.jpg");
    };
    MessageRecorder messages;
    world.Render(true, kExportImageSequence);
    ASSERT_EQ(messages.Messages().size(), 1);
    // The message counts pictures from 0, not frames from -2.
    EXPECT_TRUE(messages.Messages()[0].startsWith("Failed to save frame 3\n")) << messages.Messages()[0].toStdString();
    EXPECT_EQ(world.Pictures(), (QStringList { "000000.jpg", "000001.jpg", "000002.jpg" }));
    EXPECT_EQ(world.window.mProgressHidden, 1);
    EXPECT_FALSE(world.window.mCanvas.mCancelRequested);
    EXPECT_FALSE(world.window.mMovie->IsRendering());
}

TEST(FrameLoop, AnErrorWhileDrawingRemovesThePartialMovieAndStillRestoresEverything)
{
    RenderWorld world;
    // Throwing at frame 2 checks that the cleanup runs while an exception leaves the job.
    world.segment->mOnFrame = [](int frame) {
        if (frame == 2)
            throw std::runtime_error("drawing failed");
    };
    JobRunner runner(&world.window);
    world.window.mCanvas.mExportType = kExportUncompressed;
    // The exception reaches the caller of Run, yet the window was disabled and enabled once each.
    EXPECT_THROW(runner.Run(JobRunner::kRenderMovieJob, { true }), std::runtime_error);
    EXPECT_FALSE(QFile::exists(world.Path("home/Movies/Voyent.mov")));
    EXPECT_TRUE(world.window.mCanvas.mRevealed.isEmpty());
    EXPECT_EQ(world.window.mProgressHidden, 1);
    EXPECT_FALSE(world.window.mCanvas.mAnimationInProgress);
    EXPECT_FALSE(runner.IsRunning());
    EXPECT_EQ(world.window.mDisabled, 1);
    EXPECT_EQ(world.window.mEnabled, 1);
    EXPECT_FALSE(world.window.mMovie->IsRendering());
}

TEST(FrameLoop, NothingChangesTheModelWhileAJobRuns)
{
    RenderWorld world;
    JobRunner runner(&world.window);
    bool running = false;
    // At frame 1 the job is running, and every model change tried here must be ignored until it
    // ends.
    world.segment->mOnFrame = [&](int frame) {
        if (frame != 1)
            return;
        running = runner.IsRunning();
        // A nested Run while a job runs is ignored, not started.
        runner.Run(JobRunner::kRenderMovieJob, { true });
        world.window.mMovie->AddLayer(nullptr);
        world.window.mMovie->SetLeadFrames(99, 99);
        world.window.mMovie->SetSelectedLayer(0, true);
        world.window.mMovie->HandleOpen(QString());
    };
    runner.Run(JobRunner::kRenderMovieJob, { false });
    EXPECT_TRUE(running);
    // AddLayer, SetLeadFrames, SetSelectedLayer and HandleOpen all left the model as it was.
    EXPECT_EQ(world.window.mMovie->Layers().size(), 1u);
    EXPECT_EQ(world.window.mMovie->GetLeadInFrames(true), 2);
    EXPECT_FALSE(world.window.mMovie->IsLayerSelected(0));
    EXPECT_EQ(world.window.mTripSegmentChanged, 0);
}

TEST(FrameLoop, StopAsksTheLoopToEndAndUnknownJobsSayWhat)
{
    RenderWorld world;
    JobRunner runner(&world.window);
    world.segment->mOnFrame = [&](int frame) {
        // Stop takes effect after the current frame, so frames 0 and 1 are drawn.
        if (frame == 1)
            runner.Stop();
    };
    runner.Run(JobRunner::kRenderMovieJob, { false });
    EXPECT_EQ(world.segment->mFrames, Range(0, 1));
    EXPECT_EQ(world.window.mEnabled, 1);

    MessageRecorder messages;
    // 7 is not a job number JobRunner knows, so it reports an error code instead of running.
    runner.Run(7, {});
    EXPECT_EQ(messages.Messages(),
        QStringList { "Error: UNK-FUN-RUN\nPlease report the error code above, along with a description of what steps "
                      "you took to generate the error." });
    EXPECT_FALSE(runner.IsRunning());
}

TEST(FrameLoop, AMovieWhoseFolderIsRemovedDuringTheExportFailsAndIsNotRevealed)
{
    RenderWorld world;
    world.segment->mOnFrame = [&](int frame) {
        if (frame == 2)
            QDir(world.Path("home/Movies")).removeRecursively();
    };
    MessageRecorder messages;
    world.Render(true, kExportUncompressed);
    EXPECT_EQ(messages.Messages(),
        QStringList { "Voyent Zozovo Vor could not write the movie file Voyent.mov.\nThe movie file could not be "
                      "finished (The folder no longer exists)." });
    EXPECT_TRUE(world.window.mCanvas.mRevealed.isEmpty());
    EXPECT_EQ(world.window.mProgressHidden, 1);
    EXPECT_FALSE(world.window.mMovie->IsRendering());
}
