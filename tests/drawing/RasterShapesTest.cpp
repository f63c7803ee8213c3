/*
 * Tests for FillLine, FillDisc, LineBounds, DiscBounds, TurnImage and TurnImagePart from
 * RasterShapes. The first tests draw single shapes on white images and check chosen pixels and
 * returned boxes by hand-worked numbers. Later tests build reference results instead: PutRef,
 * LineRef, DiscRef and TurnRef measure every pixel of the whole image directly, without searching
 * for the pixels a shape may touch. Randomised shapes and turns are then compared with those
 * references, both on whole images and on crops given an origin, so that any part of the space
 * must match the whole.
 */
#include "model/RasterShapes.h"

#include <QImage>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <random>

using namespace vy;
using namespace vy::RasterShapes;

namespace {

// Grayscale8 images are filled with the byte 255, every other format with opaque white 0xFFFFFFFF,
// so any pixel a shape leaves alone still reads as white.
QImage White(int w, int h, QImage::Format format = QImage::Format_Grayscale8)
{
    QImage img(w, h, format);
    img.fill(format == QImage::Format_Grayscale8 ? 255 : 0xFFFFFFFFu);
    return img;
}

// Reads the raw scanline byte, which is one whole pixel only in Grayscale8 images; every caller
// passes such an image.
int Level(const QImage& grey, int x, int y)
{
    return grey.constScanLine(y)[x];
}

} // namespace

TEST(RasterShapes, HorizontalLineCoversItsRowsExactly)
{
    QImage mask = White(40, 20);
    // Width 4 about y = 10 spans 8 to 12, covering rows 8..11 whose centres lie at 8.5..11.5. The
    // span x 5 to 35 covers columns 5..34, so the expected box is (5, 8, 30, 4).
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
    // At y = 10.5 with width 2 the line spans 9.5 to 11.5. Row 10 lies wholly inside, while rows 9
    // and 11 are half covered, so black over white gives 255 * 0.5, about 128.
    FillLine(mask, { 2, 10.5 }, { 18, 10.5 }, 2.0, 0.0, qRgb(0, 0, 0), Edge::Smooth);
    EXPECT_EQ(Level(mask, 10, 10), 0);
    EXPECT_NEAR(Level(mask, 10, 9), 128, 1);
    EXPECT_NEAR(Level(mask, 10, 11), 128, 1);

    QImage grey = White(20, 20);
    // Width 4 about y = 10 fully covers row 9, and qRgb(102, 102, 102) has grey 102.
    FillLine(grey, { 2, 10 }, { 18, 10 }, 4.0, 0.0, qRgb(102, 102, 102), Edge::Smooth);
    EXPECT_EQ(Level(grey, 10, 9), 102); // the mask grey itself where fully covered
}

TEST(RasterShapes, SolidEdgeSetsEveryTouchedPixelAndExtendsTheEnds)
{
    QImage colour = White(40, 20, QImage::Format_RGB32);
    // Extend 1 stretches the line from x 9 to 31, covering columns 9..30. Width 2 about y = 10
    // covers rows 9..10, so the box is (9, 9, 22, 2); Solid gives each touched pixel the full
    // colour.
    const QRect box = FillLine(colour, { 10, 10 }, { 30, 10 }, 2.0, 1.0, qRgb(0, 0, 200), Edge::Solid);
    EXPECT_EQ(colour.pixel(9, 9), qRgb(0, 0, 200));
    EXPECT_EQ(colour.pixel(30, 10), qRgb(0, 0, 200));
    EXPECT_EQ(colour.pixel(31, 10), qRgb(255, 255, 255));
    EXPECT_EQ(box, QRect(9, 9, 22, 2));
}

TEST(RasterShapes, DiagonalLineStaysInItsBoxAndIsSymmetric)
{
    QImage mask = White(60, 60);
    // A line from (10,10) to (50,50) is its own mirror across the main diagonal, so the mask must
    // equal its transpose, and pixels outside the returned box must stay white.
    const QRect box = FillLine(mask, { 10, 10 }, { 50, 50 }, 6.0, 0.0, qRgb(0, 0, 0), Edge::Smooth);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x) {
            if (!box.contains(x, y)) {
                ASSERT_EQ(Level(mask, x, y), 255) << x << "," << y;
            }
            ASSERT_EQ(Level(mask, x, y), Level(mask, y, x)) << x << "," << y;
        }
    EXPECT_EQ(Level(mask, 30, 30), 0);
    // (36, 24) lies 12 / sqrt(2), about 8.5, from the line, well past the half-width of 3.
    EXPECT_EQ(Level(mask, 36, 24), 255);
}

