/*
 * Drives PointEditor's key handling against a fake project window, with no widget, and checks what
 * each key does to the selected trip and which window marks and signals it raises. KeyWorld builds
 * a three-point trip with its middle point current; Key sends one key press to the editor. Each
 * test then reads the trip's points, the label offsets, the current point, the fake window's
 * counters and the EnableButtonsNeeded emissions.
 */
#include "MovieFakes.h"

#include "model/Point.h"
#include "model/TripSegment.h"
#include "model/VYLabel.h"
#include "movie/PointEditor.h"

#include <gtest/gtest.h>

#include <QKeyEvent>

using namespace vy;
using namespace vy::test;

namespace {

// A window whose one selected trip runs (100, 100), (200, 100), (300, 100),
// with its middle point current, edited without any widget.
struct KeyWorld
{
    FakeProjectWindow window { 720, 480, 29.97 };
    PointEditor editor { window.mCanvas };
    std::shared_ptr<TripSegment> trip;

    // Clearing the marks last leaves the fake window's counters and dirty flag at rest, so each
    // test reads only what its own keys did.
    KeyWorld()
    {
        editor.Bind(window.mMovie);
        auto layer = NewLayer(window, QStringLiteral("Voyent Layer"));
        layer->mSelected = true;
        trip = TripSegment::Create(layer);
        for (int x : { 100, 200, 300 })
            trip->mPoints.push_back(Point::Create(trip, x, 100));
        editor.SetCurrentPoint(trip->mPoints[1]);
        window.ClearMarks();
    }

    // The key code selects arrows, deletes, clear and escape. The insert test goes by the text: it
    // always sends Key_I, yet "p" gives a different result from "i". Every key used here must
    // report itself handled, even one refused during an animation.
    void Key(int key, Qt::KeyboardModifiers modifiers = {}, const QString& text = QString(), QPoint cursor = {})
    {
        const QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
        EXPECT_TRUE(editor.Event_KeyDown(event, cursor));
    }
};

// An arrow moves one pixel and Shift makes it five, and up lowers y: "shift left" takes the middle
// point from (200, 100) to (195, 100). With Alt the point stays and its label's offset moves
// instead.
struct NudgeCase
{
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    QPoint point; // the middle point after the key
    QPoint labelOffset; // its label's offset after the key
};

// Names each case in gtest's output by its name, not by its bytes.
void PrintTo(const NudgeCase& c, std::ostream* out)
{
    *out << c.name;
}

class KeyNudge : public testing::TestWithParam<NudgeCase>
{
};

} // namespace

TEST_P(KeyNudge, ArrowsMoveTheCurrentPointOrWithAltItsLabelAndMarkTheWindowChanged)
{
    const NudgeCase c = GetParam();
    KeyWorld world;
    const auto middle = world.trip->mPoints[1];
    const QPoint labelBefore(middle->mLabel->mOffsetX, middle->mLabel->mOffsetY);
    world.Key(c.key, c.modifiers);
    EXPECT_EQ(QPoint(middle->x, middle->y), c.point);
    EXPECT_EQ(QPoint(middle->mLabel->mOffsetX, middle->mLabel->mOffsetY) - labelBefore, c.labelOffset);
    EXPECT_TRUE(world.window.mDirty);
}

INSTANTIATE_TEST_SUITE_P(PointEditor, KeyNudge,
    testing::Values(NudgeCase { "right", Qt::Key_Right, {}, { 201, 100 }, { 0, 0 } },
        NudgeCase { "shift left", Qt::Key_Left, Qt::ShiftModifier, { 195, 100 }, { 0, 0 } },
        NudgeCase { "up", Qt::Key_Up, {}, { 200, 99 }, { 0, 0 } },
        NudgeCase { "shift down", Qt::Key_Down, Qt::ShiftModifier, { 200, 105 }, { 0, 0 } },
        NudgeCase { "alt right moves the label", Qt::Key_Right, Qt::AltModifier, { 200, 100 }, { 1, 0 } },
        NudgeCase { "alt shift up moves the label", Qt::Key_Up, Qt::AltModifier | Qt::ShiftModifier, { 200, 100 },
            { 0, -5 } }));

