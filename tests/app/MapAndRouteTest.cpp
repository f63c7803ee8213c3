#include "app/App.h"
#include "app/MainMenuBar.h"
#include "app/MainWindowProjectWindow.h"
#include "app/MessageDialogs.h"
#include "controls/ActionCancelButtons.h"
#include "controls/TriStateBevel.h"
#include "model/FrameComposer.h"
#include "model/Point.h"
#include "model/TripSegment.h"
#include "movie/FxMovie.h"
#include "movie/VideoFormat.h"
#include "movie/VideoFormatRegistry.h"
#include "movie/widgets/MovieControl.h"
#include "movie/widgets/OptionsWindow.h"
#include "persistence/Prefs.h"
#include "tests/app/RealWindowsFixture.h"
#include "tests/support/DialogAnswer.h"
#include "tests/support/ImageDifferences.h"
#include "tests/support/WindowDialogAnswers.h"
#include "timeline/VoyentEffect.h"
#include "window/MainWindow.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>

using namespace vy;

namespace {
// Project windows of the application, as the user drives them: the Format
// menu, the Change Map button.
class MapAndRoute : public test::RealWindowsFixture
{
protected:
    void SetUp() override
    {
        RealWindowsFixture::SetUp();
        mWindow = Real(mApp->HandleNew(true));
    }

    // The Format menu's entry of a custom format.
    void CustomFormatEntry(const QString& name)
    {
        for (QAction* item : mApp->MenuBar().FormatMenu()->actions())
            if (item->text() == name) {
                item->trigger();
                return;
            }
        ADD_FAILURE() << "no Format menu entry " << qPrintable(name);
    }
    // A picture file of that size with no black in it.
    QString PictureFile(int width, int height)
    {
        QImage image(width, height, QImage::Format_RGB32);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.setPixel(x, y, qRgb(60 + x * 190 / width, 60 + y * 190 / height, 120));
        const QString path = mDir.filePath(QStringLiteral("map_%1x%2.png").arg(width).arg(height));
        EXPECT_TRUE(image.save(path));
        return path;
    }
    const QImage& Backdrop() const { return mWindow->MovieView()->GetBackdropImage()->Image(); }

    MainWindow* mWindow = nullptr;
};

bool Black(QRgb pixel)
{
    return (pixel & 0xFFFFFF) == 0;
}

// A pixel of a red trail, also through JPEG's losses; the maps of
// PictureFile have none.
bool Red(QRgb pixel)
{
    return qRed(pixel) > 190 && qGreen(pixel) < 60 && qBlue(pixel) < 60;
}

// Whether any pixel of the rows from the top down to `rows` is red.
bool RedAtTheTop(const QImage& picture, int rows)
{
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (Red(picture.pixel(x, y)))
                return true;
    return false;
}
} // namespace

TEST_F(MapAndRoute, ChangeMapZoomFillsTheFrameAndLetterBoxShowsTheWholePicture)
{
    // A 3000 x 2000 map in 1080p: zoom scales by 0.64 (1920 x 1280, 100 cut
    // off above and below), letter box by 0.54 (1620 x 1080, bands of 150).
    mApp->MenuBar().Dispatch(QStringLiteral("Format1080p"), mWindow);
    ASSERT_EQ(Backdrop().size(), QSize(1920, 1080));
    const QString path = PictureFile(3000, 2000);
    test::AnswerFileDialog(path, mWindow);
    test::AnswerFitImage(false, mWindow);
    mWindow->LoadBackdropButton()->click();
    for (const QPoint corner : { QPoint(0, 0), QPoint(1919, 0), QPoint(0, 1079), QPoint(1919, 1079) })
        EXPECT_FALSE(Black(Backdrop().pixel(corner))) << "zoom fills the frame";

    test::AnswerFileDialog(path, mWindow);
    test::AnswerFitImage(true, mWindow);
    mWindow->LoadBackdropButton()->click();
    EXPECT_TRUE(Black(Backdrop().pixel(149, 540)));
    EXPECT_TRUE(Black(Backdrop().pixel(1770, 540)));
    EXPECT_FALSE(Black(Backdrop().pixel(150, 0))) << "letter box shows the top edge";
    EXPECT_FALSE(Black(Backdrop().pixel(1769, 1079))) << "and the bottom edge";
    EXPECT_TRUE(mWindow->GetDirtyFlag());
}

