#include "controls/AdvancedSlider.h"

#include "tests/support/FieldDrag.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace vy;
using vy::test::DropFromElsewhere;

namespace {

std::unique_ptr<AdvancedSlider> MakeSlider(int minimum, int maximum, int ticks = 10, QString maxText = {})
{
    auto s = std::make_unique<AdvancedSlider>();
    s->mMinimum = minimum;
    s->mMaximum = maximum;
    s->mTickCount = ticks;
    s->mMaximumText = maxText;
    s->show();
    // Let the start-up copy into the number field run (however loaded the machine).
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return !s->SliderChangedTimer()->isActive() && !s->EditChangedTimer()->isActive(); }, 5000));
    return s;
}

AdvancedSlider::TickTextLayout Layout(const AdvancedSlider& s)
{
    return s.LayoutTickText(QFontMetrics(s.TickTextPart()->font()));
}

void Type(AdvancedSlider& s, const QString& text)
{
    s.EditPart()->clear();
    QTest::keyClicks(s.EditPart(), text);
}

} // namespace

TEST(AdvancedSlider, OpensWithTheOwnersRangeAndEndTexts)
{
    auto s = MakeSlider(32, 128);
    EXPECT_EQ(s->SliderPart()->minimum(), 32);
    EXPECT_EQ(s->SliderPart()->maximum(), 128);
    EXPECT_EQ(s->Value(), 32);
    EXPECT_EQ(s->mMinimumText, "32");
    EXPECT_EQ(s->mMaximumText, "128");
    EXPECT_EQ(s->EditPart()->text(), "32");

    // At the lower end the caption is the lower end text itself, not left of the strip.
    const auto at = Layout(*s);
    EXPECT_EQ(at.caption, "32");
    EXPECT_GE(at.captionX, 0);
    EXPECT_FALSE(at.showMinimum);
    EXPECT_TRUE(at.showMaximum);
}

TEST(AdvancedSlider, WithoutARangeKeepsTheDesignedOne)
{
    auto s = MakeSlider(0, 0);
    EXPECT_EQ(s->SliderPart()->minimum(), 0);
    EXPECT_EQ(s->SliderPart()->maximum(), 100);
    EXPECT_EQ(s->Value(), 50);
    EXPECT_EQ(s->mMinimumText, "0");
    EXPECT_EQ(s->mMaximumText, "100");
}

TEST(AdvancedSlider, OpeningRaisesNoChange)
{
    AdvancedSlider s;
    QSignalSpy spy(&s, &AdvancedSlider::ValueChanged);
    s.mMinimum = 10;
    s.mMaximum = 20;
    s.mInitialValue = 15;
    s.show();
    // Once the number field has its first text, opening is over.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !s.SliderChangedTimer()->isActive(); }, 5000));
    EXPECT_EQ(s.EditPart()->text(), "15");
    EXPECT_EQ(s.Value(), 15);
    EXPECT_EQ(spy.count(), 0);
}

TEST(AdvancedSlider, EndCaptionsFollowTheThumb)
{
    auto s = MakeSlider(0, 500, 10, "No Fade");
    s->SetValue(500);
    auto top = Layout(*s);
    EXPECT_EQ(top.caption, "No Fade");
    EXPECT_FALSE(top.showMaximum);
    EXPECT_TRUE(top.showMinimum);

    s->SetValue(250);
    auto mid = Layout(*s);
    EXPECT_EQ(mid.caption, "250");
    EXPECT_TRUE(mid.showMinimum);
    EXPECT_TRUE(mid.showMaximum);
    // Centred under the thumb's place on the tick row.
    const QFontMetrics fm(s->TickTextPart()->font());
    const double centre = s->TickPart()->x() + s->TickPart()->width() / 2.0 - s->TickTextPart()->x();
    EXPECT_NEAR(mid.captionX + fm.horizontalAdvance("250") / 2.0, centre, 1.0);

    // Close to the lower end the lower text makes way for the caption.
    s->SetValue(1);
    auto low = Layout(*s);
    EXPECT_EQ(low.caption, "1");
    EXPECT_FALSE(low.showMinimum);
    EXPECT_GE(low.captionX, 0);
}

TEST(AdvancedSlider, SetValueClampsAndRaisesNothing)
{
    auto s = MakeSlider(0, 50, 4);
    QSignalSpy spy(s.get(), &AdvancedSlider::ValueChanged);
    struct Case
    {
        int in;
        int shown;
    };
    for (const Case c : { Case { 75, 50 }, Case { -3, 0 }, Case { 20, 20 } }) {
        s->SetValue(c.in);
        EXPECT_EQ(s->Value(), c.shown) << c.in;
        EXPECT_EQ(s->EditPart()->text(), QString::number(c.shown)) << c.in;
        EXPECT_EQ(Layout(*s).caption, QString::number(c.shown)) << c.in;
        EXPECT_FALSE(s->EditChangedTimer()->isActive()) << c.in;
        EXPECT_FALSE(s->SliderChangedTimer()->isActive()) << c.in;
    }
    EXPECT_EQ(spy.count(), 0);
}

