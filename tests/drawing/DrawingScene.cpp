/*
 * Builds a fixed scene for drawing tests and compares rendered frames with stored images. The
 * constructor sets the fake preview's target and view size and frame rate, and paints a
 * gradient-and-grid backdrop into the movie's back segment. SetRoute replaces the trip's points
 * with labelled points in a fixed font, and UseArrowIcon gives the trip a small arrow picture.
 * DrawFrame draws the back segment, the map key and the trip, in that order, over a black picture.
 * MatchesGolden either rewrites a reference PNG or counts pixels that differ beyond a tolerance;
 * SameImage wraps ImageDifferences as a gtest assertion.
 */
#include "tests/drawing/DrawingScene.h"

#include "tests/support/ImageDifferences.h"

#include "model/Icon.h"
#include "model/Point.h"
#include "model/VYLabel.h"

#include <QCoreApplication>
#include <QDir>
#include <QPainter>
#include <QPainterPath>
#include <gtest/gtest.h>

namespace vy::test {

DrawingScene::DrawingScene(int width, int height, double fps)
{
    FakePreview& preview = Preview();
    preview.mTargetWidth = width;
    preview.mTargetHeight = height;
    preview.mTargetFPS = fps;
    preview.mViewWidth = width;
    preview.mViewHeight = height;

    // A soft gradient with a grid, so blending over it shows.
    auto backdrop = Picture::Create(width, height);
    QImage& img = backdrop->Image();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Every 40th column and row is a grid line with halved red and green and blue 90.
            // Elsewhere, with a width of 320, red runs from 60 at x=0 to 60+319*120/320=179 at
            // x=319, and blue stays at 170.
            const bool grid = x % 40 == 0 || y % 40 == 0;
            const int r = 60 + x * 120 / width;
            const int g = 110 + y * 100 / height;
            img.setPixel(x, y, grid ? qRgb(r / 2, g / 2, 90) : qRgb(r, g, 170));
        }
    mWorld.mMovie->mBackSegment->mFrameBackdrop = backdrop;
    // The trip draws without an icon until UseArrowIcon is called.
    mTrip.mIcon = nullptr;
    mTrip.mColor = QColor(180, 20, 120); // not the palette's next colour, which depends on earlier tests
}

void DrawingScene::SetRoute(const std::vector<std::pair<int, int>>& points, const QStringList& labels)
{
    // Each pair becomes one point on the world's trip. When there are fewer labels than points,
    // the remaining points keep their default text; extra labels are ignored.
    mTrip.mPoints.clear();
    for (size_t i = 0; i < points.size(); ++i) {
        auto point = Point::Create(mWorld.mTrip, points[i].first, points[i].second);
        VYLabel& label = *point->mLabel;
        // Font, size, offset and colour are fixed here so that rendered labels do not depend on
        // the label defaults.
        label.mFont = QStringLiteral("DejaVu Sans");
        label.SetFontSize(12);
        label.mOffsetX = 6;
        label.mOffsetY = -8;
        label.mFontColor = QColor(255, 255, 210);
        if (int(i) < labels.size())
            label.mText = labels[int(i)];
        mTrip.mPoints.push_back(point);
    }
}

// A 16x16 arrow pointing up, filled with antialiasing and outlined one pixel wide. The painter is
// scoped so that it ends before the image is handed to FromImageWithAlpha.
PicturePtr ArrowPicture()
{
    QImage argb(16, 16, QImage::Format_ARGB32_Premultiplied);
    argb.fill(Qt::transparent);
    {
        QPainter p(&argb);
        p.setRenderHint(QPainter::Antialiasing, true);
        QPainterPath arrow;
        arrow.moveTo(8, 0);
        arrow.lineTo(15, 15);
        arrow.lineTo(8, 11);
        arrow.lineTo(1, 15);
        arrow.closeSubpath();
        p.fillPath(arrow, QColor(250, 140, 20));
        p.setPen(QPen(QColor(60, 20, 0), 1));
        p.drawPath(arrow);
    }
    return Picture::FromImageWithAlpha(argb);
}

void DrawingScene::UseArrowIcon()
{
    mTrip.mIcon = std::make_shared<Icon>(ArrowPicture(), TripSegment::kDefaultJetTrailAngle);
}

// Each layer draws over the ones before it, so this order decides what covers what.
QImage DrawingScene::DrawFrame(int frame)
{
    FakePreview& preview = Preview();
    auto picture = Picture::Create(preview.mTargetWidth, preview.mTargetHeight, Qt::black);
    mWorld.mMovie->mBackSegment->LayerIthFrameOverImage(frame, *picture);
    mWorld.mMovie->mMapKey->LayerIthFrameOverImage(frame, *picture);
    mTrip.LayerIthFrameOverImage(frame, *picture);
    return picture->Image();
}

::testing::AssertionResult MatchesGolden(const QImage& image, const QString& name, int tolerance, int maxOutliers)
{
    const QString path = QStringLiteral(VY_TEST_GOLDEN_DIR "/") + name + QStringLiteral(".png");
    // In update mode the image is written as RGB32 and no comparison is made.
    if (qEnvironmentVariableIntValue("VY_UPDATE_GOLDENS") == 1) {
        QDir().mkpath(QStringLiteral(VY_TEST_GOLDEN_DIR));
        if (!image.convertToFormat(QImage::Format_RGB32).save(path))
            return ::testing::AssertionFailure() << "cannot write " << path.toStdString();
        return ::testing::AssertionSuccess() << "written";
    }
    const QImage reference = QImage(path).convertToFormat(QImage::Format_RGB32);
    const QString actualPath
        = QCoreApplication::applicationDirPath() + QStringLiteral("/") + name + QStringLiteral("-actual.png");
    // A missing or unreadable reference loads as a null image and fails without saving the actual
    // picture.
    if (reference.isNull())
        return ::testing::AssertionFailure() << "no reference " << path.toStdString();
    const QImage actual = image.convertToFormat(QImage::Format_RGB32);
    if (reference.size() != actual.size()) {
        actual.save(actualPath);
        return ::testing::AssertionFailure() << "size differs from " << path.toStdString();
    }
    // A pixel's difference is its largest channel difference. For example, (100,100,100) against
    // (104,101,99) gives 4, which counts as an outlier when the tolerance is 3.
    int outliers = 0, worst = 0;
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x) {
            const QRgb a = actual.pixel(x, y), r = reference.pixel(x, y);
            const int d = std::max(
                { std::abs(qRed(a) - qRed(r)), std::abs(qGreen(a) - qGreen(r)), std::abs(qBlue(a) - qBlue(r)) });
            worst = std::max(worst, d);
            if (d > tolerance)
                ++outliers;
        }
    // The test fails only when the outliers exceed maxOutliers; the actual picture is then saved
    // next to the test executable for inspection.
    if (outliers > maxOutliers) {
        actual.save(actualPath);
        return ::testing::AssertionFailure()
            << outliers << " pixels differ by more than " << tolerance << " (worst " << worst << ") from "
            << path.toStdString() << "; actual picture: " << actualPath.toStdString();
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult SameImage(const QImage& actual, const QImage& expected)
{
    const std::string differences = ImageDifferences(actual, expected);
    // An empty report from ImageDifferences means the images matched.
    if (differences.empty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differences;
}

} // namespace vy::test
