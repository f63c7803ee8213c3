/*
 * Checks the shared helpers in Globals: the repeating cycle of new colours, wrapping a coordinate
 * into a wrapping axis, the overlap area of two rectangles, joining a list up to an index, and
 * filling a bordered rectangle.
 */
#include "model/Globals.h"
#include "tests/support/AssertRecorder.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace vy::test {
namespace {

TEST(Globals, PaletteRepeatsEveryEightColoursInItsOrder)
{
    const QList<QRgb> palette { 0xBB1111, 0x1111BB, 0xBBBB11, 0x11BB11, 0xBB11BB, 0x11BBBB, 0xBBBBBB, 0x000000 };
    // Other tests have taken colours already: find where the run stands.
    const QRgb first = Globals::GetNextNewColor().rgb() & 0xFFFFFF;
    const qsizetype start = palette.indexOf(first);
    ASSERT_GE(start, 0);
    // Eight more takes bring the run back round to the colour it started from.
    for (int i = 1; i <= 8; ++i)
        EXPECT_EQ(Globals::GetNextNewColor().rgb() & 0xFFFFFF, palette[(start + i) % 8]) << i;
}

TEST(Globals, VisualXOrYWrapsOnlyWrappingAxes)
{
    const struct
    {
        int value, size, expected;
    } cases[] = { { -1, 720, 719 }, { 720, 720, 0 }, { 800, 720, 80 }, { -800, 720, 640 }, { 5, -1, 5 }, { -5, -1, -5 },
        { 1440, 720, 0 }, { -2147483647 - 1, 720, 592 } };
    for (const auto& c : cases)
        EXPECT_EQ(Globals::GetVisualXOrY(c.value, c.size), c.expected) << c.value << " in " << c.size;
}

TEST(Globals, IntersectAreaPicksTheSharedPart)
{
    // Arguments are two corner pairs: 100..120 by 100..130 overlaps by 20 x 30 = 600, and 620..660
    // is clipped at 640 to 20 x 10 = 200. Rectangles that only touch give 0.
    EXPECT_EQ(Globals::IntersectArea(0, 0, 640, 480, 100, 100, 120, 130), 600);
    EXPECT_EQ(Globals::IntersectArea(0, 0, 640, 480, 620, 100, 660, 110), 200);
    EXPECT_EQ(Globals::IntersectArea(640, 0, 960, 480, 620, 100, 660, 110), 200);
    EXPECT_EQ(Globals::IntersectArea(0, 0, 10, 10, 10, 0, 20, 10), 0);
    EXPECT_EQ(Globals::IntersectArea(0, 0, 10, 10, 11, 0, 20, 10), 0);
    // Huge rectangles saturate instead of wrapping negative.
    EXPECT_EQ(Globals::IntersectArea(
                  -2000000000, -2000000000, 2000000000, 2000000000, -2000000000, -2000000000, 2000000000, 2000000000),
        2147483647);
}

TEST(Globals, JoinNTakesElementsThroughIndexN)
{
    const QStringList abc { "a", "b", "c" };
    EXPECT_EQ(Globals::JoinN(abc, ",", 0), "a");
    EXPECT_EQ(Globals::JoinN(abc, ",", 1), "a,b");
    EXPECT_EQ(Globals::JoinN(abc, ",", 2), "a,b,c");
    EXPECT_EQ(Globals::JoinN(abc, ",", 5), "a,b,c");
    EXPECT_EQ(Globals::JoinN(abc, ",", -1), "a,b,c");
    EXPECT_EQ(Globals::JoinN({}, ",", 3), "");
}

TEST(Globals, FillRectWithAlphaCoversTheRectangleWithItsBorder)
{
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        QPainter g(&image);
        // A 12 x 12 rectangle at (13, 20) covers pixels 13..24 and 20..31: the white border is its
        // outer ring and the grey fills the inside.
        Globals::FillRectWithAlpha(g, 13, 20, 12, 12, QColor(0x999999), 100, QColor(Qt::white), 100);
    }
    EXPECT_EQ(image.pixelColor(13, 20), QColor(Qt::white)); // border corner
    EXPECT_EQ(image.pixelColor(24, 31), QColor(Qt::white)); // opposite corner
    EXPECT_EQ(image.pixelColor(19, 26), QColor(0x999999)); // inside
    EXPECT_EQ(image.pixelColor(25, 26), QColor(Qt::black)); // just outside
    EXPECT_EQ(image.pixelColor(12, 26), QColor(Qt::black));
}

} // namespace
} // namespace vy::test
