/*
 * Tests for an overlay made of whole tiles the size of the frame, each laid onto the frame through
 * a grey mask where 0 shows the overlay and 255 keeps the frame. The tests check which tiles land
 * for each wrap setting, how pastes replace colour and mask and clip at the edges, how
 * MakePristine resets everything, that a random overlay matches a plain per-pixel blend, and that
 * pastes at the integer limits change nothing. The tests mostly call MakePristine before pasting,
 * so the mask starts white and only pasted pixels show.
 */
#include "tests/support/ReferenceFrame.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <gtest/gtest.h>
#include <random>

using namespace vy;
using vy::test::ReferenceOverlay;

namespace {

// An opaque RGB32 frame of one colour, black unless another is given.
QImage Frame(int w, int h, QRgb colour = qRgb(0, 0, 0))
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(colour);
    return img;
}

// A 2 x 2 opaque dot for pasting.
PicturePtr Dot(QRgb colour)
{
    auto dot = Picture::Create(2, 2, QColor::fromRgb(colour));
    // A mask of 0 makes every pixel of the dot fully opaque.
    dot->Mask().fill(0);
    return dot;
}

// The overlay laid over a surface the slow, obvious way: every tile, every pixel.
void NaiveDrawOnBackground(const Picture& overlay, QImage& surface)
{
    // Tiles are counted by integer division, so a trailing strip narrower than the surface is
    // never laid: a 700 wide overlay over a 720 wide frame has no tiles.
    const int W = surface.width(), H = surface.height();
    for (int i = 0; i < overlay.Width() / W; ++i)
        for (int j = 0; j < overlay.Height() / H; ++j)
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) {
                    const QRgb s = overlay.Image().pixel(i * W + x, j * H + y);
                    const int m = overlay.MaskOrNull().constScanLine(j * H + y)[i * W + x];
                    const QRgb d = surface.pixel(x, y);
                    // Weights the overlay by 255 - m and the surface by m, rounded to nearest: m =
                    // 128 with sc = 255 and dc = 0 gives (32385 + 127) / 255 = 127.
                    auto mix = [&](int sc, int dc) { return (sc * (255 - m) + dc * m + 127) / 255; };
                    surface.setPixel(
                        x, y, qRgb(mix(qRed(s), qRed(d)), mix(qGreen(s), qGreen(d)), mix(qBlue(s), qBlue(d))));
                }
}

} // namespace

TEST(ReferenceOverlay, EveryTileLandsOnTheFrame)
{
    ReferenceOverlay overlay;
    // Three 720 by 480 tiles side by side, so the dot at x 800 lands at 80 and the one at 1500
    // lands at 60.
    overlay.mImage = Picture::Create(2160, 480);
    overlay.MakePristine();
    overlay.CopyImageDestroyOriginal(*Dot(qRgb(255, 0, 0)), 800, 100);
    overlay.CopyImageDestroyOriginal(*Dot(qRgb(0, 0, 255)), 1500, 200);
    QImage frame = Frame(720, 480);
    overlay.DrawOnBackground(&frame);
    EXPECT_EQ(frame.pixel(80, 100), qRgb(255, 0, 0));
    EXPECT_EQ(frame.pixel(60, 200), qRgb(0, 0, 255));
    EXPECT_EQ(frame.pixel(200, 200), qRgb(0, 0, 0));
}

