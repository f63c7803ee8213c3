/*
 * Checks UberFileType: the copy it makes of a FileType, the stock file picture it reports without
 * an icon, and the 16 by 16 icon with mask that SetImage builds from a picture and an optional
 * mask.
 */
#include "browser/UberFileType.h"
#include "stock/StockPictures.h"

#include <gtest/gtest.h>

using namespace vy;

namespace {
// Reads the byte at column x of row y, so it assumes a mask with one byte per pixel.
int MaskAt(const PicturePtr& icon, int x, int y)
{
    return icon->MaskOrNull().constScanLine(y)[x];
}
} // namespace

TEST(UberFileType, CopiesTheTypeButItsCreatorAndStartsWithoutAnIcon)
{
    const UberFileType plain;
    EXPECT_EQ(plain.GetImage(), file_image());

    const FileType& project = VoyentFileTypes::VoyentEffectProject();
    const UberFileType type(project, vyop_image());
    EXPECT_EQ(type.mExtensions, project.mExtensions);
    EXPECT_EQ(type.mMacType, project.mMacType);
    EXPECT_EQ(type.mName, project.mName);
    EXPECT_TRUE(type.mMacCreator.isEmpty());
    ASSERT_TRUE(type.GetImage());
    EXPECT_EQ(type.GetImage()->Width(), 16);
    EXPECT_EQ(type.GetImage()->Height(), 16);
    // An upper-case name still matches the type's extension.
    EXPECT_TRUE(type.Matches("Trip.VYOP"));
}

TEST(UberFileType, TheListIconTakesTheStockFileMaskWhenGivenNone)
{
    UberFileType type;
    type.SetImage(vyop_image(), nullptr);
    const PicturePtr icon = type.GetImage();
    ASSERT_TRUE(icon && icon->HasMask());
    const QImage& stock = file_mask()->Image();
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(MaskAt(icon, x, y), qGray(stock.pixel(x, y))) << x << "," << y;
}

TEST(UberFileType, ASmallMaskLeavesOnlyTheBottomRowsMiddleShowingAndLargePicturesAreClipped)
{
    const PicturePtr image = Picture::Create(20, 20, Qt::red);
    const PicturePtr smallMask = Picture::Create(8, 8, Qt::black);
    UberFileType type;
    type.SetImage(image, smallMask);
    const PicturePtr icon = type.GetImage();
    ASSERT_TRUE(icon);
    ASSERT_EQ(icon->Width(), 16);
    // A 20 by 20 picture keeps its top-left 16 by 16 area, so (15,15) is still red.
    EXPECT_EQ(icon->Image().pixel(15, 15), QColor(Qt::red).rgb());
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const bool underMask = x < 8 && y < 8;
            // For example, (5,15) is 0 because it lies in the bottom row's middle, and (0,15) is
            // 255.
            const bool bottomMiddle = y == 15 && x >= 1 && x <= 14;
            ASSERT_EQ(MaskAt(icon, x, y), underMask || bottomMiddle ? 0 : 255) << x << "," << y;
        }
    }

    // A mask larger than the icon is clipped to its top left.
    type.SetImage(image, Picture::Create(40, 40, QColor(128, 128, 128)));
    // Every byte is 128, including the bottom row, unlike the small-mask case.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(MaskAt(type.GetImage(), x, y), 128);
}