TEST(PointEditor, InsertKeysPutAPointWhereTheMouseIsShownOrHidden)
{
    // For each insert key the new point goes right after the current middle point, at index 2, at
    // the mouse position, and it becomes current. The second insert therefore lands at index 3.
    // Only "p" shows the point.
    for (const auto& [text, shown] : { std::pair { "i", false }, std::pair { "p", true } }) {
        KeyWorld world;
        world.Key(Qt::Key_I, {}, QString::fromLatin1(text), QPoint(50, 60));
        ASSERT_EQ(world.trip->mPoints.size(), 4u) << text;
        const auto inserted = world.trip->mPoints[2];
        EXPECT_EQ(QPoint(inserted->x, inserted->y), QPoint(50, 60)) << text;
        EXPECT_EQ(inserted->mLabel->mShowPoint, shown) << text;
        EXPECT_EQ(world.editor.GetCurrentPoint(), inserted) << text;
        // A mouse outside the map puts the point on its edge.
        world.Key(Qt::Key_I, {}, QString::fromLatin1(text), QPoint(-40, 900));
        // On the 720 x 480 map, x is pulled to 0 and y to 479, one less than the height.
        EXPECT_EQ(QPoint(world.trip->mPoints[3]->x, world.trip->mPoints[3]->y), QPoint(0, 479)) << text;
    }
}

TEST(PointEditor, DeleteKeysRemoveTheCurrentPointButATripKeepsTwo)
{
    KeyWorld world;
    // Backspace removes the middle point, so index 1 now holds the point at x 300.
    world.Key(Qt::Key_Backspace);
    ASSERT_EQ(world.trip->mPoints.size(), 2u);
    EXPECT_EQ(world.trip->mPoints[1]->x, 300);
    EXPECT_TRUE(world.window.mDirty);

    world.window.ClearMarks();
    world.editor.SetCurrentPoint(world.trip->mPoints[0]);
    // With only two points left, Delete is refused and the window stays unmarked.
    world.Key(Qt::Key_Delete);
    EXPECT_EQ(world.trip->mPoints.size(), 2u);
    EXPECT_FALSE(world.window.mDirty);
}

TEST(PointEditor, ClearResetsTheTripAndEscapeEndsInsertMode)
{
    KeyWorld world;
    int buttons = 0;
    QObject::connect(&world.editor, &PointEditor::EnableButtonsNeeded, [&] { ++buttons; });
    // Clear leaves two points and no current point. It raises the trip-changed mark, the length
    // texts, the dirty mark and the button update once each.
    world.Key(Qt::Key_Clear);
    EXPECT_EQ(world.trip->mPoints.size(), 2u);
    EXPECT_EQ(world.editor.GetCurrentPoint(), nullptr);
    EXPECT_EQ(world.window.mTripSegmentChanged, 1);
    EXPECT_EQ(world.window.mLengthTexts, 1);
    EXPECT_TRUE(world.window.mDirty);
    EXPECT_EQ(buttons, 1);

    world.window.mCanvas.mInsertMode = 2;
    world.Key(Qt::Key_Escape);
    EXPECT_EQ(world.window.mInsertModes, QList<int> { 0 });
    EXPECT_EQ(world.window.mCanvas.mInsertMode, 0);
    EXPECT_EQ(buttons, 2);
}

TEST(PointEditor, KeysChangeNothingWhileAnAnimationRuns)
{
    KeyWorld world;
    world.window.mCanvas.mAnimationInProgress = true;
    const auto middle = world.trip->mPoints[1];
    const QPoint labelBefore(middle->mLabel->mOffsetX, middle->mLabel->mOffsetY);
    int buttons = 0;
    QObject::connect(&world.editor, &PointEditor::EnableButtonsNeeded, [&] { ++buttons; });
    // Every editing key is tried while the canvas reports an animation: arrow, deletes, clear, Alt
    // arrow and insert.
    for (int key : { Qt::Key_Right, Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Clear })
        world.Key(key);
    world.Key(Qt::Key_Right, Qt::AltModifier);
    world.Key(Qt::Key_P, {}, QStringLiteral("p"), QPoint(50, 60));
    EXPECT_EQ(world.trip->mPoints.size(), 3u);
    EXPECT_EQ(world.trip->mPoints[1], middle);
    EXPECT_EQ(QPoint(middle->x, middle->y), QPoint(200, 100));
    EXPECT_EQ(QPoint(middle->mLabel->mOffsetX, middle->mLabel->mOffsetY), labelBefore);
    EXPECT_EQ(world.editor.GetCurrentPoint(), middle);
    // A refused edit changes nothing: not the panels, the duration or the changed mark.
    EXPECT_FALSE(world.window.mDirty);
    EXPECT_EQ(world.window.mTripSegmentChanged, 0);
    EXPECT_EQ(world.window.mLengthTexts, 0);
    EXPECT_EQ(buttons, 0);
}
