#include "movie/BackdropFitting.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vy;

namespace {

// Red runs 0..255 across the picture, green down it, blue is constant, so
// every pixel of a fitted backdrop tells where in the source it came from
// and no part of the picture is mistaken for a black band.
PicturePtr Gradient(int width, int height)
{
    auto pic = Picture::Create(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pic->Image().setPixel(x, y, qRgb(x * 255 / std::max(width - 1, 1), y * 255 / std::max(height - 1, 1), 200));
    return pic;
}

struct FitCase
{
    int srcW, srcH;
    bool letterBox;
    int fitW, fitH; // the scaled picture
    int left, top; // where its corner lands on the 720 x 480 backdrop
};

void PrintTo(const FitCase& c, std::ostream* out)
{
    *out << c.srcW << "x" << c.srcH << (c.letterBox ? " letter box" : " zoom");
}

class FittingTable : public testing::TestWithParam<FitCase>
{
};

} // namespace

TEST_P(FittingTable, ScalesCropsAndBandsAsTheTableSays)
{
    const FitCase c = GetParam();
    EXPECT_EQ(FitSizeForDestination(c.srcW, c.srcH, 720, 480, c.letterBox), QSize(c.fitW, c.fitH));
    // The placement takes the picture's corners to the scaled picture's.
    const QTransform placement = FitPlacementForDestination(c.srcW, c.srcH, 720, 480, c.letterBox);
    EXPECT_EQ(placement.map(QPointF(0, 0)), QPointF(c.left, c.top));
    EXPECT_EQ(placement.map(QPointF(c.srcW, c.srcH)), QPointF(c.left + c.fitW, c.top + c.fitH));

    auto backdrop = Picture::Create(720, 480, Qt::white);
    const QImage* before = &backdrop->Image();
    auto source = Gradient(c.srcW, c.srcH);
    ASSERT_TRUE(AddStillFrame(*backdrop, *source, c.letterBox));
    EXPECT_EQ(&backdrop->Image(), before);
    ASSERT_EQ(backdrop->Width(), 720);
    ASSERT_EQ(backdrop->Height(), 480);

    const QRect placed(c.left, c.top, c.fitW, c.fitH);
    for (int y = 0; y < 480; y += 7) {
        for (int x = 0; x < 720; x += 7) {
            const QRgb px = backdrop->Image().pixel(x, y);
            if (!placed.contains(x, y)) {
                ASSERT_EQ(px & 0xFFFFFF, 0u) << "band at " << x << "," << y;
                continue;
            }
            // Where this backdrop pixel lies in the source, as a gradient value.
            const double sx = (x - c.left + 0.5) * c.srcW / c.fitW - 0.5;
            const double sy = (y - c.top + 0.5) * c.srcH / c.fitH - 0.5;
            const double red = std::clamp(sx, 0.0, c.srcW - 1.0) * 255 / (c.srcW - 1);
            const double green = std::clamp(sy, 0.0, c.srcH - 1.0) * 255 / (c.srcH - 1);
            ASSERT_NEAR(qBlue(px), 200, 2) << x << "," << y;
            ASSERT_NEAR(qRed(px), red, 4) << x << "," << y;
            ASSERT_NEAR(qGreen(px), green, 4) << x << "," << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Frame720x480, FittingTable,
    testing::Values(
        // 1000 x 500: zoom cuts 120 at each side, letter box bands 60 above and below.
        FitCase { 1000, 500, false, 960, 480, -120, 0 }, FitCase { 1000, 500, true, 720, 360, 0, 60 },
        // 640 x 480: zoom cuts 30 top and bottom, letter box leaves 40-pixel bands.
        FitCase { 640, 480, false, 720, 540, 0, -30 }, FitCase { 640, 480, true, 640, 480, 40, 0 },
        // 960 x 720 (factors 0.75 across, 0.67 down): zoom fills the frame
        // and cuts 30 off top and bottom, letter box shows it all with bands of 40.
        FitCase { 960, 720, false, 720, 540, 0, -30 }, FitCase { 960, 720, true, 640, 480, 40, 0 },
        // 100 x 50 (7.2 across, 9.6 down): zoom cuts 120 at each side, letter box bands 60.
        FitCase { 100, 50, false, 960, 480, -120, 0 }, FitCase { 100, 50, true, 720, 360, 0, 60 }));

TEST(BackdropFitting, PictureOfTheFrameSizeIsCopiedOneToOneInEitherMode)
{
    auto source = Gradient(720, 480);
    for (bool letterBox : { false, true }) {
        auto backdrop = Picture::Create(720, 480, Qt::white);
        ASSERT_TRUE(AddStillFrame(*backdrop, *source, letterBox));
        EXPECT_EQ(backdrop->Image(), source->Image());
    }
}

TEST(BackdropFitting, CentringCutsAnOddOverflowByTheTruncationRule)
{
    // (4 - 7) / 2 = -1.5 truncates to -1: one column cut on the left, two on the right.
    auto source = Gradient(7, 3);
    auto backdrop = Picture::Create(4, 3, Qt::white);
    CenterSourceOnDestination(*backdrop, *source);
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(backdrop->Image().pixel(x, 1), source->Image().pixel(x + 1, 1));
    // (5 - 2) / 2 = 1.5 truncates to 1: band of one on the left, two on the right.
    auto narrow = Gradient(2, 3);
    auto wide = Picture::Create(5, 3, Qt::white);
    CenterSourceOnDestination(*wide, *narrow);
    EXPECT_EQ(wide->Image().pixel(0, 0) & 0xFFFFFF, 0u);
    EXPECT_EQ(wide->Image().pixel(1, 0), narrow->Image().pixel(0, 0));
    EXPECT_EQ(wide->Image().pixel(2, 0), narrow->Image().pixel(1, 0));
    EXPECT_EQ(wide->Image().pixel(3, 0) & 0xFFFFFF, 0u);
    EXPECT_EQ(wide->Image().pixel(4, 0) & 0xFFFFFF, 0u);
}

TEST(BackdropFitting, AnAbsurdScaledSizeIsRefusedAndTheBackdropKept)
{
    // One pixel wide, ten thousand high, zoomed to 720 across: 720 x 7,200,000.
    auto source = Gradient(1, 10000);
    auto backdrop = Picture::Create(720, 480, Qt::white);
    EXPECT_EQ(FitSizeForDestination(1, 10000, 720, 480, false), QSize(720, 7200000));
    EXPECT_EQ(ResizeSourceForDestination(*backdrop, *source, false), nullptr);
    EXPECT_FALSE(AddStillFrame(*backdrop, *source, false));
    EXPECT_EQ(backdrop->Image().pixel(360, 240), qRgb(255, 255, 255));
}

TEST(BackdropFitting, AnExtremeRatioThatTruncatesToNothingStillShowsAsALine)
{
    auto source = Gradient(10000, 2);
    auto backdrop = Picture::Create(720, 480, Qt::white);
    EXPECT_EQ(FitSizeForDestination(10000, 2, 720, 480, true), QSize(720, 0));
    ASSERT_TRUE(AddStillFrame(*backdrop, *source, true));
    // (480 - 1) / 2 = 239.5: the line lands on row 239.
    EXPECT_EQ(backdrop->Image().pixel(360, 238) & 0xFFFFFF, 0u);
    EXPECT_NE(backdrop->Image().pixel(360, 239) & 0xFFFFFF, 0u);
    EXPECT_EQ(backdrop->Image().pixel(360, 240) & 0xFFFFFF, 0u);
}
