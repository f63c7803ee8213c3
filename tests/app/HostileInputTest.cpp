#include "app/App.h"
#include "app/MainMenuBar.h"
#include "app/MainWindowProjectWindow.h"
#include "app/MessageDialogs.h"
#include "app/ProjectFiles.h"
#include "model/Point.h"
#include "model/TripSegment.h"
#include "model/VYLabel.h"
#include "movie/FxMovie.h"
#include "movie/VideoFormatRegistry.h"
#include "movie/widgets/PlayStopButton.h"
#include "persistence/Prefs.h"
#include "tests/app/RealWindowsFixture.h"
#include "tests/support/ManyCustomFormats.h"
#include "tests/support/TestFiles.h"
#include "window/MainWindow.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QTemporaryDir>
#include <sys/stat.h>

using namespace vy;

namespace {

// Projects that are broken on purpose, opened the way File > Open opens them
// into real project windows.
class HostileInput : public test::RealWindowsFixture
{
protected:
    static std::shared_ptr<FxMovie> Movie(MainWindow* window)
    {
        return std::dynamic_pointer_cast<FxMovie>(window->GetMovieDocument());
    }
    // A copy of a fixture package of tests/errors.
    QString CopyFixture(const QString& name)
    {
        const QString package = mDir.filePath(name);
        EXPECT_EQ(test::CopyFolder(QStringLiteral(VY_TEST_ERRORS_DIR "/") + name, package), QString());
        return package;
    }
    // An empty package whose data file is made by the test.
    QString Package(const QString& name)
    {
        const QString package = mDir.filePath(name);
        EXPECT_TRUE(QDir().mkpath(package));
        return package;
    }
};

TEST_F(HostileInput, PointsAndOffsetsAtTheIntegerLimitsAreClampedAndThePreviewAndPlayDraw)
{
    MainWindow* window = Real(mApp->HandleNew(true));
    const QString package = CopyFixture("int_limits.vyop");
    mApp->HandleOpen(package);
    // The preview says once that it shows only the trails on the map itself.
    const QStringList farPoints = { "Some route points lie too far outside the map for their trails to be shown in "
                                    "the preview. Only the trails on the map itself are shown." };
    EXPECT_EQ(mMessages, farPoints);
    ASSERT_EQ(window->GetProjectFolder(), QDir::cleanPath(package));

    const auto trips = Movie(window)->GetAllTripSegments(0, false);
    ASSERT_EQ(trips.size(), 2u);
    const auto& route = trips[0]->mPoints;
    ASSERT_EQ(route.size(), 3u);
    EXPECT_EQ(route[1]->x, Point::kMaxCoordinate);
    EXPECT_EQ(route[2]->x, -Point::kMaxCoordinate);
    EXPECT_EQ(route[2]->y, -Point::kMaxCoordinate);
    EXPECT_EQ(route[0]->mLabel->mOffsetX, VYLabel::kMaxOffset);
    EXPECT_EQ(route[1]->mLabel->mOffsetX, -VYLabel::kMaxOffset);
    EXPECT_EQ(trips[0]->mLegWidth, TripSegment::kMaxLegWidth);
    EXPECT_EQ(trips[1]->mFadeLength, TripSegment::kMaxFadeLength);
    EXPECT_EQ(trips[1]->mPoints[1]->y, Point::kMaxCoordinate);
    EXPECT_FALSE(window->GetDirtyFlag());

    // The first preview frame, then the whole movie through the Play button.
    EXPECT_FALSE(window->MovieView()->grab().isNull());
    window->PlayMovieButton()->click();
    EXPECT_FALSE(Movie(window)->IsRendering());
    EXPECT_EQ(mMessages, farPoints);
}

TEST_F(HostileInput, AProjectWhoseDrawingExceedsTheMemoryBudgetIsRefusedAndTheWindowStartsAfresh)
{
    ProjectWindow* window = mApp->HandleNew(true);
    const QString package = CopyFixture("huge_trail.vyop");
    mApp->HandleOpen(package);
    ASSERT_EQ(mMessages.size(), 1);
    EXPECT_TRUE(mMessages.first().startsWith("This project cannot be opened: drawing its frames would take about "))
        << mMessages.first().toStdString();
    EXPECT_TRUE(window->GetProjectFolder().isEmpty());
    EXPECT_FALSE(window->GetDirtyFlag());
    EXPECT_EQ(mApp->MainWindows().size(), 1);
    // The default trip, not the refused one, is what the window holds.
    const auto trips = Movie(Real(window))->GetAllTripSegments(0, false);
    ASSERT_EQ(trips.size(), 1u);
    EXPECT_EQ(trips[0]->mPoints.size(), 2u);
    EXPECT_LT(Movie(Real(window))->DrawingBytesPerFrame(), FxMovie::kDrawingBudgetBytes);

    // A window made for the refused project is closed again.
    mMessages.clear();
    Real(window)->SetDirtyFlag(true);
    mApp->HandleOpen(package + "/xml_data.vyo");
    EXPECT_EQ(mMessages.size(), 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(mApp->MainWindows().size(), 1);
}

TEST_F(HostileInput, ADataFileThatLinksOutOfItsPackageIsNotRead)
{
    ProjectWindow* window = mApp->HandleNew(true);
    const QString elsewhere = mDir.filePath("elsewhere.vyo");
    ASSERT_TRUE(QFile::copy(QStringLiteral(VY_TEST_DATA_DIR "/two_trips.vyop/xml_data.vyo"), elsewhere));
    const QString package = Package("Linked.vyop");
    ASSERT_TRUE(QFile::link(elsewhere, package + "/xml_data.vyo"));

    mApp->HandleOpen(package);
    EXPECT_EQ(mMessages,
        QStringList({ "Couldn't open the project: its data file xml_data.vyo is a link to a file "
                      "outside the project package." }));
    EXPECT_TRUE(window->GetProjectFolder().isEmpty());

    // A link to a file inside the package is the package's own.
    mMessages.clear();
    const QString inside = Package("Inside.vyop");
    ASSERT_TRUE(QFile::copy(elsewhere, inside + "/real.vyo"));
    ASSERT_TRUE(QFile::link("real.vyo", inside + "/xml_data.vyo"));
    mApp->HandleOpen(inside);
    EXPECT_TRUE(mMessages.isEmpty()) << mMessages.join('\n').toStdString();
    EXPECT_EQ(window->GetProjectFolder(), QDir::cleanPath(inside));
}

TEST_F(HostileInput, OnlyPlainDataFilesOfABoundedSizeAreRead)
{
    ProjectWindow* window = mApp->HandleNew(true);
    // A pipe nobody writes to would block the open for ever.
    const QString fifo = Package("Pipe.vyop");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo + "/xml_data.vyo").constData(), 0600), 0);
    mApp->HandleOpen(fifo);
    // An endless device, through a link.
    ASSERT_TRUE(QFile::link("/dev/zero", mDir.filePath("zero.vyo")));
    mApp->HandleOpen(mDir.filePath("zero.vyo"));
    // A file far larger than any project (sparse: it takes no room on disk).
    const QString large = Package("Large.vyop");
    {
        QFile file(large + "/xml_data.vyo");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(ProjectFiles::kMaxDataFileBytes + 1));
    }
    mApp->HandleOpen(large);

    const QString notPlain = "Couldn't open the project: \"xml_data.vyo\" is not a plain file (it is a folder, a "
                             "device or a pipe), so it is not read.";
    EXPECT_EQ(mMessages,
        QStringList({ notPlain, notPlain,
            "Couldn't open the project: \"xml_data.vyo\" is larger than 64 MB, far more than any project needs, so "
            "it is not read." }));
    EXPECT_TRUE(window->GetProjectFolder().isEmpty());
    EXPECT_EQ(mApp->MainWindows().size(), 1);
}