TEST(AdvancedSlider, SliderMovesReportAtOnceAndTheFieldFollowsLater)
{
    auto s = MakeSlider(0, 100);
    s->SetValue(20);
    QSignalSpy spy(s.get(), &AdvancedSlider::ValueChanged);
    QTest::keyClick(s->SliderPart(), Qt::Key_Right);
    QTest::keyClick(s->SliderPart(), Qt::Key_Right);
    EXPECT_EQ(spy.count(), 2);
    EXPECT_EQ(s->Value(), 22);
    EXPECT_EQ(Layout(*s).caption, "22");
    EXPECT_EQ(s->EditPart()->text(), "20");
    EXPECT_TRUE(QTest::qWaitFor([&] { return s->EditPart()->text() == "22"; }, 5000))
        << s->EditPart()->text().toStdString();
    // Copying into the field is no keystroke.
    EXPECT_FALSE(s->EditChangedTimer()->isActive());
    EXPECT_EQ(spy.count(), 2);
}

TEST(AdvancedSlider, TypedTextIsAppliedOnceAfterTheLastKeystroke)
{
    struct Case
    {
        int minimum;
        int maximum;
        const char* typed;
        int applied;
    };
    const Case cases[] = {
        { 0, 50, "75", 50 },
        { 0, 50, "12abc", 12 },
        { 32, 128, "abc", 32 },
        { 0, 500, "-7", 0 },
        { 0, 100, "33.9", 33 },
    };
    for (const auto& c : cases) {
        auto s = MakeSlider(c.minimum, c.maximum);
        QSignalSpy spy(s.get(), &AdvancedSlider::ValueChanged);
        Type(*s, QString::fromUtf8(c.typed));
        // Pending, not applied yet.
        EXPECT_TRUE(s->EditChangedTimer()->isActive()) << c.typed;
        EXPECT_EQ(spy.count(), 0) << c.typed;
        EXPECT_TRUE(spy.wait(1000)) << c.typed;
        EXPECT_EQ(spy.count(), 1) << c.typed;
        EXPECT_EQ(s->Value(), c.applied) << c.typed;
        EXPECT_EQ(s->EditPart()->text(), QString::number(c.applied)) << c.typed;
        // Writing the applied value back is no keystroke: nothing more is pending.
        EXPECT_FALSE(s->EditChangedTimer()->isActive()) << c.typed;
    }
}

TEST(AdvancedSlider, EachKeystrokeStartsTheCountAgain)
{
    auto s = MakeSlider(0, 100);
    QSignalSpy spy(s.get(), &AdvancedSlider::ValueChanged);
    QTimer* count = s->EditChangedTimer();
    const int interval = count->interval();
    s->EditPart()->clear();
    QTest::keyClicks(s->EditPart(), "4");
    ASSERT_TRUE(count->isActive());
    // The second key comes when more than half the count has run.
    ASSERT_TRUE(QTest::qWaitFor([&] { return count->remainingTime() < interval / 2; }, 5000));
    ASSERT_EQ(spy.count(), 0) << "the count ran out before the second key could be typed";
    QTest::keyClicks(s->EditPart(), "2");
    // The whole count lies ahead again, and nothing was applied in between.
    EXPECT_GT(count->remainingTime(), interval / 2);
    EXPECT_EQ(spy.count(), 0);
    EXPECT_TRUE(spy.wait(5000));
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(s->Value(), 42);
    EXPECT_FALSE(count->isActive());
}

TEST(AdvancedSlider, SliderMovedWhileTypingStillAppliesThePendingText)
{
    auto s = MakeSlider(0, 100);
    s->SetValue(10);
    QSignalSpy spy(s.get(), &AdvancedSlider::ValueChanged);
    Type(*s, "80");
    QTest::keyClick(s->SliderPart(), Qt::Key_Right);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return s->EditPart()->text() == "11"; }, 5000))
        << s->EditPart()->text().toStdString();
    // The field's text by then is the slider's value; applying it reports once more.
    EXPECT_TRUE(spy.wait(1000));
    EXPECT_EQ(spy.count(), 2);
    EXPECT_EQ(s->Value(), 11);
}

