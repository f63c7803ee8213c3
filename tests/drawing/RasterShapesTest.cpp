#include "model/RasterShapes.h"

#include <QImage>
#include <cmath>
#include <gtest/gtest.h>

using namespace vy;
using namespace vy::RasterShapes;

namespace {

QImage White(int w, int h, QImage::Format format = QImage::Format_Grayscale8)
{
    QImage img(w, h, format);
    img.fill(format == QImage::Format_Grayscale8 ? 255 : 0xFFFFFFFFu);
    return img;
}

int Level(const QImage& grey, int x, int y)
{
    return grey.constScanLine(y)[x];
}

} // namespace

TEST(RasterShapes, HorizontalLineCoversItsRowsExactly)
{
    QImage mask = White(40, 20);
    const QRect box = FillLine(mask, { 5, 10 }, { 35, 10 }, 4.0, 0.0, qRgb(0, 0, 0), Edge::Smooth);
    // Rows 8..11 fully, columns 5..34 fully, nothing beside.
    EXPECT_EQ(Level(mask, 20, 8), 0);
    EXPECT_EQ(Level(mask, 20, 11), 0);
    EXPECT_EQ(Level(mask, 20, 7), 255);
    EXPECT_EQ(Level(mask, 20, 12), 255);
    EXPECT_EQ(Level(mask, 5, 9), 0);
    EXPECT_EQ(Level(mask, 34, 9), 0);
    EXPECT_EQ(Level(mask, 4, 9), 255);
    EXPECT_EQ(Level(mask, 35, 9), 255);
    EXPECT_EQ(box, QRect(5, 8, 30, 4));
}

TEST(RasterShapes, HalfCoveredPixelsGetHalfTheGrey)
{
    QImage mask = White(20, 20);
    FillLine(mask, { 2, 10.5 }, { 18, 10.5 }, 2.0, 0.0, qRgb(0, 0, 0), Edge::Smooth);
    EXPECT_EQ(Level(mask, 10, 10), 0);
    EXPECT_NEAR(Level(mask, 10, 9), 128, 1);
    EXPECT_NEAR(Level(mask, 10, 11), 128, 1);

    QImage grey = White(20, 20);
    FillLine(grey, { 2, 10 }, { 18, 10 }, 4.0, 0.0, qRgb(102, 102, 102), Edge::Smooth);
    EXPECT_EQ(Level(grey, 10, 9), 102); // the mask grey itself where fully covered
}

TEST(RasterShapes, SolidEdgeSetsEveryTouchedPixelAndExtendsTheEnds)
{
    QImage colour = White(40, 20, QImage::Format_RGB32);
    const QRect box = FillLine(colour, { 10, 10 }, { 30, 10 }, 2.0, 1.0, qRgb(0, 0, 200), Edge::Solid);
    EXPECT_EQ(colour.pixel(9, 9), qRgb(0, 0, 200));
    EXPECT_EQ(colour.pixel(30, 10), qRgb(0, 0, 200));
    EXPECT_EQ(colour.pixel(31, 10), qRgb(255, 255, 255));
    EXPECT_EQ(box, QRect(9, 9, 22, 2));
}

TEST(RasterShapes, DiagonalLineStaysInItsBoxAndIsSymmetric)
{
    QImage mask = White(60, 60);
    const QRect box = FillLine(mask, { 10, 10 }, { 50, 50 }, 6.0, 0.0, qRgb(0, 0, 0), Edge::Smooth);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x) {
            if (!box.contains(x, y))
                ASSERT_EQ(Level(mask, x, y), 255) << x << "," << y;
            ASSERT_EQ(Level(mask, x, y), Level(mask, y, x)) << x << "," << y;
        }
    EXPECT_EQ(Level(mask, 30, 30), 0);
    EXPECT_EQ(Level(mask, 36, 24), 255);
}

TEST(RasterShapes, NothingForDegenerateShapesOrOtherFormats)
{
    QImage mask = White(10, 10);
    EXPECT_TRUE(FillLine(mask, { 5, 5 }, { 5, 5 }, 4.0, 0.0, 0, Edge::Smooth).isEmpty());
    EXPECT_TRUE(FillLine(mask, { 1, 5 }, { 9, 5 }, 0.0, 0.0, 0, Edge::Smooth).isEmpty());
    EXPECT_TRUE(FillLine(mask, { 1, 5 }, { NAN, 5 }, 2.0, 0.0, 0, Edge::Smooth).isEmpty());
    EXPECT_TRUE(FillDisc(mask, { 5, 5 }, -1.0, 0, Edge::Smooth).isEmpty());
    EXPECT_TRUE(FillLine(mask, { -50, -50 }, { -40, -40 }, 4.0, 0.0, 0, Edge::Smooth).isEmpty()); // off the image
    QImage mono(10, 10, QImage::Format_Mono);
    EXPECT_TRUE(FillDisc(mono, { 5, 5 }, 3.0, 0, Edge::Smooth).isEmpty());
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ(Level(mask, x, y), 255);
}