TEST_F(MapAndRoute, AFlightToFloridaStillEndsInFloridaAfterTheFormatMenu)
{
    // Denver to Orlando on the built-in map of NTSC.
    const std::shared_ptr<TripSegment> trip = mWindow->Movie()->GetCurrentTripSegment();
    ASSERT_TRUE(trip);
    trip->mPoints[0]->x = 260; // 105 W, 39.7 N
    trip->mPoints[0]->y = 190;
    trip->mPoints[1]->x = 483; // 81.4 W, 28.5 N
    trip->mPoints[1]->y = 301;
    const auto water = [](QRgb pixel) { return qBlue(pixel) > qRed(pixel) + 30; };
    ASSERT_FALSE(water(Backdrop().pixel(483, 301)));

    mApp->Formats().AddOrAlterCustomVideoFormat(VideoFormat::Create(QStringLiteral("Square"), 800, 800, 30));
    mApp->UpdateFormatMenuItems();
    mApp->MenuBar().Dispatch(QStringLiteral("Format1080p"), mWindow);
    EXPECT_EQ(Backdrop().size(), QSize(1920, 1080));
    EXPECT_FALSE(water(Backdrop().pixel(trip->mPoints[1]->x, trip->mPoints[1]->y))) << "1080p";
    CustomFormatEntry(QStringLiteral("Square"));
    EXPECT_EQ(Backdrop().size(), QSize(800, 800));
    EXPECT_FALSE(water(Backdrop().pixel(trip->mPoints[1]->x, trip->mPoints[1]->y))) << "Square";
    mApp->MenuBar().Dispatch(QStringLiteral("FormatPAL"), mWindow);
    EXPECT_EQ(Backdrop().size(), QSize(720, 576));
    EXPECT_FALSE(water(Backdrop().pixel(trip->mPoints[1]->x, trip->mPoints[1]->y))) << "PAL";
    // In PAL (the NTSC map at 1.2 times, 72 cut off each side) the pixels'
    // centres go to (483.5 x 1.2 - 72, 301.5 x 1.2) and (260.5 x 1.2 - 72, 190.5 x 1.2).
    EXPECT_NEAR(trip->mPoints[1]->x, 508, 1);
    EXPECT_NEAR(trip->mPoints[1]->y, 361, 1);
    EXPECT_NEAR(trip->mPoints[0]->x, 240, 1);
    EXPECT_NEAR(trip->mPoints[0]->y, 228, 1);
    EXPECT_TRUE(mMessages.isEmpty()) << qPrintable(mMessages.join('\n'));
}

TEST_F(MapAndRoute, ReversePathRenamesTheTripButtonsAfterTheCurrentPointsNewPlace)
{
    const std::shared_ptr<TripSegment> trip = mWindow->Movie()->GetCurrentTripSegment();
    ASSERT_TRUE(trip);
    trip->CreatePoints(4, mWindow->MovieView());
    mWindow->MovieView()->Points().SetCurrentPoint(trip->mPoints[1]);
    VoyentEffect* panel = mWindow->Voyent();
    ASSERT_EQ(panel->InsertPointButton()->text(), "Insert After Point 2");
    ASSERT_EQ(panel->RemovePointButton()->text(), "Remove Point 2");

    panel->ReversePointsButton()->click();
    EXPECT_EQ(mWindow->MovieView()->GetCurrentPoint(), trip->mPoints[2]);
    EXPECT_EQ(panel->InsertPointButton()->text(), "Insert After Point 3");
    EXPECT_EQ(panel->RemovePointButton()->text(), "Remove Point 3");
    EXPECT_TRUE(mWindow->GetDirtyFlag());
}

