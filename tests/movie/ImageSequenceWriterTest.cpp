/*
 * Checks that ImageSequenceWriter, given a folder and a frame size, saves each appended frame as a
 * numbered full-size JPEG in that folder. It also checks that the writer stops at the first frame
 * it cannot save and names that frame, and that a folder that does not exist fails Open. Each test
 * follows the order Open, AppendFrame, Finish, then reads the folder back through QDir and
 * QImageReader.
 */
#include "movie/ImageSequenceWriter.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImageReader>
#include <QTemporaryDir>

using namespace vy;

namespace {
// The red channel steps by 40 per frame number and wraps at 256, so frame 5 is red 200 and frame
// 11 is 440 % 256 = 184. This lets a decoded file show which frame it holds.
QImage Frame(int w, int h, int n)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor((n * 40) % 256, 100, 200));
    return image;
}
} // namespace

TEST(ImageSequenceWriter, WritesNumberedFullSizeJpegsAndNothingElse)
{
    QTemporaryDir dir;
    ImageSequenceWriter writer(dir.path(), 96, 64);
    ASSERT_TRUE(writer.Open());
    for (int i = 0; i < 12; ++i)
        ASSERT_TRUE(writer.AppendFrame(Frame(96, 64, i)));
    ASSERT_TRUE(writer.Finish());

    QStringList expected;
    for (int i = 0; i < 12; ++i)
        expected << QStringLiteral("%1.jpg").arg(i, 6, 10, QLatin1Char('0'));
    // Comparing the whole sorted list also proves that no extra or leftover files remain after
    // Finish.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name), expected);
    // Frames 0, 5 and 11 sample the start, middle and end, and the red check allows 4 for JPEG
    // loss.
    for (int i : { 0, 5, 11 }) {
        QImageReader reader(QDir(dir.path()).filePath(expected[i]));
        EXPECT_EQ(reader.format(), "jpeg");
        const QImage image = reader.read();
        EXPECT_EQ(image.size(), QSize(96, 64));
        // Frame order survives the parallel writers.
        EXPECT_NEAR(image.pixelColor(10, 10).red(), (i * 40) % 256, 4) << i;
    }
}

TEST(ImageSequenceWriter, AFailedPictureStopsTheSequenceWithItsNumberAndLeavesNoGap)
{
    QTemporaryDir dir;
    // A folder in the way of picture 3 makes its save fail.
    ASSERT_TRUE(QDir(dir.path()).mkdir("000003.jpg"));
    ImageSequenceWriter writer(dir.path(), 64, 48);
    ASSERT_TRUE(writer.Open());
    bool stopped = false;
    // The failure may come from an AppendFrame or only from Finish, so Finish is checked only when
    // no append returned false.
    for (int i = 0; i < 40 && !stopped; ++i)
        stopped = !writer.AppendFrame(Frame(64, 48, i));
    if (!stopped) {
        EXPECT_FALSE(writer.Finish());
    }
    EXPECT_EQ(writer.FailedIndex(), 3);
    EXPECT_TRUE(writer.ErrorText().startsWith("Failed to save frame 3\n")) << writer.ErrorText().toStdString();
    const QStringList files = QDir(dir.path()).entryList(QDir::Files, QDir::Name);
    // Nothing from frame 3 onward may be on disk, so the folder keeps an unbroken run of names.
    EXPECT_EQ(files, (QStringList { "000000.jpg", "000001.jpg", "000002.jpg" }));
}

TEST(ImageSequenceWriter, AMissingFolderFailsToOpen)
{
    QTemporaryDir dir;
    ImageSequenceWriter writer(dir.filePath("nope"), 64, 48);
    EXPECT_FALSE(writer.Open());
    EXPECT_FALSE(writer.ErrorText().isEmpty());
}

TEST(ImageSequenceWriter, NamesHaveSixDigitsAtLeast)
{
    EXPECT_EQ(ImageSequenceWriter::FileNameForIndex(0), "000000.jpg");
    EXPECT_EQ(ImageSequenceWriter::FileNameForIndex(42), "000042.jpg");
    // An index past six digits widens the name instead of being cut.
    EXPECT_EQ(ImageSequenceWriter::FileNameForIndex(1234567), "1234567.jpg");
}
