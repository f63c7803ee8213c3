/*
 * Checks every stock picture accessor against a table of expected sizes and mask presence, and
 * checks that repeated calls return the same shared object. It also checks that vehicle masks are
 * dark on the body and white at the corners, and that colour variants' own masks equal their
 * shared outline mask. RenderStockPicture must give a new picture at the requested size, or null
 * for an unknown name or zero width. NewPointCursor must return one shared cursor with a fixed
 * size and hot spot.
 */
#include "stock/StockPictures.h"

#include <QCursor>
#include <QPixmap>
#include <gtest/gtest.h>

using namespace vy;

namespace {

// NoMask rows need HasMask() false; the standalone ...Mask pictures are in that group, and their
// plain image is used as a mask by the vehicle test.
enum class Has { Mask, NoMask };

// One expected picture: the accessor is called through the pointer and its result compared with
// width, height and mask.
struct Row
{
    const char* name;
    PicturePtr (*accessor)();
    int width;
    int height;
    Has mask;
};

// The first test expects exactly 55 rows, so adding or dropping a row here also means changing
// that count.
const Row kRows[] = {
    { "TheVoyentEffectSplash", TheVoyentEffectSplash, 600, 450, Has::NoMask },
    { "VYOKPro", VYOKPro, 600, 400, Has::NoMask },
    { "USCanadaMexicoHD", USCanadaMexicoHD, 1920, 1080, Has::NoMask },
    { "USCanadaMexicoNTSC", USCanadaMexicoNTSC, 720, 480, Has::NoMask },
    { "AddLayer", AddLayer, 11, 11, Has::Mask },
    { "RemoveLayer", RemoveLayer, 11, 11, Has::Mask },
    { "eyeButton", eyeButton, 16, 14, Has::Mask },
    { "eyeButtonOff", eyeButtonOff, 16, 14, Has::Mask },
    { "JetPlaneImage", JetPlaneImage, 64, 64, Has::Mask },
    { "JetPlaneMask", JetPlaneMask, 64, 64, Has::NoMask },
    { "CarImage", CarImage, 64, 64, Has::Mask },
    { "CarMask", CarMask, 64, 64, Has::NoMask },
    { "CruiseShipImage", CruiseShipImage, 64, 64, Has::Mask },
    { "CruiseShipMask", CruiseShipMask, 64, 64, Has::NoMask },
    { "VanImage", VanImage, 64, 64, Has::Mask },
    { "VanMask", VanMask, 64, 64, Has::NoMask },
    { "TrainImage", TrainImage, 128, 48, Has::Mask },
    { "TrainMask", TrainMask, 128, 48, Has::NoMask },
    { "JetMask", JetMask, 128, 128, Has::NoMask },
    { "CarMaskNew", CarMaskNew, 128, 128, Has::NoMask },
    { "JetRedBlue", JetRedBlue, 128, 128, Has::Mask },
    { "JetGreenBlue", JetGreenBlue, 128, 128, Has::Mask },
    { "JetBlueSilver", JetBlueSilver, 128, 128, Has::Mask },
    { "JetRedWhite", JetRedWhite, 128, 128, Has::Mask },
    { "JetBlueRed", JetBlueRed, 128, 128, Has::Mask },
    { "JetBlueGreen", JetBlueGreen, 128, 128, Has::Mask },
    { "JetGreenWhite", JetGreenWhite, 128, 128, Has::Mask },
    { "CarTan", CarTan, 128, 128, Has::Mask },
    { "CarRed", CarRed, 128, 128, Has::Mask },
    { "CarSilver", CarSilver, 128, 128, Has::Mask },
    { "CarWhite", CarWhite, 128, 128, Has::Mask },
    { "CarGreen", CarGreen, 128, 128, Has::Mask },
    { "CarBlue", CarBlue, 128, 128, Has::Mask },
    { "CarBlack", CarBlack, 128, 128, Has::Mask },
    { "favs_heart", favs_heart, 21, 21, Has::Mask },
    { "favs_heart_over", favs_heart_over, 21, 21, Has::Mask },
    { "favs_heart_down", favs_heart_down, 21, 21, Has::Mask },
    { "favs_heart_disabled", favs_heart_disabled, 21, 21, Has::Mask },
    { "left_arrow", left_arrow, 21, 21, Has::Mask },
    { "left_arrow_over", left_arrow_over, 21, 21, Has::Mask },
    { "left_arrow_down", left_arrow_down, 21, 21, Has::Mask },
    { "left_arrow_disabled", left_arrow_disabled, 21, 21, Has::Mask },
    { "right_arrow", right_arrow, 21, 21, Has::Mask },
    { "right_arrow_over", right_arrow_over, 21, 21, Has::Mask },
    { "right_arrow_down", right_arrow_down, 21, 21, Has::Mask },
    { "right_arrow_disabled", right_arrow_disabled, 21, 21, Has::Mask },
    { "up_arrow", up_arrow, 21, 21, Has::Mask },
    { "up_arrow_over", up_arrow_over, 21, 21, Has::Mask },
    { "up_arrow_down", up_arrow_down, 21, 21, Has::Mask },
    { "up_arrow_disabled", up_arrow_disabled, 21, 21, Has::Mask },
    { "mac_folder_image", mac_folder_image, 16, 16, Has::Mask },
    { "mac_folder_mask", mac_folder_mask, 16, 16, Has::NoMask },
    { "file_image", file_image, 16, 16, Has::Mask },
    { "file_mask", file_mask, 16, 16, Has::NoMask },
    { "vyop_image", vyop_image, 16, 16, Has::Mask },
};

// Gives the 0..255 luminance of one pixel; the point must lie inside the image.
int Grey(const QImage& image, int x, int y)
{
    return qGray(image.pixel(x, y));
}

} // namespace