TEST(RasterShapes, NothingForDegenerateShapesOrOtherFormats)
{
    QImage mask = White(10, 10);
    // Ends that coincide, zero width, a NaN end, a negative radius and a line wholly off the image
    // must each return an empty box.
    EXPECT_TRUE(FillLine(mask, { 5, 5 }, { 5, 5 }, 4.0, 0.0, 0, Edge::Smooth).isEmpty());
    EXPECT_TRUE(FillLine(mask, { 1, 5 }, { 9, 5 }, 0.0, 0.0, 0, Edge::Smooth).isEmpty());
    EXPECT_TRUE(FillLine(mask, { 1, 5 }, { NAN, 5 }, 2.0, 0.0, 0, Edge::Smooth).isEmpty());
    EXPECT_TRUE(FillDisc(mask, { 5, 5 }, -1.0, 0, Edge::Smooth).isEmpty());
    EXPECT_TRUE(FillLine(mask, { -50, -50 }, { -40, -40 }, 4.0, 0.0, 0, Edge::Smooth).isEmpty()); // off the image
    // A Format_Mono image is not drawn into either; the loop below checks the grey mask stayed
    // white through every call.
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
    // Radius 5 about (15, 15) spans 10 to 20 on each axis, so the box is (10, 10, 10, 10).
    EXPECT_EQ(box, QRect(10, 10, 10, 10));
    EXPECT_EQ(Level(mask, 14, 14), 0);
    EXPECT_EQ(Level(mask, 15, 15), 0);
    // Pixel centres 10.5 and 19.5 are both 4.5 from the centre, so columns 10 and 19 must match.
    EXPECT_EQ(Level(mask, 10, 14), 0 + Level(mask, 19, 14)); // left and right alike
    // The corner centre (10.5, 10.5) lies about 6.4 from the centre, past radius 5 and the half
    // pixel around it.
    EXPECT_GT(Level(mask, 10, 10), 200); // the corner of its box is outside the circle
    // The centre of (9, 15) lies 5.5 from the centre, at the very edge of the disc's reach.
    EXPECT_EQ(Level(mask, 9, 15), 255);
}

