/*
 * Checks which picture an UberButton shows and how often it raises Action, using a fixture that
 * gives each state its own picture. Tests send it mouse, enter and leave events and call
 * SetEnabled, Deactivate and Activate, then compare Backdrop() with the picture expected for that
 * state.
 */
#include "browser/UberButton.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QSignalSpy>
#include <QTest>

using namespace vy;

namespace {
struct Buttons
{
    Buttons()
    {
        // The size is 21 by 21, so release points at 21 and 22 test the right and bottom edges.
        button.resize(21, 21);
        button.mImage = Picture::Create(21, 21, Qt::white);
        button.mOverImage = Picture::Create(21, 21, Qt::blue);
        button.mDownImage = Picture::Create(21, 21, Qt::black);
        button.mDisabledImage = Picture::Create(21, 21, Qt::gray);
        // The button starts on the normal picture, which is the base the other tests compare
        // against.
        button.SetBackdrop(button.mImage);
    }
    void Enter()
    {
        // Local, scene and global positions all sit at (5,5), inside the button.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(&button, &enter);
    }
    void Leave()
    {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&button, &leave);
    }
    UberButton button;
};

// One row of the press-and-release table: the mode, where the release lands, and which picture
// should remain afterwards.
struct ReleaseCase
{
    const char* name;
    bool actionOnMouseDown;
    QPoint release;
    bool endsOver; // else it ends on the normal picture
};
} // namespace

TEST(UberButton, PressAndReleaseShowTheirPicturesAndRaiseActionOnce)
{
    // A release at x or y of 21 still counts as over, but 22 or -1 does not, so the right and
    // bottom edge pixels count as inside.
    const ReleaseCase cases[] = {
        { "release inside", false, { 10, 10 }, true },
        { "release on the right edge", false, { 21, 5 }, true },
        { "release on the bottom edge", false, { 5, 21 }, true },
        { "release past the right edge", false, { 22, 5 }, false },
        { "release above", false, { 5, -1 }, false },
        { "on press, release inside", true, { 21, 21 }, true },
        { "on press, release outside", true, { 30, 30 }, false },
    };
    for (const ReleaseCase& c : cases) {
        // Each case gets a fresh fixture so no picture or pressed state carries over.
        Buttons b;
        b.button.mActionOnMouseDown = c.actionOnMouseDown;
        QSignalSpy action(&b.button, &UberButton::Action);
        PicturePtr shownAtAction;
        // Records the picture shown at the moment Action fires, checked on the last line of the
        // loop.
        QObject::connect(&b.button, &UberButton::Action, [&] { shownAtAction = b.button.Backdrop(); });

        QTest::mousePress(&b.button, Qt::LeftButton, {}, QPoint(3, 3));
        EXPECT_EQ(b.button.Backdrop(), b.button.mDownImage) << c.name;
        EXPECT_EQ(action.count(), c.actionOnMouseDown ? 1 : 0) << c.name;
        QTest::mouseRelease(&b.button, Qt::LeftButton, {}, c.release);
        // Every row expects exactly one Action, even for a release outside the button.
        EXPECT_EQ(action.count(), 1) << c.name;
        EXPECT_EQ(b.button.Backdrop(), c.endsOver ? b.button.mOverImage : b.button.mImage) << c.name;
        // Action on press comes after the pressed picture is up; on release, after the final one.
        EXPECT_EQ(shownAtAction, c.actionOnMouseDown ? b.button.mDownImage : b.button.Backdrop()) << c.name;
    }
}

TEST(UberButton, ADisabledButtonIgnoresTheMouseUntilEnabledAgain)
{
    Buttons b;
    QSignalSpy action(&b.button, &UberButton::Action);
    b.button.SetEnabled(false);
    EXPECT_FALSE(b.button.isEnabled());
    EXPECT_EQ(b.button.Backdrop(), b.button.mDisabledImage);
    // While disabled, entering, clicking and leaving change neither the picture nor the Action
    // count.
    b.Enter();
    QTest::mouseClick(&b.button, Qt::LeftButton, {}, QPoint(5, 5));
    b.Leave();
    EXPECT_EQ(b.button.Backdrop(), b.button.mDisabledImage);
    EXPECT_EQ(action.count(), 0);

    // Once enabled again, the normal picture returns and hover switches pictures again.
    b.button.SetEnabled(true);
    EXPECT_EQ(b.button.Backdrop(), b.button.mImage);
    b.Enter();
    EXPECT_EQ(b.button.Backdrop(), b.button.mOverImage);
    b.Leave();
    EXPECT_EQ(b.button.Backdrop(), b.button.mImage);
}

TEST(UberButton, WindowActivationShowsTheDisabledPictureWithoutDisabling)
{
    Buttons b;
    b.Enter();
    // Deactivate shows the disabled picture even while the pointer is over the button.
    b.button.Deactivate();
    EXPECT_TRUE(b.button.isEnabled());
    EXPECT_EQ(b.button.Backdrop(), b.button.mDisabledImage);
    // Back to the normal picture, not the one for the pointer over it.
    b.button.Activate();
    EXPECT_EQ(b.button.Backdrop(), b.button.mImage);

    // Activate does not undo SetEnabled(false); the disabled picture stays.
    b.button.SetEnabled(false);
    b.button.Activate();
    EXPECT_EQ(b.button.Backdrop(), b.button.mDisabledImage);
    EXPECT_FALSE(b.button.isEnabled());
}

TEST(UberButton, AStateWithoutAPictureShowsNothingAndTakesNoFocus)
{
    Buttons b;
    // With no over picture set, entering leaves Backdrop() empty.
    b.button.mOverImage.reset();
    b.Enter();
    EXPECT_FALSE(b.button.Backdrop());
    EXPECT_EQ(b.button.focusPolicy(), Qt::NoFocus);
    // The test only needs grab() to return without failing when there is no picture.
    b.button.grab(); // paints without a picture
}