TEST(RasterShapes, DiscIsRoundAndCentred)
{
    QImage mask = White(30, 30);
    const QRect box = FillDisc(mask, { 15, 15 }, 5.0, qRgb(0, 0, 0), Edge::Smooth);
    EXPECT_EQ(box, QRect(10, 10, 10, 10));
    EXPECT_EQ(Level(mask, 14, 14), 0);
    EXPECT_EQ(Level(mask, 15, 15), 0);
    EXPECT_EQ(Level(mask, 10, 14), 0 + Level(mask, 19, 14)); // left and right alike
    EXPECT_GT(Level(mask, 10, 10), 200); // the corner of its box is outside the circle
    EXPECT_EQ(Level(mask, 9, 15), 255);
}

TEST(RasterShapes, TurningByNothingCopiesExactly)
{
    QImage source(6, 4, QImage::Format_RGB32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            source.setPixel(x, y, qRgb(x * 40, y * 60, 7));
    QImage target(6, 4, QImage::Format_RGB32);
    TurnImage(source, 0.0, target);
    EXPECT_EQ(target, source);
}

TEST(RasterShapes, QuarterTurnsMovePixelsClockwise)
{
    QImage source(4, 2, QImage::Format_Grayscale8);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            source.scanLine(y)[x] = uchar(10 * (y * 4 + x));
    QImage target(2, 4, QImage::Format_Grayscale8);
    TurnImage(source, M_PI / 2, target);
    // Clockwise: the source's top row becomes the target's right column, top to bottom.
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(Level(target, 1, x), 10 * x);
        EXPECT_EQ(Level(target, 0, x), 10 * (4 + x));
    }
}

TEST(RasterShapes, TurnedEdgesFadeIntoWhite)
{
    QImage source(20, 20, QImage::Format_Grayscale8);
    source.fill(0);
    QImage target(29, 29, QImage::Format_Grayscale8);
    TurnImage(source, M_PI / 4, target);
    EXPECT_EQ(Level(target, 14, 14), 0);
    EXPECT_EQ(Level(target, 0, 0), 255);
    EXPECT_EQ(Level(target, 28, 28), 255);
    // Along the diagonal from the middle out to the corner, the level rises without steps back.
    int previous = 0;
    for (int i = 14; i >= 0; --i) {
        ASSERT_GE(Level(target, i, i), previous);
        previous = Level(target, i, i);
    }
}

// Shapes whose places came from absurd coordinates: nothing is drawn and no
// real is turned into an integer it cannot fit (the sanitizer build checks).
TEST(RasterShapes, ShapesFarOffTheImageOrAtNonFiniteCoordinatesTouchNothing)
{
    const double far = 1e15, inf = INFINITY, nan = std::nan("");
    const QPointF places[] = { { far, 10 }, { -far, 10 }, { 10, far }, { 10, -far }, { far, far }, { inf, 10 },
        { 10, -inf }, { nan, 10 }, { 10, nan } };
    for (const QPointF& p : places) {
        QImage mask = White(40, 20);
        const QImage before = mask;
        EXPECT_TRUE(FillDisc(mask, p, 5.0, qRgb(0, 0, 0), Edge::Smooth).isEmpty()) << p.x() << "," << p.y();
        EXPECT_TRUE(FillLine(mask, p, p + QPointF(3, 4), 4.0, 1.0, qRgb(0, 0, 0), Edge::Solid).isEmpty())
            << p.x() << "," << p.y();
        EXPECT_EQ(mask, before);
    }
    // A line from far away across the image is drawn where it crosses it.
    QImage mask = White(40, 20);
    const QRect box = FillLine(mask, { -far, 10 }, { far, 10 }, 4.0, 0.0, qRgb(0, 0, 0), Edge::Smooth);
    EXPECT_EQ(box, QRect(0, 8, 40, 4));
}
