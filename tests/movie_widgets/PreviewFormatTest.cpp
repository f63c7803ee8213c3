#include "PreviewFixture.h"

#include "movie/BackdropFitting.h"
#include "movie/VideoFormat.h"
#include "stock/StockPictures.h"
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

namespace {

// Places on the built-in maps, in kilometres east and north of the centre of
// the maps' projection (a Lambert conic centred on 98 W, 39 N with standard
// parallels 33 and 45 N), as `gmt mapproject -C -Fk` gives them.
struct Landmark
{
    const char* name;
    double kmEast;
    double kmNorth;
    bool water;
};
const Landmark kLandmarks[] = {
    { "Lake Michigan", 870.52, 593.23, true }, // 87.1 W, 43.9 N
    { "Lake Superior", 791.31, 997.98, true }, // 87.5 W, 47.6 N
    { "Gulf of Mexico", 819.06, -1463.83, true }, // 90 W, 25.5 N
    { "Florida", 1631.44, -1070.22, false }, // 81.5 W, 28 N
    { "Texas", -95.12, -828.02, false }, // 99 W, 31.5 N
    { "Mexico", -419.91, -1717.47, false }, // 102 W, 23.5 N
    { "Ontario", 1011.96, 1299.38, false }, // 84 W, 50 N
    { "Atlantic", 2504.11, -52.26, true }, // 70 W, 35 N
    { "Pacific", -2417.37, -79.34, true }, // 125 W, 35 N: off a square frame
};

// Where a place lies in a frame of that size showing the built-in map: the
// map of the frame's width (the HD one above 720 pixels) scaled to fill the
// frame and centred. The maps' frames as tools/make-maps.sh draws them.
QPointF FramePosition(double kmEast, double kmNorth, int width, int height)
{
    const bool hd = width > 720;
    const double west = hd ? -3866.667 : -3200.0;
    const double east = hd ? 4666.667 : 4000.0;
    const double north = 2000.0;
    const double south = -2800.0;
    const double mapWidth = hd ? 1920 : 720;
    const double mapHeight = hd ? 1080 : 480;
    const double scale = std::max(width / mapWidth, height / mapHeight);
    const double left = (width - mapWidth * scale) / 2.0;
    const double top = (height - mapHeight * scale) / 2.0;
    return { left + (kmEast - west) / (east - west) * mapWidth * scale,
        top + (north - kmNorth) / (north - south) * mapHeight * scale };
}

bool IsWater(QRgb pixel)
{
    // The maps' water is a light blue, their land a warm cream, green or tan.
    return qBlue(pixel) > qRed(pixel) + 30;
}

} // namespace

TEST(PreviewFormat, RoutePointsStayOnTheirPlacesOfTheBuiltInMapsThroughEveryFormat)
{
    MessageRecorder messages;
    PreviewWorld world;
    std::vector<QPoint> start;
    for (const Landmark& l : kLandmarks) {
        const QPointF at = FramePosition(l.kmEast, l.kmNorth, 720, 480);
        start.push_back(QPoint(int(at.x()), int(at.y())));
    }
    auto shown = world.AddTrip(start);
    auto hidden = world.AddTrip({ start[0], start[3] });
    world.mMovie->Layers()[1]->SetEnabled(false);
    const QPoint title = At(world.mMovie->GetMapKeySegment()->mPosition);
    shown->mPoints[0]->mLabel->mOffsetY = 25;

    const VideoFormat square(QStringLiteral("Square"), 800, 800, 30.0);
    for (const VideoFormat& format :
        { NTSC(), VideoFormat(QStringLiteral("1080p"), 1920, 1080, 24.0), square, PAL() }) {
        ASSERT_TRUE(world.mCanvas.SetVideoFormat(format));
        const QImage& backdrop = world.mCanvas.GetBackdropImage()->Image();
        for (size_t i = 0; i < std::size(kLandmarks); ++i) {
            const Landmark& l = kLandmarks[i];
            const QPointF expected = FramePosition(l.kmEast, l.kmNorth, format.Width(), format.Height());
            const QPoint p = At(shown->mPoints[i]);
            // The pixel whose centre is nearest the place, give or take the
            // rounding of earlier formats.
            EXPECT_NEAR(p.x() + 0.5, expected.x(), 1.5) << l.name << " in " << qPrintable(format.Name());
            EXPECT_NEAR(p.y() + 0.5, expected.y(), 1.5) << l.name << " in " << qPrintable(format.Name());
            if (backdrop.rect().contains(p))
                EXPECT_EQ(IsWater(backdrop.pixel(p)), l.water) << l.name << " in " << qPrintable(format.Name());
            else
                EXPECT_STREQ(l.name, "Pacific") << "only the Pacific leaves a frame, the square one";
        }
        // Points of hidden layers go with their places too.
        EXPECT_EQ(At(hidden->mPoints[0]), At(shown->mPoints[0]));
        EXPECT_EQ(At(hidden->mPoints[1]), At(shown->mPoints[3]));
    }
    EXPECT_EQ(At(world.mMovie->GetMapKeySegment()->mPosition), title); // the map key stays
    EXPECT_EQ(shown->mPoints[0]->mLabel->mOffsetY, 25); // labels keep their offsets
    EXPECT_FALSE(messages.Any()); // the built-in map is swapped silently
}

