/*
 * Tests MovWriter end to end. They cover the container frame-rate fraction picked for a rate and
 * the codec, pixel format, size, rate, frame count, duration and channel order ffprobe reads back
 * for every codec. They also cover colour-space tags by frame size, the refusal of odd sizes, and
 * removal of the output file when Open fails, on Cancel, on destruction before Finish and after a
 * failed write. WriteMovie runs Open, AppendFrame and Finish in that order and copies ErrorText
 * from whichever step fails.
 */
#include "movie/MovWriter.h"
#include "tests/movie/Probe.h"
#include "tests/support/FileSizeLimit.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include <cerrno>

using namespace vy;
using namespace vy::test;
using Codec = CompressionSettings::Codec;

namespace {

// A frame with a known colour on its left half and a number-dependent bar,
// so both colour order and frame order can be checked after decoding.
QImage TestFrame(int width, int height, int n)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(20, 40, 200));
    QPainter p(&image);
    p.fillRect(0, 0, width / 2, height, QColor(220, 30, 30));
    // The bar is (n*7) % width + 1 pixels wide, never zero; frame 12 at width 160 gives 85. It
    // covers rows 0 to 7 only.
    p.fillRect(0, 0, (n * 7) % width + 1, 8, Qt::white);
    return image;
}

// Returns false at the first failing step; error is filled only when a pointer is given.
bool WriteMovie(const QString& path, int width, int height, double fps, const CompressionSettings& settings, int frames,
    QString* error = nullptr)
{
    MovWriter writer(path, width, height, fps, settings);
    if (!writer.Open()) {
        if (error)
            *error = writer.ErrorText();
        return false;
    }
    for (int i = 0; i < frames; ++i)
        if (!writer.AppendFrame(TestFrame(width, height, i))) {
            if (error)
                *error = writer.ErrorText();
            return false;
        }
    const bool ok = writer.Finish();
    if (!ok && error)
        *error = writer.ErrorText();
    return ok;
}

// Every case shares quality 90 and key-frame interval 5, so only the codec varies.
CompressionSettings With(Codec codec)
{
    CompressionSettings s;
    s.mCodec = codec;
    s.mQuality = 90;
    s.mKeyFrameInterval = 5;
    return s;
}

} // namespace

TEST(MovWriter, ContainerRateUsesBroadcastFractionsNearTheirRates)
{
    struct Case
    {
        double fps;
        int num;
        int den;
    };
    // A rate within 0.01 of a broadcast fraction takes it: 29.976 is about 0.006 from 30000/1001
    // (about 29.97003). 29.95 is about 0.02 away, so it keeps the exact 599/20, and 12.5 becomes
    // 25/2.
    const Case cases[] = {
        { 29.97, 30000, 1001 }, { 29.976, 30000, 1001 }, { 23.976, 24000, 1001 }, { 23.98, 24000, 1001 },
        { 59.94, 60000, 1001 }, { 24.0, 24, 1 }, { 25.0, 25, 1 }, { 30.0, 30, 1 }, { 12.5, 25, 2 },
        { 29.95, 599, 20 }, // more than 0.01 away: the exact rate
    };
    for (const Case& c : cases) {
        int num = 0, den = 0;
        MovWriter::ContainerFrameRate(c.fps, num, den);
        EXPECT_EQ(num, c.num) << c.fps;
        EXPECT_EQ(den, c.den) << c.fps;
    }
}

TEST(MovWriter, EveryCodecWritesAMovieThatProbesRight)
{
    if (!HaveFfprobe())
        GTEST_SKIP() << "ffprobe is not installed";
    struct Case
    {
        Codec codec;
        const char* name;
        const char* pixelFormat;
    };
    const Case cases[] = {
        { Codec::H264, "h264", "yuv420p" },
        { Codec::HEVC, "hevc", "yuv420p" },
        { Codec::ProRes422, "prores", "yuv422p10le" },
        { Codec::MotionJPEG, "mjpeg", "yuvj420p" },
        { Codec::PNG, "png", "rgb24" },
        { Codec::Animation, "qtrle", "rgb24" },
        { Codec::None, "rawvideo", "rgb24" },
    };
    QTemporaryDir dir;
    // Thirteen frames at 30000/1001 last 13 × 1001 / 30000 ≈ 0.4338 s, and the 0.002 tolerance
    // holds only if the last frame's duration is counted.
    const int frames = 13;
    for (const Case& c : cases) {
        EXPECT_TRUE(MovWriter::EncoderAvailable(c.codec)) << c.name;
        const QString path = dir.filePath(QStringLiteral("%1.mov").arg(c.name));
        QString error;
        // ASSERT inside the loop ends the test at the first codec that fails to write.
        ASSERT_TRUE(WriteMovie(path, 160, 90, 29.97, With(c.codec), frames, &error))
            << c.name << ": " << error.toStdString();
        const ProbeResult r = ProbeMovie(path);
        ASSERT_TRUE(r.ok) << c.name;
        EXPECT_EQ(r.codec, c.name);
        EXPECT_EQ(r.pixelFormat, c.pixelFormat) << c.name;
        EXPECT_EQ(r.width, 160) << c.name;
        EXPECT_EQ(r.height, 90) << c.name;
        EXPECT_EQ(r.rate, "30000/1001") << c.name;
        EXPECT_EQ(r.frames, frames) << c.name;
        // The last frame has its duration too.
        EXPECT_NEAR(r.duration, frames * 1001.0 / 30000.0, 0.002) << c.name;

        // Colours arrive in the right channels: red left, blue right.
        const QImage decoded = DecodeFrame(path, frames - 1, 160, 90);
        ASSERT_FALSE(decoded.isNull()) << c.name;
        // Row 60 lies below the 8-row bar, so x 40 and x 120 sample the plain red and blue halves
        // whatever the frame number. The loose bounds allow for lossy codecs and chroma
        // subsampling.
        const QColor left = decoded.pixelColor(40, 60), right = decoded.pixelColor(120, 60);
        EXPECT_GT(left.red(), 180) << c.name;
        EXPECT_LT(left.blue(), 70) << c.name;
        EXPECT_GT(right.blue(), 160) << c.name;
        EXPECT_LT(right.red(), 60) << c.name;
    }
}

