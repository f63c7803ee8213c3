#include "PreviewFixture.h"

#include "stock/StockPictures.h"
#include "movie/BackdropFitting.h"
#include "movie/VideoFormat.h"
#include "tests/support/AssertRecorder.h"

#include <gtest/gtest.h>

using namespace vy;
using namespace vy::test;

namespace {

VideoFormat NTSC()
{
    return VideoFormat(QStringLiteral("NTSC"), 720, 480, 29.97);
}
VideoFormat PAL()
{
    return VideoFormat(QStringLiteral("PAL"), 720, 576, 25.0);
}
VideoFormat HD720()
{
    return VideoFormat(QStringLiteral("720p"), 1280, 720, 24.0);
}

const QString kCustomMapWarning = QStringLiteral(
    "The custom map you have chosen will need to be cropped or stretched in order to change video formats.  It is "
    "recommended that you reload your custom map to reduce the cropping and stretching to a minimum.");

// What the built-in map looks like fitted into a frame of that size.
QImage StockFitted(const PicturePtr& stock, int width, int height)
{
    auto expected = Picture::Create(width, height, Qt::black);
    EXPECT_TRUE(AddStillFrame(*expected, *stock, false));
    return expected->Image();
}

QPoint At(const std::shared_ptr<Point>& p)
{
    return { p->x, p->y };
}

} // namespace

TEST(PreviewFormat, OpeningAppliesNTSCWithTheBuiltInMapAndNoWrapping)
{
    PreviewWorld world;
    EXPECT_EQ(world.mCanvas.mTargetWidth, 720);
    EXPECT_EQ(world.mCanvas.mTargetHeight, 480);
    EXPECT_DOUBLE_EQ(world.mCanvas.mTargetFPS, 29.97);
    EXPECT_TRUE(world.mCanvas.mBackdropOriginal);
    EXPECT_FALSE(world.mCanvas.mBackdropWrapsX);
    EXPECT_FALSE(world.mCanvas.mBackdropWrapsY);
    EXPECT_EQ(world.mCanvas.GetWrapWidth(), -1);
    const PicturePtr backdrop = world.mCanvas.GetBackdropImage();
    ASSERT_TRUE(backdrop);
    EXPECT_EQ(backdrop->Image(), StockFitted(USCanadaMexicoNTSC(), 720, 480));
    world.mCanvas.mBackdropWrapsX = true;
    EXPECT_EQ(world.mCanvas.GetWrapWidth(), 720);
}

TEST(PreviewFormat, AFormatChangeRescalesEveryRoutePointAndSwapsTheBuiltInMap)
{
    MessageRecorder messages;
    PreviewWorld world;
    auto shown = world.AddTrip({ { 360, 240 }, { -100, 50 } });
    auto hidden = world.AddTrip({ { 719, 479 }, { 0, 0 } });
    world.mMovie->Layers()[1]->SetEnabled(false);
    const QPoint title = At(world.mMovie->mMapKeySegment->mPosition);
    shown->mPoints[0]->mLabel->mOffsetY = 25;

    ASSERT_TRUE(world.mCanvas.SetVideoFormat(HD720()));
    EXPECT_EQ(world.mCanvas.mTargetWidth, 1280);
    EXPECT_EQ(world.mCanvas.mTargetHeight, 720);
    EXPECT_DOUBLE_EQ(world.mCanvas.mTargetFPS, 24.0);
    // x by 1280 / 720, y by 720 / 480, each truncated toward zero.
    EXPECT_EQ(At(shown->mPoints[0]), QPoint(640, 360));
    EXPECT_EQ(At(shown->mPoints[1]), QPoint(-177, 75));
    EXPECT_EQ(At(hidden->mPoints[0]), QPoint(1278, 718)); // hidden layers too
    EXPECT_EQ(At(world.mMovie->mMapKeySegment->mPosition), title); // the map key stays
    EXPECT_EQ(shown->mPoints[0]->mLabel->mOffsetY, 25); // labels keep their offsets
    EXPECT_EQ(world.mCanvas.GetBackdropImage()->Image(), StockFitted(USCanadaMexicoHD(), 1280, 720));
    EXPECT_FALSE(messages.Any()); // the built-in map is swapped silently

    // Back again, up to the truncation of each step.
    ASSERT_TRUE(world.mCanvas.SetVideoFormat(NTSC()));
    EXPECT_EQ(At(shown->mPoints[0]), QPoint(360, 240));
    EXPECT_EQ(At(shown->mPoints[1]), QPoint(-99, 50));
    EXPECT_EQ(At(hidden->mPoints[0]), QPoint(718, 478));
}

