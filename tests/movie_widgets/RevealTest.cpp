/*
 * Checks three movie-widget behaviours with Qt's event loop running. The reveal timer calls its
 * revealer once, no sooner than 100 ms after RevealSoon. With no reachable session bus,
 * RevealInFinder hands the file's containing folder to the desktop's file URL handler, which
 * UrlCatcher stands in for. A PlayStopButton gets a runner only when its window is a project host;
 * otherwise it records a single error message.
 */
#include "movie/JobRunner.h"
#include "movie/widgets/PlayStopButton.h"
#include "movie/widgets/RevealFileTimer.h"
#include "movie/widgets/RevealInFinder.h"
#include "tests/support/AssertRecorder.h"
#include "tests/support/FakeProjectHost.h"

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QElapsedTimer>
#include <QTest>
#include <QUrl>
#include <QWidget>

using namespace vy;
using namespace vy::test;

namespace {
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> mUrls;
public slots:
    // The slot name must match the "Open" string given to setUrlHandler, which looks the slot up
    // by name.
    void Open(const QUrl& url) { mUrls << url; }
};

// A widget that is also a project host, the window kind in which the button is expected to make a
// runner.
class ProjectWidget : public QWidget, public FakeProjectHost
{
};
} // namespace

TEST(RevealFileTimer, RevealsTheFileOnceAHundredMillisecondsLater)
{
    RevealFileTimer timer;
    QStringList revealed;
    qint64 revealedAt = -1;
    QElapsedTimer clock;
    // Replacing the revealer records the call instead of revealing anything on the desktop.
    timer.mRevealer = [&](const QString& path) {
        revealed << path;
        revealedAt = clock.elapsed();
    };
    clock.start();
    timer.RevealSoon("/tmp/a.mov");
    // qWaitFor keeps processing events, so the single-shot timer can fire; it gives up after 2000
    // ms.
    ASSERT_TRUE(QTest::qWaitFor([&] { return revealed.size() == 1; }, 2000));
    // Measured when it happens, so a busy machine cannot make it look early.
    EXPECT_GE(revealedAt, 100);
    EXPECT_EQ(revealed.first(), "/tmp/a.mov");
    // Once: the timer has nothing more to count.
    EXPECT_FALSE(timer.isActive());
}

TEST(RevealInFinder, WithoutADesktopBusTheFolderIsOpened)
{
    // No session bus here (tests run headless); make sure of it before Qt first looks.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/voyent-test-bus");
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler("file", &catcher, "Open");
    RevealInFinder("/tmp/movies/Trip.mov");
    ASSERT_TRUE(QTest::qWaitFor([&] { return catcher.mUrls.size() == 1; }, 6000));
    EXPECT_EQ(catcher.mUrls.first(), QUrl::fromLocalFile("/tmp/movies"));
    // Removing the handler keeps later tests from sending file URLs to a catcher that no longer
    // exists.
    QDesktopServices::unsetUrlHandler("file");
}

TEST(PlayStopButton, MakesTheRunnerOnlyInAProjectWindow)
{
    ProjectWidget window;
    auto* button = new PlayStopButton(&window);
    window.show();
    EXPECT_NE(button->Runner(), nullptr);
    EXPECT_EQ(button->text(), QString::fromUtf8("\u25B6"));

    // The recorder is created before the stray button, so it catches the message the button raises
    // on creation.
    MessageRecorder messages;
    QWidget plain;
    auto* stray = new PlayStopButton(&plain);
    plain.show();
    EXPECT_EQ(stray->Runner(), nullptr);
    ASSERT_EQ(messages.Messages().size(), 1);
    EXPECT_TRUE(messages.Messages().first().startsWith("Error: FXT-OPEN\n"));
}

#include "RevealTest.moc"