TEST(MovWriter, HDMoviesAreTaggedBT709AndSDOnesBT601)
{
    if (!HaveFfprobe())
        GTEST_SKIP() << "ffprobe is not installed";
    QTemporaryDir dir;
    const QString hd = dir.filePath("hd.mov"), sd = dir.filePath("sd.mov");
    // 1280×720 at 24 fps is expected to be tagged bt709 with the exact rate 24/1. The 720×480
    // movie at 29.97 is expected as smpte170m.
    ASSERT_TRUE(WriteMovie(hd, 1280, 720, 24, With(Codec::H264), 3));
    ASSERT_TRUE(WriteMovie(sd, 720, 480, 29.97, With(Codec::H264), 3));
    EXPECT_EQ(ProbeMovie(hd).colorSpace, "bt709");
    EXPECT_EQ(ProbeMovie(sd).colorSpace, "smpte170m");
    EXPECT_EQ(ProbeMovie(hd).rate, "24/1");
}

TEST(MovWriter, OddSizesAreRefusedByFourTwoZeroCodecsOnly)
{
    QTemporaryDir dir;
    QString error;
    // A width of 161 is odd, so H264 must fail with a message naming "even" and leave no file,
    // while MotionJPEG accepts 161×91.
    EXPECT_FALSE(WriteMovie(dir.filePath("a.mov"), 161, 90, 25, With(Codec::H264), 2, &error));
    EXPECT_TRUE(error.contains("even")) << error.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath("a.mov")));
    EXPECT_TRUE(WriteMovie(dir.filePath("b.mov"), 161, 91, 25, With(Codec::MotionJPEG), 2));
}

TEST(MovWriter, AFolderThatCannotHoldTheFileFailsOpenWithItsErrorNumber)
{
    QTemporaryDir dir;
    // A plain file in place of a folder makes "plain/x.mov" fail with ENOTDIR, while
    // "missing/x.mov" fails with ENOENT; ErrorCode must carry that errno.
    QFile plain(dir.filePath("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    struct Case
    {
        QString path;
        int code;
    };
    const Case cases[] = {
        { dir.filePath("missing/x.mov"), ENOENT },
        { dir.filePath("plain/x.mov"), ENOTDIR },
    };
    for (const Case& c : cases) {
        MovWriter writer(c.path, 64, 48, 25, With(Codec::H264));
        EXPECT_FALSE(writer.Open());
        EXPECT_EQ(writer.ErrorCode(), c.code);
        EXPECT_FALSE(writer.ErrorText().isEmpty());
        EXPECT_FALSE(QFile::exists(c.path));
    }
}

TEST(MovWriter, CancelRemovesThePartialFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("c.mov");
    MovWriter writer(path, 64, 48, 25, With(Codec::H264));
    ASSERT_TRUE(writer.Open());
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(writer.AppendFrame(TestFrame(64, 48, i)));
    // The file already exists while frames are being appended, so Cancel has something to delete.
    EXPECT_TRUE(QFile::exists(path));
    writer.Cancel();
    EXPECT_FALSE(QFile::exists(path));
}

TEST(MovWriter, AWriterDestroyedUnfinishedLeavesNoFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("d.mov");
    {
        MovWriter writer(path, 64, 48, 25, With(Codec::MotionJPEG));
        ASSERT_TRUE(writer.Open());
        ASSERT_TRUE(writer.AppendFrame(TestFrame(64, 48, 0)));
    }
    EXPECT_FALSE(QFile::exists(path));
}

TEST(MovWriter, AFailedWriteEndsTheExportAndDeletesTheFile)
{
    // A file-size limit makes the disk "full" after a few frames.
    QTemporaryDir dir;
    const QString path = dir.filePath("full.mov");
    bool appendFailed = false, finished = true;
    QString error;
    {
        // The limit is 307200 bytes, and forty uncompressed 320×240 frames are far larger at any
        // pixel depth, so a write must fail inside the loop.
        test::FileSizeLimit limit(300 * 1024);
        MovWriter writer(path, 320, 240, 25, CompressionSettings::Uncompressed());
        if (writer.Open()) {
            for (int i = 0; i < 40 && !appendFailed; ++i)
                appendFailed = !writer.AppendFrame(TestFrame(320, 240, i));
            // Finish runs even after a failed append and must still report failure. finished
            // starts true, so a failed Open also fails the test.
            finished = writer.Finish();
            error = writer.ErrorText();
        }
    }

    EXPECT_FALSE(finished);
    // The error text has to carry the system's reason in parentheses.
    EXPECT_TRUE(error.contains("(The file is too large)")) << error.toStdString();
    EXPECT_FALSE(QFile::exists(path));
}