// Along an axis on which the map does not wrap, only the frame's own tiles
// (the origin's column or row) are laid.
TEST(ReferenceOverlay, AlongAnAxisThatDoesNotWrapOnlyTheFramesOwnTilesLand)
{
    // Three tiles across and two down, the frame's own in the middle column, bottom row.
    const QPoint dots[] = { { 100, 100 }, { 820, 110 }, { 1540, 120 }, { 130, 580 }, { 850, 590 }, { 1560, 600 } };
    struct Case
    {
        bool wrapsX, wrapsY;
        std::vector<int> shown; // the dots that land on the frame
    };
    // The frame's own tile is dot 4; wrapping in x alone adds the rest of the bottom row (3, 5),
    // wrapping in y alone adds the tile above (1).
    const Case cases[] = { { true, true, { 0, 1, 2, 3, 4, 5 } }, { false, false, { 4 } }, { true, false, { 3, 4, 5 } },
        { false, true, { 1, 4 } } };
    for (const Case& c : cases) {
        ReferenceOverlay overlay;
        overlay.mImage = Picture::Create(2160, 960);
        overlay.mOriginX = 720;
        overlay.mOriginY = 480;
        overlay.mWrapsX = c.wrapsX;
        overlay.mWrapsY = c.wrapsY;
        overlay.MakePristine();
        for (const QPoint& at : dots)
            overlay.CopyImageDestroyOriginal(*Dot(qRgb(255, 0, 0)), at.x(), at.y());
        QImage frame = Frame(720, 480);
        overlay.DrawOnBackground(&frame);
        for (int i = 0; i < 6; ++i) {
            const bool shown = std::find(c.shown.begin(), c.shown.end(), i) != c.shown.end();
            // The dots sit at different offsets within their tiles, so each lands on its own frame
            // pixel, from (100, 100) to (130, 120).
            EXPECT_EQ(frame.pixel(dots[i].x() % 720, dots[i].y() % 480), shown ? qRgb(255, 0, 0) : qRgb(0, 0, 0))
                << "dot " << i << ", wraps " << c.wrapsX << c.wrapsY;
        }
    }
}

TEST(ReferenceOverlay, OverlaySmallerThanTheSurfaceDrawsNothing)
{
    ReferenceOverlay overlay;
    // Although fully opaque red, the overlay is narrower than the frame and so yields no tile.
    overlay.mImage = Picture::Create(700, 480, Qt::red);
    overlay.mImage->Mask().fill(0);
    QImage frame = Frame(720, 480);
    overlay.DrawOnBackground(&frame);
    EXPECT_EQ(frame.pixel(10, 10), qRgb(0, 0, 0));
    overlay.DrawOnBackground(nullptr); // no surface: nothing, no crash
}

TEST(ReferenceOverlay, OverlayOfTheFrameSizeIsOneOpaqueTileWhereDrawn)
{
    ReferenceOverlay overlay;
    // Without a mask, and with no MakePristine call, the whole picture shows.
    overlay.mImage = Picture::Create(20, 10, Qt::red); // no mask yet: shows whole
    QImage frame = Frame(20, 10);
    overlay.DrawOnBackground(&frame);
    EXPECT_EQ(frame.pixel(19, 9), qRgb(255, 0, 0));
}

TEST(ReferenceOverlay, PasteConsumesTheSourceMaskAndReplacesWhatWasThere)
{
    ReferenceOverlay overlay;
    overlay.mImage = Picture::Create(10, 10);
    overlay.MakePristine();
    overlay.CopyImageDestroyOriginal(*Dot(qRgb(255, 0, 0)), 4, 4);

    auto cornered = Picture::Create(3, 3, Qt::green);
    cornered->Mask().fill(0);
    cornered->Mask().scanLine(0)[0] = 255; // its top left corner hides
    // Only the top left pixel is hidden; it overwrites the red dot's opaque mask at (4, 4), so the
    // frame's grey shows there.
    overlay.CopyImageDestroyOriginal(*cornered, 4, 4);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(cornered->MaskOrNull().constScanLine(y)[x], 0);

    QImage frame = Frame(10, 10, qRgb(9, 9, 9));
    overlay.DrawOnBackground(&frame);
    EXPECT_EQ(frame.pixel(4, 4), qRgb(9, 9, 9)); // the red dot there is erased, not kept
    EXPECT_EQ(frame.pixel(5, 5), qRgb(0, 255, 0));
}

TEST(ReferenceOverlay, CopyImageKeepsTheSourceMask)
{
    ReferenceOverlay overlay;
    overlay.mImage = Picture::Create(10, 10);
    overlay.MakePristine();
    auto pic = Picture::Create(3, 3, Qt::green);
    pic->Mask().fill(128);
    // Covers columns -1 to 1 and rows 8 to 10; only columns 0 to 1 and rows 8 to 9 fit, so source
    // pixel (2, 1) lands at (1, 9).
    overlay.CopyImage(*pic, -1, 8); // clipped on two sides
    EXPECT_EQ(pic->MaskOrNull().constScanLine(1)[1], 128);
    EXPECT_EQ(overlay.mImage->MaskOrNull().constScanLine(9)[1], 128);
    EXPECT_EQ(overlay.mImage->Image().pixel(1, 9), QColor(Qt::green).rgb());
}