TEST(PreviewFormat, TheBuiltInMapIsChosenByWidth)
{
    PreviewWorld world;
    ASSERT_TRUE(world.mCanvas.SetVideoFormat(PAL())); // exactly 720 wide
    EXPECT_EQ(world.mCanvas.GetBackdropImage()->Image(), StockFitted(USCanadaMexicoNTSC(), 720, 576));
    ASSERT_TRUE(world.mCanvas.SetVideoFormat(VideoFormat(QStringLiteral("Wide"), 721, 400, 30.0)));
    EXPECT_EQ(world.mCanvas.GetBackdropImage()->Image(), StockFitted(USCanadaMexicoHD(), 721, 400));
}

TEST(PreviewFormat, TheUsersMapIsRefittedAfterTheWarning)
{
    MessageRecorder messages;
    PreviewWorld world;
    // The user's map: red left half, blue right half, loaded at the frame size.
    auto map = Picture::Create(720, 480, Qt::blue);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 360; ++x)
            map->Image().setPixel(x, y, qRgb(255, 0, 0));
    world.mCanvas.mBackdropOriginal = false;
    ASSERT_TRUE(world.mCanvas.AddStillFrame(*map));
    EXPECT_EQ(world.mCanvas.GetBackdropImage()->Image(), map->Image());

    // The same format again: the warning, and a 1:1 refit.
    ASSERT_TRUE(world.mCanvas.SetVideoFormat(NTSC()));
    ASSERT_EQ(messages.Messages(), QStringList { kCustomMapWarning });
    EXPECT_EQ(world.mCanvas.GetBackdropImage()->Image(), map->Image());

    // Letter box into 1280 x 720: 720 x 480 grows by 560 across and 240 down,
    // so the height is matched (1080 x 720) with bands of 100 at the sides.
    world.mCanvas.mLetterBoxImage = true;
    ASSERT_TRUE(world.mCanvas.SetVideoFormat(HD720()));
    EXPECT_EQ(messages.Messages().size(), 2);
    const QImage& refit = world.mCanvas.GetBackdropImage()->Image();
    ASSERT_EQ(refit.size(), QSize(1280, 720));
    EXPECT_EQ(refit.pixel(50, 360) & 0xFFFFFF, 0u);
    EXPECT_EQ(refit.pixel(1230, 360) & 0xFFFFFF, 0u);
    EXPECT_EQ(refit.pixel(300, 360), qRgb(255, 0, 0));
    EXPECT_EQ(refit.pixel(1000, 360), qRgb(0, 0, 255));
}

TEST(PreviewFormat, AFrameThatCannotBeAllocatedIsRefusedWithAMessageAndChangesNothing)
{
    MessageRecorder messages;
    PreviewWorld world;
    auto trip = world.AddTrip({ { 100, 100 }, { 200, 200 } });
    const PicturePtr before = world.mCanvas.GetBackdropImage();
    EXPECT_FALSE(world.mCanvas.SetVideoFormat(VideoFormat(QStringLiteral("Huge"), 100000, 100000, 30.0)));
    EXPECT_EQ(messages.Messages().size(), 1);
    EXPECT_EQ(world.mCanvas.mTargetWidth, 720);
    EXPECT_EQ(world.mCanvas.GetBackdropImage(), before);
    EXPECT_EQ(At(trip->mPoints[1]), QPoint(200, 200));
}

TEST(PreviewFormat, APictureThatWouldScaleToAnAbsurdSizeIsRefusedWithAMessage)
{
    MessageRecorder messages;
    PreviewWorld world;
    const QImage before = world.mCanvas.GetBackdropImage()->Image().copy();
    auto sliver = Picture::Create(1, 20000, Qt::red);
    EXPECT_FALSE(world.mCanvas.AddStillFrame(*sliver));
    EXPECT_EQ(messages.Messages().size(), 1);
    EXPECT_EQ(world.mCanvas.GetBackdropImage()->Image(), before);
}