TEST(RasterShapes, TurningByNothingCopiesExactly)
{
    QImage source(6, 4, QImage::Format_RGB32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            source.setPixel(x, y, qRgb(x * 40, y * 60, 7));
    QImage target(6, 4, QImage::Format_RGB32);
    // With no angle, a target of the source's size must come out byte for byte equal to the
    // source.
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
    // A quarter turn of a 4x2 source fills a 2x4 target.
    TurnImage(source, M_PI / 2, target);
    // Clockwise: the source's top row becomes the target's right column, top to bottom.
    for (int x = 0; x < 4; ++x) {
        // Source row 0, holding 10*x, lands in column 1; row 1, holding 10*(4+x), lands in column
        // 0.
        EXPECT_EQ(Level(target, 1, x), 10 * x);
        EXPECT_EQ(Level(target, 0, x), 10 * (4 + x));
    }
}

TEST(RasterShapes, TurnedEdgesFadeIntoWhite)
{
    QImage source(20, 20, QImage::Format_Grayscale8);
    source.fill(0);
    QImage target(29, 29, QImage::Format_Grayscale8);
    // The 20x20 square turned by 45 degrees reaches about 14.1 from its centre along the axes and
    // 10 along the diagonals. The 29x29 target's corners, about 19.8 from the middle, therefore
    // lie outside it and stay white, while its middle stays black.
    TurnImage(source, M_PI / 4, target);
    EXPECT_EQ(Level(target, 14, 14), 0);
    EXPECT_EQ(Level(target, 0, 0), 255);
    EXPECT_EQ(Level(target, 28, 28), 255);
    // Along the diagonal from the middle out to the corner, the level rises without steps back.
    int previous = 0;
    // Walks the diagonal from the middle (14, 14) out to the corner (0, 0).
    for (int i = 14; i >= 0; --i) {
        ASSERT_GE(Level(target, i, i), previous);
        previous = Level(target, i, i);
    }
}

// Shapes whose places came from absurd coordinates: nothing is drawn and no
// real is turned into an integer it cannot fit (the sanitizer build checks).
TEST(RasterShapes, ShapesFarOffTheImageOrAtNonFiniteCoordinatesTouchNothing)
{
    // 1e15 is far beyond the int range, and infinities and NaN have no integer value at all.
    const double far = 1e15, inf = INFINITY, nan = std::nan("");
    const QPointF places[] = { { far, 10 }, { -far, 10 }, { 10, far }, { 10, -far }, { far, far }, { inf, 10 },
        { 10, -inf }, { nan, 10 }, { 10, nan } };
    for (const QPointF& p : places) {
        QImage mask = White(40, 20);
        const QImage before = mask;
        // Each call must return an empty box, and the mask must compare equal to its copy
        // afterwards.
        EXPECT_TRUE(FillDisc(mask, p, 5.0, qRgb(0, 0, 0), Edge::Smooth).isEmpty()) << p.x() << "," << p.y();
        EXPECT_TRUE(FillLine(mask, p, p + QPointF(3, 4), 4.0, 1.0, qRgb(0, 0, 0), Edge::Solid).isEmpty())
            << p.x() << "," << p.y();
        EXPECT_EQ(mask, before);
    }
    // A line from far away across the image is drawn where it crosses it.
    QImage mask = White(40, 20);
    // Only the crossing part counts: rows 8..11 across all 40 columns, the box (0, 8, 40, 4).
    const QRect box = FillLine(mask, { -far, 10 }, { far, 10 }, 4.0, 0.0, qRgb(0, 0, 0), Edge::Smooth);
    EXPECT_EQ(box, QRect(0, 8, 40, 4));
}

// The shapes measured pixel by pixel over the whole space, with no search for
// the pixels they may touch: what the drawing must give exactly, in any part
// of the space an image holds.
namespace {

// Rounded division by 255 for products up to 255 * 255. For example v = 255 * 128 = 32640 becomes
// 32768, then (32768 + 128) >> 8 = 128.
uint32_t Div255Ref(uint32_t v)
{
    v += 128;
    return (v + (v >> 8)) >> 8;
}

// Blends one pixel by its coverage. Zero, negative or NaN coverage fails the positive test and
// draws nothing. Solid edges take full strength for any positive coverage, while Smooth rounds
// coverage to an alpha, so 0.5 gives 128.
void PutRef(QImage& image, int x, int y, double coverage, QRgb value, Edge edge)
{
    if (!(coverage > 0.0))
        return;
    const uint32_t a = edge == Edge::Solid ? 255u : uint32_t(std::min(coverage, 1.0) * 255.0 + 0.5);
    if (a == 0)
        return;
    // Grey images blend the grey of the colour; full alpha writes it directly.
    if (image.format() == QImage::Format_Grayscale8) {
        uchar& p = image.scanLine(y)[x];
        const uint32_t grey = qGray(value);
        p = a == 255 ? uchar(grey) : uchar(Div255Ref(p * (255 - a) + grey * a));
        return;
    }
    QRgb& p = reinterpret_cast<QRgb*>(image.scanLine(y))[x];
    // In RGB32 a fully covered pixel takes the colour with its alpha byte forced opaque; partly
    // covered ones mix each channel.
    if (a == 255) {
        p = value | 0xFF000000u;
        return;
    }
    const auto mix = [&](int s, int d) { return Div255Ref(uint32_t(d) * (255 - a) + uint32_t(s) * a); };
    p = qRgb(int(mix(qRed(value), qRed(p))), int(mix(qGreen(value), qGreen(p))), int(mix(qBlue(value), qBlue(p))));
}

// Measures each pixel centre against the line's axis: along is its distance from the extended
// start, across its distance from the axis.
void LineRef(QImage& image, QPointF a, QPointF b, double width, double extend, QRgb value, Edge edge)
{
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const double length = std::sqrt(dx * dx + dy * dy);
    if (!(length > 0.0) || !(width > 0.0))
        return;
    const double ux = dx / length, uy = dy / length, nx = -uy, ny = ux;
    // The start moves back by extend along the axis, and the length L grows by extend at both
    // ends.
    const double ax = a.x() - ux * extend, ay = a.y() - uy * extend;
    const double L = length + 2.0 * extend;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const double px = x + 0.5 - ax, py = y + 0.5 - ay;
            const double along = px * ux + py * uy;
            const double across = px * nx + py * ny;
            // Coverage along the axis. For example along = 0.2 gives 0.7, and it is capped by L,
            // so a line shorter than a pixel covers only its length.
            const double cu = std::min(std::clamp(std::min(along + 0.5, L - along + 0.5), 0.0, 1.0), L);
            // Coverage across. For example width 2 with across = 1.0 gives 1 + 0.5 - 1 = 0.5;
            // width caps it for lines thinner than a pixel.
            const double cw = std::min(std::clamp(width / 2.0 + 0.5 - std::abs(across), 0.0, 1.0), width);
            // The product of the two coverages is the amount blended.
            PutRef(image, x, y, cw * cu, value, edge);
        }
}

void DiscRef(QImage& image, QPointF c, double radius, QRgb value, Edge edge)
{
    // A pixel is fully covered while its centre lies within radius - 0.5 and empty past radius +
    // 0.5, with a linear ramp between. Coverage is capped by the diameter, so tiny discs stay
    // faint.
    const double R = radius + 0.5;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const double dy = y + 0.5 - c.y();
            // Rows whose centre is at least R away in y cannot be covered.
            if (std::abs(dy) >= R)
                continue;
            const double ddx = x + 0.5 - c.x();
            const double d = std::sqrt(ddx * ddx + dy * dy);
            PutRef(image, x, y, std::min(std::clamp(R - d, 0.0, 1.0), 2.0 * radius), value, edge);
        }
}