TEST_F(HostileInput, PreferencesCannotShadowABuiltInFormatOrNameAFormatThatIsNotThere)
{
    // A custom "NTSC" of 16 x 16 at 1 frame per second, a usable "Postcard",
    // and "VideoFormat" naming "Huge", whose size is refused.
    const QString folder = Prefs::GetPrefsFolder(true);
    ASSERT_FALSE(folder.isEmpty());
    ASSERT_TRUE(
        QFile::copy(QStringLiteral(VY_TEST_ERRORS_DIR "/prefs_shadowing/preferences"), folder + "/preferences"));
    Prefs::Reset();
    mApp->LoadPreferences();
    EXPECT_EQ(mApp->Formats().CustomCount(), 1);
    EXPECT_TRUE(mApp->Formats().VideoFormatNameExists("Postcard", false));

    MainWindow* window = Real(mApp->HandleNew(true));
    EXPECT_EQ(window->GetVideoFormatName(), QStringLiteral("NTSC"));
    EXPECT_EQ(window->MovieView()->mTargetWidth, 720);
    EXPECT_EQ(window->MovieView()->mTargetHeight, 480);
    EXPECT_DOUBLE_EQ(window->MovieView()->mTargetFPS, 29.97);
    EXPECT_TRUE(mMessages.isEmpty()) << mMessages.join('\n').toStdString();
}

// Start-up with thousands of custom formats stays quick (measured in
// bench/ScaleBench); here every one of them is read and listed.
TEST_F(HostileInput, ThousandsOfCustomFormatsAreAllListedAtStartUp)
{
    Prefs::Set("CustomFormats", false, Dictionary::FromDictionary(test::ManyCustomFormats(6000)));
    Prefs::Set("VideoFormat", false, QStringLiteral("Format 5999"));
    ASSERT_TRUE(Prefs::SavePreferences());
    Prefs::Reset();

    // Written by the program itself, the file is larger than any limit on reading may be.
    EXPECT_GT(QFileInfo(Prefs::GetPrefsFile(false)).size(), 4 * 1024 * 1024);
    mApp->LoadPreferences();
    MainWindow* window = Real(mApp->HandleNew(true));
    EXPECT_EQ(window->GetVideoFormatName(), QStringLiteral("Format 5999"));
    EXPECT_EQ(window->MovieView()->mTargetWidth, 419);
    EXPECT_EQ(mApp->MenuBar().FormatEditCustomFormat()->actions().size(), 6000);
    EXPECT_EQ(mApp->MenuBar().FormatRemoveCustomFormat()->actions().size(), 6000);
}

TEST_F(HostileInput, APreferencesFileThatIsAPipeDoesNotHoldUpTheStart)
{
    const QString folder = Prefs::GetPrefsFolder(true);
    ASSERT_EQ(mkfifo(QFile::encodeName(folder + "/preferences").constData(), 0600), 0);
    Prefs::Reset();
    mApp->LoadPreferences();
    MainWindow* window = Real(mApp->HandleNew(true));
    EXPECT_EQ(window->GetVideoFormatName(), QStringLiteral("NTSC"));
}

} // namespace