TEST(AdvancedSlider, OwnerFillingDropsTextTypedForTheLastSelection)
{
    auto s = MakeSlider(0, 50, 4);
    s->SetValue(5);
    QSignalSpy spy(s.get(), &AdvancedSlider::ValueChanged);
    Type(*s, "40");
    // The owner shows another trip before the typed text was applied.
    s->SetValue(7);
    // Whatever was still to come from the typing came (or was called off) by the time its timer stands.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !s->EditChangedTimer()->isActive(); }, 5000));
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(s->Value(), 7);
    EXPECT_EQ(s->EditPart()->text(), "7");
}

TEST(AdvancedSlider, TickPositionsSpreadOverTheFullWidth)
{
    EXPECT_EQ(AdvancedSlider::TickPositions(85, 4), (QList<int> { 0, 28, 56, 84 }));
    EXPECT_EQ(AdvancedSlider::TickPositions(85, 10), (QList<int> { 0, 9, 18, 28, 37, 47, 56, 66, 75, 84 }));
    for (int ticks : { 2, 1, 0 })
        EXPECT_EQ(AdvancedSlider::TickPositions(85, ticks), (QList<int> { 0, 84 })) << ticks;
}

TEST(AdvancedSlider, PartsStretchWithTheControl)
{
    AdvancedSlider s;
    EXPECT_EQ(s.size(), QSize(138, 50));
    EXPECT_EQ(s.SliderPart()->geometry(), QRect(3, 5, 100, 16));
    EXPECT_EQ(s.EditPart()->geometry(), QRect(106, 4, 30, 15));
    EXPECT_EQ(s.TickPart()->geometry(), QRect(11, 27, 85, 7));
    EXPECT_EQ(s.TickTextPart()->geometry(), QRect(1, 35, 120, 12));
    s.resize(236, 50);
    s.show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return s.SliderPart()->width() == 198; }, 5000));
    EXPECT_EQ(s.SliderPart()->geometry(), QRect(3, 5, 198, 16));
    EXPECT_EQ(s.EditPart()->geometry(), QRect(204, 4, 30, 15));
    EXPECT_EQ(s.TickPart()->width(), 183);
    EXPECT_EQ(s.TickTextPart()->width(), 218);
}

TEST(AdvancedSlider, LeavingTheFieldAppliesTypedTextAtOnce)
{
    QWidget window;
    auto* s = new AdvancedSlider(&window);
    s->mMinimum = 0;
    s->mMaximum = 50;
    auto* other = new QLineEdit(&window);
    other->move(0, 60);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    s->EditPart()->setFocus();
    QSignalSpy spy(s, &AdvancedSlider::ValueChanged);
    Type(*s, "30");
    other->setFocus();
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(s->Value(), 30);
    EXPECT_FALSE(s->EditChangedTimer()->isActive());

    // Without typed text pending, leaving the field reports nothing.
    s->EditPart()->setFocus();
    other->setFocus();
    EXPECT_EQ(spy.count(), 1);
}

TEST(AdvancedSlider, AnOwnerFillingItBeforeItIsShownGetsItsRange)
{
    // Windows fill their controls from the model before they are shown.
    AdvancedSlider s;
    s.mMinimum = 0;
    s.mMaximum = 500;
    s.mMaximumText = "No Fade";
    s.SetValue(300);
    EXPECT_EQ(s.Value(), 300);
    EXPECT_EQ(s.EditPart()->text(), "300");
    s.show();
    EXPECT_EQ(s.Value(), 300);
    EXPECT_EQ(s.SliderPart()->maximum(), 500);
    EXPECT_EQ(s.mMaximumText, "No Fade");
}

// A number dropped on the field takes its place only where it is, whole, a
// value of the slider's range as it is then: the owner's, or the designed
// one. Anything else is refused and the field stays as it was.
TEST(AdvancedSlider, ADroppedNumberIsTakenOnlyAsItIsAndInTheRange)
{
    const struct
    {
        int minimum, maximum; // the owner's; none is the designed 0 to 100
        const char* dropped;
        bool taken;
    } cases[] = {
        { 32, 128, "32", true },
        { 32, 128, "128", true },
        { 32, 128, "31", false },
        { 32, 128, "129", false },
        { 32, 128, "64p", false },
        { 32, 128, "64.5", false },
        { 0, 0, "0", true },
        { 0, 0, "100", true },
        { 0, 0, "101", false },
        { 0, 0, "25p", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.dropped) + " in " + std::to_string(c.minimum) + "-" + std::to_string(c.maximum));
        auto s = MakeSlider(c.minimum, c.maximum);
        QLineEdit* field = s->EditPart();
        const QString before = field->text();
        EXPECT_EQ(DropFromElsewhere(field, QString::fromUtf8(c.dropped)), c.taken);
        EXPECT_EQ(field->text().toStdString(), c.taken ? c.dropped : before.toStdString());
    }
}