// A picture with something under the shapes, so blending shows.
QImage Ground(QImage::Format format)
{
    // Fills the image with a varied pattern, so partial coverage blends with something other than
    // white and shows.
    QImage image(96, 80, format);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            if (format == QImage::Format_Grayscale8)
                image.scanLine(y)[x] = uchar((x * 13 + y * 7) % 256);
            else
                image.setPixel(x, y, qRgb((x * 5) % 256, (y * 9) % 256, (x * y) % 256));
        }
    return image;
}

// Regions of the space, each drawn into an image of its own: the whole image,
// and strips and boxes that cut through the shapes.
const QRect kRegions[]
    = { QRect(0, 0, 96, 80), QRect(17, 9, 40, 33), QRect(50, 41, 46, 39), QRect(0, 30, 96, 5), QRect(33, 0, 3, 80) };

// Compares the crop's (x, y) with the whole image's (rect.x + x, rect.y + y) and names the first
// difference in whole-image coordinates.
bool SameInRegion(const QImage& whole, const QImage& part, const QRect& rect, QString& where)
{
    for (int y = 0; y < rect.height(); ++y)
        for (int x = 0; x < rect.width(); ++x)
            if (whole.pixel(rect.x() + x, rect.y() + y) != part.pixel(x, y)) {
                where = QStringLiteral("%1,%2").arg(rect.x() + x).arg(rect.y() + y);
                return false;
            }
    return true;
}

// LineBounds returns several boxes; a pixel counts when any of them holds it.
bool InBoxes(const std::vector<QRect>& boxes, int x, int y)
{
    return std::any_of(boxes.begin(), boxes.end(), [&](const QRect& box) { return box.contains(x, y); });
}

} // namespace