TEST(ReferenceOverlay, MakePristineGivesAWhiteMaskAndClearsEverythingDrawn)
{
    ReferenceOverlay overlay;
    overlay.mImage = Picture::Create(50, 40, Qt::red); // a picture without mask
    overlay.MakePristine();
    ASSERT_TRUE(overlay.mImage->HasMask());
    EXPECT_EQ(overlay.mImage->MaskOrNull().constScanLine(39)[49], 255);
    EXPECT_EQ(overlay.mImage->Image().pixel(49, 39), qRgb(255, 255, 255));

    overlay.CopyImageDestroyOriginal(*Dot(qRgb(1, 2, 3)), 48, 38);
    {
        // Blacks out a corner of the mask so the second MakePristine has to whiten it again along
        // with the pasted dot.
        QPainter p(&overlay.mImage->Mask());
        p.fillRect(QRect(0, 0, 5, 5), Qt::black);
    }
    overlay.MakePristine();
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 50; ++x) {
            ASSERT_EQ(overlay.mImage->MaskOrNull().constScanLine(y)[x], 255);
            ASSERT_EQ(overlay.mImage->Image().pixel(x, y), qRgb(255, 255, 255));
        }
}

// Laid over tile by tile, the overlay gives every pixel of the frame the
// obvious mix of overlay and frame through the mask.
TEST(ReferenceOverlay, TilesGiveTheObviousMixOfOverlayAndFrame)
{
    // A fixed seed keeps every round reproducible.
    std::mt19937 rng(7);
    ReferenceOverlay overlay;
    overlay.mImage = Picture::Create(300, 100);
    QImage frame = Frame(100, 100, qRgb(40, 90, 160));
    for (int round = 0; round < 6; ++round) {
        overlay.MakePristine();
        for (int k = 0; k < 3; ++k) {
            // OR-ing in 0xFF000000 forces full alpha on the random colour.
            auto pic = Picture::Create(1 + int(rng() % 40), 1 + int(rng() % 40), QColor::fromRgb(rng() | 0xFF000000u));
            QImage& m = pic->Mask();
            for (int y = 0; y < m.height(); ++y)
                for (int x = 0; x < m.width(); ++x)
                    m.scanLine(y)[x] = uchar(rng() % 256);
            // Positions from -15 to 314 across and -15 to 114 down, so pastes cross the overlay's
            // edges and the boundaries between its three tiles.
            overlay.CopyImageDestroyOriginal(*pic, int(rng() % 330) - 15, int(rng() % 130) - 15);
        }
        // The frame keeps earlier rounds' results, so both paths start each round from the same
        // accumulated pixels.
        QImage expected = frame.copy();
        NaiveDrawOnBackground(*overlay.mImage, expected);
        overlay.DrawOnBackground(&frame);
        ASSERT_EQ(frame, expected) << "round " << round;
    }
}

// Pictures pasted near the integer limits lie off the overlay: nothing is
// copied, and no rectangle wraps round into the overlay.
TEST(ReferenceOverlay, PastesAtTheIntegerLimitsLandNowhere)
{
    // Adding a picture's size to these positions overflows an int, and a wrapped sum would fall
    // back inside the overlay.
    const int limits[][2] = { { INT32_MAX, 5 }, { INT32_MIN, 5 }, { 5, INT32_MAX }, { 5, INT32_MIN },
        { INT32_MAX - 1, INT32_MAX - 1 }, { INT32_MIN, INT32_MIN } };
    for (const auto& at : limits) {
        ReferenceOverlay overlay;
        overlay.mImage = Picture::Create(30, 20, Qt::white);
        overlay.MakePristine();
        // Snapshots of colour and mask taken before any paste, compared after both kinds of paste.
        const QImage colour = overlay.mImage->Image(), mask = overlay.mImage->Mask();
        overlay.CopyImage(*Dot(qRgb(255, 0, 0)), at[0], at[1]);
        PicturePtr consumed = Dot(qRgb(0, 255, 0));
        overlay.CopyImageDestroyOriginal(*consumed, at[0], at[1]);
        EXPECT_EQ(overlay.mImage->Image(), colour) << at[0] << "," << at[1];
        EXPECT_EQ(overlay.mImage->Mask(), mask) << at[0] << "," << at[1];
    }
}