TEST(PreviewFormat, TheBuiltInMapAlwaysFillsTheFrame)
{
    PreviewWorld world;
    ASSERT_TRUE(world.mCanvas.SetVideoFormat(HD720()));
    EXPECT_EQ(world.mCanvas.GetBackdropImage()->Image(), StockFitted(USCanadaMexicoHD(), 1280, 720));
    // Even with letter box chosen for pictures of the user's.
    world.mCanvas.mLetterBoxImage = true;
    ASSERT_TRUE(world.mCanvas.SetVideoFormat(VideoFormat(QStringLiteral("Square"), 900, 900, 30.0)));
    EXPECT_EQ(world.mCanvas.GetBackdropImage()->Image(), StockFitted(USCanadaMexicoHD(), 900, 900));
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

    // Letter box into 1280 x 720: the smaller factor (1.5 down, 1.78 across)
    // matches the height (1080 x 720), with bands of 100 at the sides.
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

namespace {
// A map of 30-pixel cells, each of its own colour.
QRgb CellColour(int column, int row)
{
    return qRgb(40 + column * 8, 40 + row * 12, 200);
}
PicturePtr CellMap(int width, int height)
{
    auto map = Picture::Create(width, height, Qt::black);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            map->Image().setPixel(x, y, CellColour(x / 30, y / 30));
    return map;
}
} // namespace

TEST(PreviewFormat, RoutePointsStayOnTheirPlacesOfTheUsersMapInEitherFitMode)
{
    MessageRecorder messages;
    PreviewWorld world;
    world.mCanvas.mBackdropOriginal = false;
    ASSERT_TRUE(world.mCanvas.AddStillFrame(*CellMap(720, 480)));
    // A point in the middle of many cells, and one off the map to the left.
    std::vector<QPoint> start;
    for (int row = 0; row < 16; row += 3)
        for (int column = 0; column < 24; column += 5)
            start.push_back(QPoint(column * 30 + 15, row * 30 + 15));
    start.push_back(QPoint(-45, 105));
    auto trip = world.AddTrip(start);

    struct Step
    {
        VideoFormat format;
        bool letterBox;
    };
    // Zoom into 1280 x 720 cuts the map top and bottom; letter box into a
    // square leaves bands above and below; zoom into PAL cuts the sides.
    const Step steps[]
        = { { HD720(), false }, { VideoFormat(QStringLiteral("Square"), 800, 800, 30.0), true }, { PAL(), false } };
    std::vector<QPoint> before = start;
    // A zoom cuts cells off the map; points on them lie off the map from then on.
    std::vector<bool> onMap(start.size(), true);
    int shownCells = 0;
    for (const Step& step : steps) {
        world.mCanvas.mLetterBoxImage = step.letterBox;
        ASSERT_TRUE(world.mCanvas.SetVideoFormat(step.format));
        const QImage& backdrop = world.mCanvas.GetBackdropImage()->Image();
        for (size_t i = 0; i + 1 < start.size(); ++i) {
            const QPoint p = At(trip->mPoints[i]);
            onMap[i] = onMap[i] && backdrop.rect().contains(p);
            if (!onMap[i])
                continue;
            ++shownCells;
            EXPECT_EQ(backdrop.pixel(p), CellColour(start[i].x() / 30, start[i].y() / 30))
                << "point " << i << " in " << qPrintable(step.format.Name());
        }
        // The point off the map moves by the same scale and offset as the
        // map: on the line through the first and the last cell's points.
        const QPoint a0 = before[0], b0 = before[before.size() - 2], c0 = before.back();
        const QPoint a1 = At(trip->mPoints[0]), b1 = At(trip->mPoints[start.size() - 2]), c1 = At(trip->mPoints.back());
        const double sx = double(b1.x() - a1.x()) / (b0.x() - a0.x());
        const double sy = double(b1.y() - a1.y()) / (b0.y() - a0.y());
        EXPECT_NEAR(c1.x(), a1.x() + (c0.x() - a0.x()) * sx, 1.0) << qPrintable(step.format.Name());
        EXPECT_NEAR(c1.y(), a1.y() + (c0.y() - a0.y()) * sy, 1.0) << qPrintable(step.format.Name());
        for (size_t i = 0; i < start.size(); ++i)
            before[i] = At(trip->mPoints[i]);
    }
    EXPECT_GE(shownCells, 60);
    EXPECT_EQ(messages.Messages().size(), 3); // the warning at every change
}