TEST(StockPictures, EveryAccessorGivesItsPictureOnceAndForAll)
{
    // Guards the table itself, so a row lost by editing is noticed and not silently skipped.
    EXPECT_EQ(std::size(kRows), 55u);
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        const PicturePtr pic = row.accessor();
        // ASSERT ends the test at the first null so the member calls below never run on it.
        ASSERT_NE(pic, nullptr);
        EXPECT_EQ(pic->Width(), row.width);
        EXPECT_EQ(pic->Height(), row.height);
        EXPECT_EQ(pic->HasMask(), row.mask == Has::Mask);
        if (pic->HasMask()) {
            // A mask, when present, must cover the picture pixel for pixel.
            EXPECT_EQ(pic->MaskOrNull().size(), pic->Image().size());
        }
        // Shared pointers compare by address, so a second call has to return the very object from
        // the first.
        EXPECT_EQ(row.accessor(), pic); // the same shared object, not a copy
    }
}

// The vehicle's body hides nothing at its centre; the corners around it show the map.
TEST(StockPictures, VehicleMasksShowTheVehicleAndHideTheCorners)
{
    struct Vehicle
    {
        const char* name;
        PicturePtr (*image)();
        PicturePtr (*mask)();
        // Each image and mask pair has the same size in kRows; for example, the train is 128x48,
        // so (64, 20) lies inside both.
        int cx, cy; // a point on the body
    };
    const Vehicle vehicles[] = {
        { "jet", JetRedWhite, JetMask, 64, 64 },
        { "car", CarRed, CarMaskNew, 64, 64 },
        { "plane", JetPlaneImage, JetPlaneMask, 32, 32 },
        { "classic car", CarImage, CarMask, 32, 32 },
        { "ship", CruiseShipImage, CruiseShipMask, 32, 32 },
        { "van", VanImage, VanMask, 32, 32 },
        { "train", TrainImage, TrainMask, 64, 20 },
    };
    for (const Vehicle& v : vehicles) {
        SCOPED_TRACE(v.name);
        const QImage& own = v.image()->MaskOrNull();
        const QImage& mask = v.mask()->Image();
        // Below 16 counts as near black; the picture's own mask and the separate mask must both be
        // dark at the body point.
        EXPECT_LT(Grey(own, v.cx, v.cy), 16);
        EXPECT_LT(Grey(mask, v.cx, v.cy), 16);
        // Corners come from the separate mask's size but are also read from the own mask, which
        // relies on the equal sizes the first test checks.
        const int r = mask.width() - 1, b = mask.height() - 1;
        for (const QPoint& corner : { QPoint(0, 0), QPoint(r, 0), QPoint(0, b), QPoint(r, b) }) {
            EXPECT_EQ(Grey(own, corner.x(), corner.y()), 255);
            EXPECT_EQ(Grey(mask, corner.x(), corner.y()), 255);
        }
    }
}

// Colour variants share one outline, so the shared mask fits each of them.
TEST(StockPictures, ColourVariantsMatchTheirSharedMask)
{
    const auto matches = [](const PicturePtr& pic, const PicturePtr& mask) {
        // Both masks are converted to one grey format first, so that == compares only pixel values
        // and not how each image is stored.
        const QImage own = pic->MaskOrNull().convertToFormat(QImage::Format_Grayscale8);
        const QImage shared = mask->Image().convertToFormat(QImage::Format_Grayscale8);
        return own == shared;
    };
    for (auto jet : { JetRedBlue, JetGreenBlue, JetBlueSilver, JetRedWhite, JetBlueRed, JetBlueGreen, JetGreenWhite })
        EXPECT_TRUE(matches(jet(), JetMask()));
    for (auto car : { CarTan, CarRed, CarSilver, CarWhite, CarGreen, CarBlue, CarBlack })
        EXPECT_TRUE(matches(car(), CarMaskNew()));
}

TEST(StockPictures, RenderStockPictureDrawsAtTheSizeAsked)
{
    // 90x34 is not square, so width and height must be honoured separately rather than one scaled
    // from the other.
    for (const QSize size : { QSize(32, 32), QSize(100, 100), QSize(90, 34) }) {
        const PicturePtr jet = RenderStockPicture(QStringLiteral("JetRedWhite"), size.width(), size.height());
        ASSERT_NE(jet, nullptr);
        EXPECT_EQ(jet->Image().size(), size);
        EXPECT_EQ(jet->MaskOrNull().size(), size);
        // A rendered picture is a fresh object, never the cached accessor result, even at the
        // stock size.
        EXPECT_NE(jet, JetRedWhite());
    }
    // A map can also be rendered larger than its 720x480 stock size.
    const PicturePtr map = RenderStockPicture(QStringLiteral("USCanadaMexicoNTSC"), 1280, 720);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->Image().size(), QSize(1280, 720));
    EXPECT_EQ(RenderStockPicture(QStringLiteral("NoSuchPicture"), 32, 32), nullptr);
    // A zero width is refused with null, as an unknown name is.
    EXPECT_EQ(RenderStockPicture(QStringLiteral("JetRedWhite"), 0, 32), nullptr);
}

TEST(StockPictures, NewPointCursorIsSharedWithItsHotSpotOnTheCross)
{
    const std::shared_ptr<QCursor> cursor = NewPointCursor();
    ASSERT_NE(cursor, nullptr);
    // The cursor is shared like the pictures: a second call returns the same object.
    EXPECT_EQ(NewPointCursor(), cursor);
    // deviceIndependentSize makes the check hold for a high-DPI pixmap too, since it compares
    // logical size.
    EXPECT_EQ(cursor->pixmap().deviceIndependentSize().toSize(), QSize(32, 32));
    EXPECT_EQ(cursor->hotSpot(), QPoint(11, 11));
}
