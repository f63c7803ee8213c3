/*
 * Checks that clicks step TriStateBevel through 0, 1, 2 and back to 0, reporting each state
 * through ChangedState, and that the button is checked in states 1 and 2 only.
 */
#include "controls/TriStateBevel.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

using namespace vy;

namespace {
// Collects the first argument of each ChangedState emission, in order.
QList<int> States(const QSignalSpy& spy)
{
    QList<int> out;
    for (const auto& args : spy)
        out.append(args.at(0).toInt());
    return out;
}
} // namespace

TEST(TriStateBevel, ClicksCycleThroughTheThreeStates)
{
    TriStateBevel b("Insert After Point");
    b.show();
    QSignalSpy spy(&b, &TriStateBevel::ChangedState);
    QList<bool> pressed;
    for (int i = 0; i < 3; ++i) {
        QTest::mouseClick(&b, Qt::LeftButton);
        pressed.append(b.isChecked());
    }
    EXPECT_EQ(States(spy), (QList<int> { 1, 2, 0 }));
    EXPECT_EQ(pressed, (QList<bool> { true, true, false }));
    EXPECT_EQ(b.mState, 0);
}

// Setting state 2 twice gives two signals, so SetNewState reports a state even when it does not
// change it, and the next click continues from the set state to 0.
TEST(TriStateBevel, EverySetIsReportedAndAClickGoesOnFromIt)
{
    TriStateBevel b;
    QSignalSpy spy(&b, &TriStateBevel::ChangedState);
    b.SetNewState(2);
    EXPECT_TRUE(b.isChecked());
    b.SetNewState(2);
    b.click();
    EXPECT_EQ(States(spy), (QList<int> { 2, 2, 0 }));
    EXPECT_EQ(b.mState, 0);
    EXPECT_FALSE(b.isChecked());
    b.SetNewState(0);
    EXPECT_EQ(spy.count(), 4);
}