TEST(RasterShapes, LinesAndDiscsGiveThePixelByPixelResultInEveryPartOfTheirSpace)
{
    std::mt19937 random(12345);
    // Points run from -20 to 115, so many shapes lie partly outside the 96x80 ground.
    std::uniform_real_distribution<double> place(-20.0, 115.0);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int n = 0; n < 1500; ++n) {
        const bool grey = n % 2 == 0;
        const QImage::Format format = grey ? QImage::Format_Grayscale8 : QImage::Format_RGB32;
        const Edge edge = n % 3 == 0 ? Edge::Solid : Edge::Smooth;
        const QRgb value = qRgb(int(unit(random) * 255), int(unit(random) * 255), int(unit(random) * 255));
        // Whole and half pixels, steep and flat, thin and wide.
        QPointF a(place(random), place(random));
        QPointF b(place(random), place(random));
        // Every fifth shape has whole-pixel ends on one row, and every tenth is moved half a pixel
        // down at its far end.
        if (n % 5 == 0) {
            a = QPointF(std::round(a.x()), std::round(a.y()));
            b = QPointF(std::round(b.x()), a.y() + (n % 10 == 0 ? 0.5 : 0.0));
        }
        // Every seventh shape is almost vertical, with ends only 0.25 apart in x.
        if (n % 7 == 0)
            b.setX(a.x() + 0.25);
        // Every eleventh line is thinner than a pixel.
        const double width = n % 11 == 0 ? unit(random) : 0.5 + unit(random) * 24.0;
        const double extend = n % 4 == 0 ? 1.0 : 0.0;
        const bool disc = n % 6 == 5;
        const double radius = 0.3 + unit(random) * 15.0;

        QImage whole = Ground(format);
        if (disc)
            DiscRef(whole, a, radius, value, edge);
        else
            LineRef(whole, a, b, width, extend, value, edge);
        // Any pixel the reference changed must lie in the reported bounds.
        const std::vector<QRect> bounds
            = disc ? std::vector<QRect> { DiscBounds(a, radius) } : LineBounds(a, b, width, extend);
        const QImage ground = Ground(format);
        for (int y = 0; y < whole.height(); ++y)
            for (int x = 0; x < whole.width(); ++x)
                if (whole.pixel(x, y) != ground.pixel(x, y)) {
                    ASSERT_TRUE(InBoxes(bounds, x, y))
                        << "shape " << n << " drew outside its bounds at " << x << "," << y;
                }
        for (const QRect& region : kRegions) {
            QImage image = ground.copy(region);
            // Drawing into a crop whose origin is region.topLeft() must give the whole image's
            // pixels there. The touched box, in whole-image coordinates, must lie inside the
            // region or be empty.
            const QRect touched = disc ? FillDisc(image, a, radius, value, edge, region.topLeft())
                                       : FillLine(image, a, b, width, extend, value, edge, region.topLeft());
            QString where;
            ASSERT_TRUE(SameInRegion(whole, image, region, where))
                << "shape " << n << " differs at " << where.toStdString();
            EXPECT_TRUE(region.contains(touched) || touched.isEmpty()) << "shape " << n;
        }
    }
}

namespace {

// Turning measured pixel by pixel over the whole target: the source point of
// each target pixel's centre, sampled bilinearly with 8-bit weights, white
// outside the source.
QImage TurnRef(const QImage& src, double angle, QSize size)
{
    // Target pixels the source cannot reach stay white.
    const bool grey = src.format() == QImage::Format_Grayscale8;
    QImage target(size, src.format());
    target.fill(grey ? 255 : 0xFFFFFFFFu);
    const int sw = src.width(), sh = src.height();
    const double c = std::cos(angle), s = std::sin(angle);
    // The target's centre is its half size truncated, so a width of 29 gives 14.
    const double tcx = int(double(size.width()) / 2.0), tcy = int(double(size.height()) / 2.0);
    const auto texel = [&](int x, int y, int shift) -> uint32_t {
        if (x < 0 || y < 0 || x >= sw || y >= sh)
            return 255;
        return grey ? src.constScanLine(y)[x] : (src.pixel(x, y) >> shift) & 255;
    };
    for (int ty = 0; ty < size.height(); ++ty)
        for (int tx = 0; tx < size.width(); ++tx) {
            const double dx = tx + 0.5 - tcx, dy = ty + 0.5 - tcy;
            // Rotates the centre's offset into source space about the source's centre; the 0.5
            // moves from pixel edges to pixel centres.
            const double fx = c * dx + s * dy + sw / 2.0 - 0.5;
            const double fy = -s * dx + c * dy + sh / 2.0 - 0.5;
            // Points within one pixel outside the source still take a neighbour from inside and
            // blend it with white.
            if (!(fx > -1.0 && fx < sw && fy > -1.0 && fy < sh))
                continue;
            const int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
            // Fractions become weights out of 256. For example fx = 3.25 gives x0 = 3 and wx = 64.
            const uint32_t wx = uint32_t((fx - x0) * 256.0 + 0.5), wy = uint32_t((fy - y0) * 256.0 + 0.5);
            const auto mix = [&](int shift) {
                const uint32_t v = texel(x0, y0, shift) * (256 - wx) * (256 - wy)
                    + texel(x0 + 1, y0, shift) * wx * (256 - wy) + texel(x0, y0 + 1, shift) * (256 - wx) * wy
                    + texel(x0 + 1, y0 + 1, shift) * wx * wy;
                // The four weight products sum to 65536, so adding 32768 and shifting right by 16
                // rounds to the nearest level.
                return (v + 32768) >> 16;
            };
            if (grey)
                target.scanLine(ty)[tx] = uchar(mix(0));
            else
                target.setPixel(tx, ty, qRgb(int(mix(16)), int(mix(8)), int(mix(0))));
        }
    return target;
}

} // namespace

