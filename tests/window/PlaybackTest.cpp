#include "window/MainWindow.h"

#include "model/TripSegment.h"
#include "movie/FxMovie.h"
#include "movie/widgets/MovieControl.h"
#include "movie/widgets/PlayStopButton.h"
#include "persistence/Prefs.h"
#include "tests/support/ScopedPrefs.h"
#include "timeline/EffectView.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace vy;

namespace {
// Counts the paints of a widget.
class PaintCounter : public QObject
{
public:
    int mPaints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++mPaints;
        return false;
    }
};

// A project window in NTSC (29.97 frames per second) with its default trip:
// two points 240 pixels apart, travelled at the trip's speed.
class Playback : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mPrefs.isValid());
        Prefs::Set(QStringLiteral("VideoFormat"), QStringLiteral("NTSC"));
        mWindow = std::make_unique<MainWindow>();
        mWindow->setAttribute(Qt::WA_DeleteOnClose, false);
        mWindow->Movie()->LoadDefaultStartingPoints();
        mWindow->SetDirtyFlag(false);
        mWindow->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(mWindow.get()));
        mTrip = mWindow->Movie()->GetCurrentTripSegment();
        ASSERT_TRUE(mTrip);
    }
    void TearDown() override { mWindow.reset(); }

    QTemporaryDir mPrefs;
    test::ScopedPrefs mPrefsInDir { mPrefs.path() };
    std::unique_ptr<MainWindow> mWindow;
    std::shared_ptr<TripSegment> mTrip;
};
} // namespace

TEST_F(Playback, PlayShowsEveryFrameAtTheFormatsRate)
{
    mTrip->mEffectSpeed = 600; // 240 pixels in 0.4 s: frames 0 to 11
    const int last = mWindow->Movie()->CalculateMovieFrameCount();
    ASSERT_EQ(last, 11);
    PaintCounter paints;
    mWindow->MovieView()->installEventFilter(&paints);
    QElapsedTimer clock;
    clock.start();
    mWindow->PlayMovieButton()->click(); // returns when the playback has ended
    const qint64 elapsed = clock.elapsed();
    mWindow->MovieView()->removeEventFilter(&paints);

    // Frame 11 is shown 11 / 29.97 s after frame 0: the playback cannot be quicker.
    EXPECT_GE(elapsed, qint64(last * 1000 / 29.97));
    // Every frame was painted on its own (and the edit view once more after),
    // and only once: the screen-rate repaint leaves a frame just presented.
    EXPECT_GE(paints.mPaints, last + 1);
    EXPECT_LE(paints.mPaints, last + 5);
    EXPECT_EQ(mWindow->PlayMovieButton()->text(), QString::fromUtf8("\u25B6"));
    EXPECT_FALSE(mWindow->GetDirtyFlag());
}

TEST_F(Playback, SpaceStopsAPlaybackWhileItWaitsForItsNextFrame)
{
    mTrip->mEffectSpeed = 24; // 240 pixels in 10 s
    QElapsedTimer clock;
    clock.start();
    QTimer::singleShot(300, mWindow.get(), [this] { QTest::keyClick(mWindow.get(), Qt::Key_Space); });
    mWindow->PlayMovieButton()->click();
    EXPECT_LT(clock.elapsed(), 5000) << "stopped long before its end";
    EXPECT_GE(clock.elapsed(), 300);
    EXPECT_EQ(mWindow->PlayMovieButton()->text(), QString::fromUtf8("\u25B6"));
    EXPECT_TRUE(mWindow->GenerateMovieButton()->isEnabled());
    EXPECT_FALSE(mWindow->EffectViewer()->PlayHeadVisible());
    EXPECT_FALSE(mWindow->IsJobRunning());
}
