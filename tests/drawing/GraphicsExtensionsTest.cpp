/*
 * Checks the pixels that GradientFillRect writes into 8-bit grey masks and that
 * DrawTransparentLine writes into RGB32 images, plus the fields and edges of Rect and the default
 * TimeRange. WhiteGrey gives each gradient test a white mask, and Level reads one grey byte, so
 * the expectations are plain levels.
 */
#include "model/GraphicsExtensions.h"
#include "model/Rect.h"
#include "model/TimeRange.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace vy;

namespace {
QImage WhiteGrey(int w, int h)
{
    QImage img(w, h, QImage::Format_Grayscale8);
    img.fill(255);
    return img;
}
// Reads the byte at x of row y directly, which is the grey level only in a one-byte-per-pixel
// format such as WhiteGrey's.
int Level(const QImage& grey, int x, int y = 0)
{
    return grey.constScanLine(y)[x];
}
} // namespace

TEST(GraphicsExtensions, GradientStepsOneLevelPerStripAndItsLastStripLiesOutside)
{
    QImage mask = WhiteGrey(120, 3);
    // Going from 255 down to 235 is 20 levels over a width of 40, so each level spans 2 pixels.
    GraphicsExtensions::GradientFillRect(mask, QColor(235, 235, 235), 60, 0, 40, 3);
    for (int x = 0; x < 60; ++x)
        ASSERT_EQ(Level(mask, x), 255) << x;
    // 20 levels, 2 pixels each: 255 at 60-61 down to 236 at 98-99.
    for (int x = 60; x < 100; ++x)
        ASSERT_EQ(Level(mask, x, 2), 255 - (x - 60) / 2) << x;
    // The final strip, at level 235, falls at 100-101, just past the 40 pixels given; 102 stays
    // white.
    EXPECT_EQ(Level(mask, 100), 235);
    EXPECT_EQ(Level(mask, 101), 235);
    EXPECT_EQ(Level(mask, 102), 255);
}

TEST(GraphicsExtensions, GradientLeftOfTheSurfaceShowsOnlyItsDarkerPart)
{
    QImage mask = WhiteGrey(20, 1);
    // Strips of 2 from x = -10: the strip of level 250 covers 0 and 1.
    GraphicsExtensions::GradientFillRect(mask, QColor(235, 235, 235), -10, 0, 40, 1);
    EXPECT_EQ(Level(mask, 0), 250);
    EXPECT_EQ(Level(mask, 1), 250);
    // x = 19 is 29 pixels into the gradient, which is strip 14, so the level is 255 - 14 = 241.
    EXPECT_EQ(Level(mask, 19), 241);
}

TEST(GraphicsExtensions, GradientTowardWhiteHasNoStripsAndLeavesWhite)
{
    QImage mask = WhiteGrey(10, 1);
    mask.fill(100);
    // The gradient starts at 255 and its target is 255, so there are no steps: x = 2 to 6 turn
    // white and their neighbours keep 100.
    GraphicsExtensions::GradientFillRect(mask, QColor(255, 255, 255), 2, 0, 5, 1);
    EXPECT_EQ(Level(mask, 1), 100);
    EXPECT_EQ(Level(mask, 2), 255);
    EXPECT_EQ(Level(mask, 6), 255);
    EXPECT_EQ(Level(mask, 7), 100);
}

TEST(GraphicsExtensions, GradientOfNegativeWidthDrawsNothing)
{
    QImage mask = WhiteGrey(10, 1);
    GraphicsExtensions::GradientFillRect(mask, QColor(0, 0, 0), 8, 0, -5, 1);
    for (int x = 0; x < 10; ++x)
        EXPECT_EQ(Level(mask, x), 255);
}

TEST(GraphicsExtensions, TransparentLineIsShiftedByHalfThePenAndOpaqueAtFullOpacity)
{
    QImage img(12, 14, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        p.setPen(QPen(QColor(10, 20, 200), 1));
        GraphicsExtensions::DrawTransparentLine(p, 0, 0, 0, 10, 100);
        EXPECT_EQ(p.pen().color(), QColor(10, 20, 200)); // painter state kept
    }
    EXPECT_EQ(img.pixel(0, 5), qRgb(10, 20, 200));
    EXPECT_EQ(img.pixel(1, 5), qRgb(255, 255, 255));

    img.fill(Qt::white);
    {
        QPainter p(&img);
        p.setPen(QPen(QColor(0, 0, 0), 1));
        GraphicsExtensions::DrawTransparentLine(p, 0, 0, 0, 10, 50);
    }
    // Black at opacity 50 over white leaves about half of 255.
    EXPECT_NEAR(qRed(img.pixel(0, 5)), 128, 2);
}

TEST(RectAndTimeRange, ConstructorsAndEdges)
{
    Rect r(10, 20, 30, 40);
    EXPECT_EQ(r.top, 20);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.bottom(), 60);
    EXPECT_EQ(r.right(), 40);
    const Rect c = r.Clone();
    EXPECT_EQ(c.height, 40);

    TimeRange none;
    EXPECT_EQ(none.mStartFrame, -1);
    EXPECT_EQ(none.mFrameCount, -1);
}