TEST(RasterShapes, TurningGivesThePixelByPixelResult)
{
    std::mt19937 random(777);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int n = 0; n < 120; ++n) {
        const bool grey = n % 2 == 0;
        const int w = 1 + int(unit(random) * 60), h = 1 + int(unit(random) * 20);
        QImage source(w, h, grey ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
        // Flat stretches (a trail's colour, the white and grey of its mask)
        // and steps between them.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Every third source is flat 90; the rest step through bands 16 levels apart.
                const int level = n % 3 == 0 ? 90 : (x * 255 / w) / 16 * 16;
                if (grey)
                    source.scanLine(y)[x] = uchar(level);
                else
                    source.setPixel(x, y, qRgb(level, 200 - level / 2, 40));
            }
        // Every eighth angle is a whole number of quarter turns (0 to 4); the rest fall within
        // about 3.5 radians either side of none.
        const double angle = n % 8 == 0 ? M_PI / 2 * (n % 5) : (unit(random) - 0.5) * 7.0;
        // The target is larger than the source, so white borders and edges appear.
        const QSize size(w + 30, h + 50);
        QImage target(size, source.format());
        TurnImage(source, angle, target);
        ASSERT_EQ(target, TurnRef(source, angle, size)) << "turn " << n;
    }
}

// A part of a turn, anywhere within the whole picture (its edges, one pixel,
// the whole), holds the whole turn's pixels there, for sources of one colour
// and of many.
TEST(RasterShapes, ATurnedPartHoldsThePixelsOfTheWholeTurnThere)
{
    std::mt19937 random(4242);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int n = 0; n < 300; ++n) {
        const bool grey = n % 2 == 0;
        const int w = 1 + int(unit(random) * 90), h = 1 + int(unit(random) * 12);
        QImage source(w, h, grey ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int level = n % 3 == 0 ? 90 : std::max(0, 255 - std::max(0, x - w / 2) * 9);
                if (grey)
                    source.scanLine(y)[x] = uchar(level);
                else
                    source.setPixel(x, y, qRgb(level, 200 - level / 2, 40));
            }
        const double angle = n % 8 == 0 ? M_PI / 2 * (n % 5) : (unit(random) - 0.5) * 7.0;
        // The whole turn is at least one pixel larger than the source in each direction.
        const QSize whole(w + 1 + int(unit(random) * 60), h + 1 + int(unit(random) * 70));
        QImage turned(whole, source.format());
        TurnImage(source, angle, turned);
        const int left = int(unit(random) * whole.width()), top = int(unit(random) * whole.height());
        // Every tenth part is the whole turn; the others start anywhere and hold at least one
        // pixel.
        const QRect part = n % 10 == 0 ? QRect(QPoint(0, 0), whole)
                                       : QRect(left, top, 1 + int(unit(random) * (whole.width() - left)),
                                           1 + int(unit(random) * (whole.height() - top)));
        QImage target(part.size(), source.format());
        // TurnImagePart is given the whole size and the part's top-left, and must reproduce that
        // crop of the whole turn.
        TurnImagePart(source, angle, whole, part.topLeft(), target);
        ASSERT_EQ(target, turned.copy(part))
            << "turn " << n << " part " << part.x() << "," << part.y() << " " << part.width() << "x" << part.height();
    }
}