// PAL, a map of one's own zoomed to the centre, a route down near the bottom,
// then a wider format: the route keeps its places on the map, its last point
// below the frame. On a map that does not wrap the leg below the bottom edge
// is not drawn at the top edge, neither in the preview nor in the exported
// frames; ticking "Trail Wraps" vertically in Options folds it there.
TEST_F(MapAndRoute, ARouteBelowTheFrameOfAMapThatDoesNotWrapIsNotDrawnAtTheTop)
{
    mApp->MenuBar().Dispatch(QStringLiteral("FormatPAL"), mWindow);
    test::AnswerFileDialog(PictureFile(1000, 800), mWindow);
    test::AnswerFitImage(false, mWindow);
    mWindow->LoadBackdropButton()->click();
    const std::shared_ptr<TripSegment> trip = mWindow->Movie()->GetCurrentTripSegment();
    ASSERT_TRUE(trip);
    ASSERT_EQ(trip->mPoints.size(), 2u);
    trip->mPoints[0]->x = 360;
    trip->mPoints[0]->y = 300;
    trip->mPoints[1]->x = 360;
    trip->mPoints[1]->y = 570;
    trip->mColor = QColor(Qt::red);
    trip->mOpacity = 100;
    trip->mFadeLength = -1;
    trip->mLegWidth = 10;

    mApp->Formats().AddOrAlterCustomVideoFormat(VideoFormat::Create(QStringLiteral("Wide"), 640, 360, 25));
    mApp->UpdateFormatMenuItems();
    CustomFormatEntry(QStringLiteral("Wide"));
    ASSERT_EQ(Backdrop().size(), QSize(640, 360));
    // The map at 640 / 720 with 76 rows cut off above and below: the leg runs
    // from y 190 to 430, 70 rows below the frame.
    EXPECT_NEAR(trip->mPoints[1]->y, 430, 2);
    EXPECT_NEAR(trip->mPoints[0]->y, 190, 2);
    const int below = trip->mPoints[1]->y;
    EXPECT_FALSE(mWindow->MovieView()->mBackdropWrapsY);

    MovieControl* preview = mWindow->MovieView();
    const auto previewTop = [&] {
        preview->Update(false);
        const QImage& view = preview->BackBuffer();
        const double scale = double(view.width()) / 640.0;
        EXPECT_TRUE(Red(view.pixel(int(320 * scale), int(300 * scale)))) << "the leg on the frame is drawn";
        return RedAtTheTop(view, int(60 * scale));
    };
    EXPECT_FALSE(previewTop()) << "the preview draws the leg below the frame at its top";

    const QString frames = mDir.filePath(QStringLiteral("Frames"));
    test::AnswerOutFormat(2, mWindow);
    test::AnswerFileDialog(frames, mWindow);
    mWindow->GenerateMovieButton()->click();
    const QStringList pictures = QDir(frames).entryList({ QStringLiteral("*.jpg") }, QDir::Files, QDir::Name);
    ASSERT_GT(pictures.size(), 10);
    // The last frame holds the whole route.
    const QImage last(QDir(frames).filePath(pictures.last()));
    ASSERT_EQ(last.size(), QSize(640, 360));
    EXPECT_TRUE(Red(last.pixel(320, 300))) << "the leg on the frame is drawn";
    EXPECT_FALSE(RedAtTheTop(last, 60)) << "the exported frame draws the leg below the frame at its top";

    // Where the map wraps, the leg goes on at the top edge.
    test::AnswerNextDialog([](QDialog* dialog) {
        auto* options = qobject_cast<OptionsWindow*>(dialog);
        ASSERT_TRUE(options);
        options->WrapYBox()->click();
        options->OKCancelButtons()->ActionButton()->click();
    });
    mApp->MenuBar().Dispatch(QStringLiteral("EditLeadInOut"), mWindow);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(preview->mBackdropWrapsY);
    EXPECT_TRUE(previewTop());
    EXPECT_EQ(trip->mPoints[1]->y, below) << "the point keeps its place";
}

namespace {
// The preview's overlay in screens (tiles of the view's size), with the place
// of the view's own screen in it, and whether the preview said that some
// route points lie too far off for their trails to be shown.
struct FarOverlay
{
    bool message;
    int columns, rows, originColumn, originRow;
};
const FarOverlay kFrameOnly { false, 1, 1, 0, 0 };
const FarOverlay kTooFar { true, 1, 1, 0, 0 };

void ExpectOverlay(const MovieControl& preview, const FarOverlay& expected)
{
    const int w = preview.width();
    const int h = preview.height();
    EXPECT_EQ(preview.ForegroundGeometry(),
        (OverlayGeometry {
            w * expected.columns, h * expected.rows, w * expected.originColumn, h * expected.originRow }));
}

// The trails of the trip's legs alone over a plain view, drawn over an
// overlay of that geometry: what the preview composes under its points.
QImage PreviewTrails(TripSegment& trip, MovieControl& preview, const OverlayGeometry& overlay, bool drag)
{
    QImage view(preview.size(), QImage::Format_RGB32);
    view.fill(Qt::darkGreen);
    FrameOps ops;
    for (int leg = 0; leg + 1 < int(trip.mPoints.size()); ++leg)
        if (FrameOpPtr op = trip.PreviewLegOp(leg, drag, QPoint(overlay.originX, overlay.originY),
                QSize(overlay.width, overlay.height), preview.size(), &preview))
            ops.push_back(std::move(op));
    FrameComposer::DrawAll(view, ops);
    return view;
}
} // namespace

