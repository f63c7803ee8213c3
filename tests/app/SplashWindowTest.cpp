/*
 * Tests the splash window: its start-up page, its timer, the build status shown on a click on the
 * version, its use as the About window, and its place at application start. SplashWindow::Instance
 * hands out one window until that window is deleted. SplashCloser closes any open splash at the
 * end of each test and flushes pending deferred deletions, so the next test gets a fresh window.
 * The start-up test drives the application's open event and checks that no project window exists
 * while the splash is up.
 */
#include "app/SplashWindow.h"
#include "tests/app/AppFixture.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLabel>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

using namespace vy;
using namespace vy::test;

namespace {
// Closes whatever splash is open when a test ends.
struct SplashCloser
{
    ~SplashCloser()
    {
        if (SplashWindow* splash = SplashWindow::Instance())
            splash->close();
        // Runs deferred deletions now, since no event loop runs between tests to delete the closed
        // splash.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};
} // namespace

TEST(SplashWindow, StartsOnItsDescriptionPageAndClosesItselfAtStartUp)
{
    SplashCloser closer;
    SplashWindow* splash = SplashWindow::Instance();
    // A second call returns the same window rather than a new one.
    EXPECT_EQ(SplashWindow::Instance(), splash);
    EXPECT_FALSE(splash->isVisible());
    EXPECT_EQ(splash->size(), QSize(600, 400));
    EXPECT_EQ(splash->minimumSize(), splash->maximumSize());
    EXPECT_EQ(splash->SplashPanel()->currentIndex(), 0);
    EXPECT_EQ(splash->Labels(0)->text(),
        QString::fromUtf8("Add zest to your vacation videos by using \"Voyent Effect\".  \n\nYou can create a video "
                          "travel log of all the places you visit and then turn it into a movie that iMovie\u2122 "
                          "and other movie editors will recognize."));
    EXPECT_EQ(splash->VersionText()->text(), QStringLiteral("2.9.1"));
    EXPECT_TRUE(splash->AutoHideTimer()->isActive());
    EXPECT_EQ(splash->AutoHideTimer()->interval(), 1200);

    QPointer<SplashWindow> watched = splash;
    QElapsedTimer clock;
    clock.start();
    // ShowModal returns only when the 1200 ms timer hides the splash; 1100 leaves room for timer
    // slack.
    splash->ShowModal();
    EXPECT_GE(clock.elapsed(), 1100);
    // The splash deletes itself later, so the pointer goes null only after deferred deletions run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull());
}

TEST(SplashWindow, AClickOnTheVersionShowsTheBuildStatus)
{
    SplashCloser closer;
    SplashWindow* splash = SplashWindow::Instance();
    EXPECT_TRUE(splash->BuildStatusText()->text().isEmpty());
    // The first click fills in two lines of status, the second reading "Threads: Off".
    QTest::mouseClick(splash->VersionClickArea(), Qt::LeftButton);
    const QString status = splash->BuildStatusText()->text();
    const QStringList lines = status.split('\n');
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines.at(1), QStringLiteral("Threads: Off"));
    // A second click leaves the same text, neither clearing nor repeating it.
    QTest::mouseClick(splash->VersionClickArea(), Qt::LeftButton);
    EXPECT_EQ(splash->BuildStatusText()->text(), status);
}

using AboutWindow = AppFixture;

TEST_F(AboutWindow, AboutShowsTheCreditsPageOnceAndStaysOpen)
{
    SplashCloser closer;
    // With the product marked as running, About shows the credits page (index 1), stays visible
    // and runs no auto-hide timer.
    mApp->mProductUpAndRunning = true;
    mApp->onAboutVoyentEffect();
    SplashWindow* about = SplashWindow::Instance();
    EXPECT_TRUE(about->isVisible());
    EXPECT_EQ(about->SplashPanel()->currentIndex(), 1);
    EXPECT_FALSE(about->AutoHideTimer()->isActive());

    // Moving to page 0 and asking for About again reuses the open window and returns it to the
    // credits page.
    about->SetPage(0);
    mApp->onAboutVoyentEffect();
    EXPECT_EQ(SplashWindow::Instance(), about);
    EXPECT_EQ(about->SplashPanel()->currentIndex(), 1);
}

using StartUp = AppFixture;

TEST_F(StartUp, OpenShowsTheSplashThenTheFirstWindow)
{
    EXPECT_FALSE(mApp->mProductUpAndRunning);
    // The first window must not exist while the splash is up.
    int windowsDuringSplash = -1;
    // Fires during the splash's modal wait, so it counts the windows that exist while the splash
    // is up.
    QTimer::singleShot(300, [&] { windowsDuringSplash = int(mApp->MainWindows().size()); });
    mApp->Event_Open();
    EXPECT_EQ(windowsDuringSplash, 0);
    ASSERT_EQ(mApp->MainWindows().size(), 1);
    EXPECT_EQ(mApp->MainWindows().first()->CoreWindowName(), QStringLiteral("Voyent Zozovo Vorject"));
    // Start-up gives the first window exactly one default load and marks the product as running.
    EXPECT_EQ(Fake(mApp->MainWindows().first())->mDefaultLoads, 1);
    EXPECT_TRUE(mApp->mProductUpAndRunning);
    EXPECT_FALSE(mApp->IsThreaded());
    EXPECT_FALSE(QGuiApplication::quitOnLastWindowClosed());
}
