#include "app/App.h"
#include "app/MainMenuBar.h"
#include "app/MainWindowProjectWindow.h"
#include "app/MessageDialogs.h"
#include "controls/ActionCancelButtons.h"
#include "controls/TriStateBevel.h"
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