// A route point far off the map, with each setting of the wrap boxes: only
// along an axis on which the map wraps does the point widen the preview's
// overlay, or make the preview say that it shows only the trails on the map
// itself. Along one that does not, nothing beyond the frame is drawn, and the
// point takes the overlay nowhere.
TEST_F(MapAndRoute, APointFarOffTheMapCountsInThePreviewOnlyAlongTheAxesThatWrap)
{
    struct Case
    {
        const char* name;
        QPoint at;
        FarOverlay byWraps[4]; // wrapping on neither axis, across, down, both
    };
    // The frame is 720 x 480: x -300000 is on screen -417, y -300000 on -626.
    const FarOverlay left { false, 418, 1, 417, 0 };
    const FarOverlay above { false, 1, 627, 0, 626 };
    const Case cases[] = {
        { "left", { -300000, 240 }, { kFrameOnly, left, kFrameOnly, left } },
        { "right", { 300000, 240 }, { kFrameOnly, { false, 417, 1, 0, 0 }, kFrameOnly, { false, 417, 1, 0, 0 } } },
        { "above", { 360, -300000 }, { kFrameOnly, kFrameOnly, above, above } },
        { "below", { 360, 300000 }, { kFrameOnly, kFrameOnly, { false, 1, 626, 0, 0 }, { false, 1, 626, 0, 0 } } },
        { "left and above", { -300000, -300000 }, { kFrameOnly, left, above, kTooFar } },
        { "far left", { -3000000, 240 }, { kFrameOnly, kTooFar, kFrameOnly, kTooFar } },
        { "far right", { 3000000, 240 }, { kFrameOnly, kTooFar, kFrameOnly, kTooFar } },
        { "far above", { 360, -3000000 }, { kFrameOnly, kFrameOnly, kTooFar, kTooFar } },
        { "far below", { 360, 3000000 }, { kFrameOnly, kFrameOnly, kTooFar, kTooFar } },
        { "far left and above", { -3000000, -3000000 }, { kFrameOnly, kTooFar, kTooFar, kTooFar } },
    };
    MovieControl* preview = mWindow->MovieView();
    ASSERT_EQ(QSize(preview->mTargetWidth, preview->mTargetHeight), QSize(720, 480));
    const std::shared_ptr<TripSegment> trip = mWindow->Movie()->GetCurrentTripSegment();
    ASSERT_TRUE(trip);
    ASSERT_EQ(trip->mPoints.size(), 2u);
    // Out to the far point and back onto the frame: a fading trail shows
    // only its last stretch, which the leg back lays on the frame.
    trip->mPoints[0]->x = 360;
    trip->mPoints[0]->y = 240;
    trip->mPoints.push_back(Point::Create(trip, 200, 300));
    Point& far = *trip->mPoints[1];
    trip->mColor = QColor(Qt::red);
    trip->mOpacity = 100;
    QImage plain(preview->size(), QImage::Format_RGB32);
    plain.fill(Qt::darkGreen);

    for (const Case& c : cases)
        for (const int wraps : { 0, 1, 2, 3 })
            for (const int fade : { -1, 300 }) {
                SCOPED_TRACE(testing::Message() << c.name << ", wraps " << wraps << ", fade " << fade);
                const FarOverlay& expected = c.byWraps[wraps];
                // A route on the frame first, so a span reported before is reported again.
                far.x = 400;
                far.y = 240;
                preview->Update(false);
                mMessages.clear();

                trip->mFadeLength = fade;
                preview->mBackdropWrapsX = wraps & 1;
                preview->mBackdropWrapsY = wraps & 2;
                far.x = c.at.x();
                far.y = c.at.y();
                preview->Update(false);
                EXPECT_EQ(mMessages.size(), expected.message ? 1 : 0);
                ExpectOverlay(*preview, expected);
                preview->Update(true); // a drag reports nothing again
                EXPECT_EQ(mMessages.size(), expected.message ? 1 : 0);
                ExpectOverlay(*preview, expected);

                // Where the overlay of every screen the route touches fits, the
                // trails are those drawn over it: the route's screens beyond
                // an edge that does not wrap change no pixel of the view.
                TileSpan every;
                for (const std::shared_ptr<Point>& point : trip->mPoints) {
                    int column = 0, row = 0;
                    preview->GetScreenNumForPoint(column, row, point->x, point->y);
                    every.Include(column, row);
                }
                const std::optional<OverlayGeometry> whole = OverlayGeometryForSpan(
                    every, preview->width(), preview->height(), QSize(preview->mTargetWidth, preview->mTargetHeight));
                if (!whole)
                    continue;
                for (const bool drag : { false, true }) {
                    const QImage shown = PreviewTrails(*trip, *preview, preview->ForegroundGeometry(), drag);
                    EXPECT_NE(shown, plain) << "the trails on the frame are drawn";
                    EXPECT_EQ(test::ImageDifferences(shown, PreviewTrails(*trip, *preview, *whole, drag)), "")
                        << (drag ? "drag" : "full view");
                }
            }
}

