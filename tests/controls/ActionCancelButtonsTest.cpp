/*
 * Checks the ActionCancelButtons strip: its fixed 300 by 40 layout with OK and Cancel at the right
 * end, how it docks into its parent's bottom-right corner and follows resizes, and how Return,
 * Escape and clicks raise its pressed signals without closing the dialog.
 */
#include "controls/ActionCancelButtons.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace vy;

TEST(ActionCancelButtons, ButtonsSitAtTheStripsRightEnd)
{
    ActionCancelButtons strip;
    EXPECT_EQ(strip.size(), QSize(300, 40));
    // 212 = 300 - 20 - 68 and 132 = 212 - 12 - 68, so there is a 20-pixel right margin and a
    // 12-pixel gap.
    EXPECT_EQ(strip.ActionButton()->geometry(), QRect(212, 0, 68, 20));
    EXPECT_EQ(strip.CancelButton()->geometry(), QRect(132, 0, 68, 20));
    EXPECT_EQ(strip.ActionButton()->text(), "OK");
    EXPECT_EQ(strip.CancelButton()->text(), "Cancel");
}

TEST(ActionCancelButtons, DocksIntoItsParentsCornerAndFollowsIt)
{
    QDialog window;
    window.resize(284, 270);
    QWidget group(&window);
    group.setGeometry(10, 10, 400, 120);
    auto* inWindow = new ActionCancelButtons(&window);
    inWindow->move(-16, 3);
    auto* inGroup = new ActionCancelButtons(&group);
    QString caption;
    // The test expects the Open signal during show(), so a text set in its handler is already
    // visible afterwards.
    QObject::connect(inWindow, &ActionCancelButtons::Open, [&] {
        caption = "Open";
        inWindow->ActionButton()->setText(caption);
    });
    window.show();
    // Docked position is the parent's size minus the strip's: 284 - 300 = -16 and 270 - 40 = 230,
    // which overrides the earlier move's y of 3.
    EXPECT_EQ(inWindow->geometry(), QRect(-16, 230, 300, 40));
    EXPECT_EQ(inGroup->geometry(), QRect(100, 80, 300, 40));
    EXPECT_EQ(inWindow->ActionButton()->text(), "Open");
    EXPECT_EQ(inWindow->ActionButton()->geometry(), QRect(212, 0, 68, 20));
    // Made larger and smaller, the window keeps the strip in its corner from
    // the moment it has its new size (the window system hands it back later).
    for (const QSize size : { QSize(500, 300), QSize(350, 200) }) {
        window.resize(size);
        // Waits up to 5 seconds for the window system to apply the new size before checking the
        // docked position.
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.size() == size; }, 5000)) << size.width();
        EXPECT_EQ(inWindow->geometry(), QRect(size.width() - 300, size.height() - 40, 300, 40)) << size.width();
    }
    group.resize(420, 150);
    // For a plain child widget the strip follows at once: 420 - 300 = 120 and 150 - 40 = 110.
    EXPECT_EQ(inGroup->geometry(), QRect(120, 110, 300, 40));
}

TEST(ActionCancelButtons, ReturnAndEscapePressTheButtons)
{
    QDialog window;
    window.resize(424, 190);
    auto* field = new QLineEdit(&window);
    auto* strip = new ActionCancelButtons(&window);
    QSignalSpy ok(strip, &ActionCancelButtons::ActionButtonPressed);
    QSignalSpy cancel(strip, &ActionCancelButtons::CancelButtonPressed);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    field->setFocus();
    // Return in a line edit reaches the strip and counts as the action button.
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(ok.count(), 1);
    EXPECT_EQ(cancel.count(), 0);
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_EQ(cancel.count(), 1);
    EXPECT_TRUE(window.isVisible()); // closing is the host's job
    // (20,30) is empty strip area left of both buttons, so neither signal fires.
    QTest::mouseClick(strip, Qt::LeftButton, {}, QPoint(20, 30));
    EXPECT_EQ(ok.count(), 1);
    EXPECT_EQ(cancel.count(), 1);
    QTest::mouseClick(strip->CancelButton(), Qt::LeftButton);
    EXPECT_EQ(cancel.count(), 2);
}