// The wrap boxes of the Options dialog count at once: ticking one makes the
// preview count a point far off along its axis, and report it when it lies
// too far; unticking it again shows the frame's own trails, unreported.
TEST_F(MapAndRoute, TheWrapBoxesOfTheOptionsDialogCountAtOnceInThePreview)
{
    struct Step
    {
        QPoint at;
        bool wrapsX, wrapsY;
        FarOverlay expected;
    };
    const Step steps[] = {
        { { -3000000, 240 }, false, false, kFrameOnly },
        { { -3000000, 240 }, true, false, kTooFar }, // "Trail Wraps Horizontally" ticked
        { { -3000000, 240 }, false, false, kFrameOnly },
        { { -3000000, 240 }, false, true, kFrameOnly }, // not along the axis that wraps
        { { 360, 3000000 }, false, true, kTooFar },
        { { -300000, -300000 }, false, false, kFrameOnly },
        { { -300000, -300000 }, true, false, { false, 418, 1, 417, 0 } },
        { { -300000, -300000 }, true, true, kTooFar },
        { { -300000, -300000 }, false, true, { false, 1, 627, 0, 626 } },
        { { -300000, -300000 }, false, false, kFrameOnly },
    };
    MovieControl* preview = mWindow->MovieView();
    const std::shared_ptr<TripSegment> trip = mWindow->Movie()->GetCurrentTripSegment();
    ASSERT_TRUE(trip);
    ASSERT_EQ(trip->mPoints.size(), 2u);
    trip->mPoints[0]->x = 360;
    trip->mPoints[0]->y = 240;
    for (const Step& step : steps) {
        SCOPED_TRACE(
            testing::Message() << step.at.x() << "," << step.at.y() << ", wraps " << step.wrapsX << step.wrapsY);
        trip->mPoints[1]->x = step.at.x();
        trip->mPoints[1]->y = step.at.y();
        mMessages.clear();
        test::AnswerNextDialog([&](QDialog* dialog) {
            auto* options = qobject_cast<OptionsWindow*>(dialog);
            ASSERT_TRUE(options);
            EXPECT_EQ(options->WrapXBox()->text(), QStringLiteral("Trail Wraps Horizontally"));
            EXPECT_EQ(options->WrapYBox()->text(), QStringLiteral("Trail Wraps Vertically"));
            if (options->WrapXBox()->isChecked() != step.wrapsX)
                options->WrapXBox()->click();
            if (options->WrapYBox()->isChecked() != step.wrapsY)
                options->WrapYBox()->click();
            options->OKCancelButtons()->ActionButton()->click();
        });
        mApp->MenuBar().Dispatch(QStringLiteral("EditLeadInOut"), mWindow);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(preview->mBackdropWrapsX, step.wrapsX);
        ASSERT_EQ(preview->mBackdropWrapsY, step.wrapsY);
        const QStringList reported = step.expected.message
            ? QStringList { QStringLiteral("Some route points lie too far outside the map for their trails to be "
                                           "shown in the preview. Only the trails on the map itself are shown.") }
            : QStringList();
        EXPECT_EQ(mMessages, reported);
        ExpectOverlay(*preview, step.expected);
    }
}
