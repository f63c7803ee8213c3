#include "TimelineFixture.h"

#include "timeline/TimelineCanvas.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>

using namespace vy;
using namespace vy::test;

namespace {
const QRgb kBackground = qRgb(0xEC, 0xEC, 0xEC);
const QRgb kPlayHead = qRgb(0x44, 0x44, 0x44);
const QRgb kTick = qRgb(0x66, 0x66, 0x66);

QImage Draw(const std::function<void(QPainter&)>& draw, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    QPainter g(&image);
    draw(g);
    return image;
}
} // namespace

TEST_F(TimelineTest, RowsShowEveryLayerAndHighlightTheSelectedOne)
{
    auto a = AddTripLayer("A", 0);
    auto b = AddTripLayer("B", 30);
    b->mSelected = true;
    a->SetEnabled(false);
    TripOf(a)->mColor = QColor(0x10, 0x80, 0x10);
    TripOf(b)->mColor = QColor(0x20, 0x20, 0xC0);
    const QImage rows = Draw([&](QPainter& g) { mView->DrawTimeLine(g, 846, 76, false); }, 846, 76);
    const QRgb highlight = mView->palette().color(QPalette::Active, QPalette::Highlight).rgb();

    // Row 0 (top 56) not highlighted, its hidden layer's bar drawn all the same.
    EXPECT_EQ(rows.pixel(840, 58), kBackground);
    EXPECT_EQ(rows.pixel(2, 61 + 5), TripOf(a)->mColor.rgb());
    // Row 1 (top 36) highlighted over the full width; B's bar starts at frame 30.
    EXPECT_EQ(rows.pixel(840, 38), highlight);
    EXPECT_EQ(rows.pixel(149, 41 + 5), highlight);
    EXPECT_EQ(rows.pixel(151, 41 + 5), TripOf(b)->mColor.rgb());
    // Above the rows the canvas stays in its background.
    EXPECT_EQ(rows.pixel(400, 5), kBackground);
}

TEST_F(TimelineTest, PlayHeadLineAndMarker)
{
    AddTripLayer("A", 0);
    TripOf(LayerAt(0))->mStartFrame = 1000;
    mView->MovieChanged(false);
    mView->HScroller()->setValue(10);
    mView->SetPlayHeadVisible(true);
    mView->MovePlayHeadToFrame(12);

    const QImage rows = Draw([&](QPainter& g) { mView->DrawTimeLine(g, 846, 76, false); }, 846, 76);
    for (int y : { 0, 30, 75 })
        EXPECT_EQ(rows.pixel(10, y), kPlayHead) << "line at (12 - 10) x 5, y " << y;

    const QImage ruler = Draw([&](QPainter& g) { mView->DrawRuler(g, 846, 12); }, 846, 12);
    // The marker outlines x 7 to 13, y 1 to 10.
    EXPECT_EQ(ruler.pixel(7, 5), kPlayHead);
    EXPECT_EQ(ruler.pixel(13, 5), kPlayHead);
    EXPECT_EQ(ruler.pixel(10, 1), kPlayHead);
    EXPECT_EQ(ruler.pixel(9, 3), kBackground);

    mView->SetPlayHeadVisible(false);
    const QImage hidden = Draw([&](QPainter& g) { mView->DrawTimeLine(g, 846, 76, false); }, 846, 76);
    EXPECT_EQ(hidden.pixel(10, 30), kBackground);
}

TEST_F(TimelineTest, RulerTicksAreLongerEveryTenthFrame)
{
    const QImage ruler = Draw([&](QPainter& g) { mView->DrawRuler(g, 846, 12); }, 846, 12);
    auto tickLength = [&](int x) {
        int length = 0;
        for (int y = 10; y >= 0 && ruler.pixel(x, y) == kTick; --y)
            ++length;
        return length;
    };
    // Lines from y 11 (the outline) up: 8 pixels drawn for a 7-pixel tick, the
    // bottom one under the outline.
    EXPECT_EQ(tickLength(50), 7);
    EXPECT_EQ(tickLength(45), 5);
    EXPECT_EQ(tickLength(5), 5);
    EXPECT_EQ(tickLength(3), 0);
}

TEST_F(TimelineTest, LegEndLinesMarkSharedLegBoundariesWhileDragging)
{
    auto a = AddTripLayer("A", 0);
    auto b = AddTripLayer("B", 0);
    b->mSelected = true;
    // Same route, same start: every leg boundary is shared.
    const int end = TripOf(a)->CalculateNumFrames();
    const int x = end * 5 - 1;
    const QImage plain = Draw([&](QPainter& g) { mView->DrawTimeLine(g, 846, 76, false); }, 846, 76);
    const QImage lines = Draw([&](QPainter& g) { mView->DrawTimeLine(g, 846, 76, true); }, 846, 76);
    EXPECT_EQ(plain.pixel(x, 10), kBackground);
    const QColor marked = QColor(lines.pixel(x, 10));
    EXPECT_LT(marked.red(), 0xEC) << "a translucent black line";
    EXPECT_GT(marked.red(), 0x80);

    // When both trips are the selected ones, nothing is shared with another.
    a->mSelected = true;
    const QImage both = Draw([&](QPainter& g) { mView->DrawTimeLine(g, 846, 76, true); }, 846, 76);
    EXPECT_EQ(both.pixel(x, 10), kBackground);
}

TEST_F(TimelineTest, LegEndLinesGoWithTheNextPaintOfTheRows)
{
    auto a = AddTripLayer("A", 0);
    auto b = AddTripLayer("B", 0);
    b->mSelected = true;
    const int x = TripOf(a)->CalculateNumFrames() * 5 - 1;
    QWidget* canvas = mView->EffectViewCanvas();
    const auto marked = [&] { return canvas->grab().toImage().pixel(x, 10) != kBackground; };

    // A point moved (by the mouse or an arrow key) asks for the lines once.
    mView->MovieChanged(true);
    EXPECT_TRUE(marked());
    // Any later paint goes without them: a repaint, scrolling, a scale change.
    EXPECT_FALSE(marked());
    mView->MovieChanged(true);
    mView->VScroller()->setValue(mView->VScroller()->maximum());
    mView->VScroller()->setValue(0);
    QCoreApplication::processEvents();
    EXPECT_FALSE(marked());
    mView->MovieChanged(true);
    mView->EnlargeScale();
    mView->ReduceScale();
    QCoreApplication::processEvents();
    EXPECT_FALSE(marked());
}

TEST_F(TimelineTest, TheColumnShowsNamesEyesAndTheDropLine)
{
    auto a = AddTripLayer("Visible", 0);
    auto b = AddTripLayer("Hidden", 0);
    b->SetEnabled(false);
    const QImage column = Draw([&](QPainter& g) { mView->DrawLayerColumn(g, 120, 76); }, 120, 76);
    // Eyes of the two kinds differ; names are drawn in black from x 26.
    const QImage eyeShown = column.copy(3, 59, 16, 14);
    const QImage eyeHidden = column.copy(3, 39, 16, 14);
    EXPECT_NE(eyeShown, eyeHidden);
    bool ink = false;
    for (int x = 26; x < 76 && !ink; ++x)
        for (int y = 60; y < 70 && !ink; ++y)
            ink = qGray(column.pixel(x, y)) < 100;
    EXPECT_TRUE(ink);

    ASSERT_TRUE(mView->LayerControlBox_MouseDown(60, RowY(0)));
    mView->LayerControlBox_MouseDrag(60, RowY(1));
    const QImage dragging = Draw([&](QPainter& g) { mView->DrawLayerColumn(g, 120, 76); }, 120, 76);
    // Moving up: the line runs 2 pixels inside the target row's top edge.
    EXPECT_EQ(dragging.pixel(100, 36 + 2), qRgb(0, 0, 0));
    mView->LayerControlBox_MouseUp(60, RowY(1));
}

TEST_F(TimelineTest, EveryRedrawOfTheRowsRenewsTheMovieLength)
{
    const int before = mWindow.mLengthTexts;
    mView->MovieChanged(false);
    mView->MovieChanged(true);
    EXPECT_EQ(mWindow.mLengthTexts, before + 2);
}

TEST_F(TimelineTest, RowsInViewAreDrawnAsWhenEveryRowIsDrawn)
{
    // Rows out of view are left out of a paint; what shows is as if all were drawn.
    const QString names[] = { "Plain", "A name far too long for the column, cut short", "Bold and selected",
        QString("a") + QString(12, QChar(0x0301)) + QString("b") + QString(12, QChar(0x0316)), // stacked marks
        QString::fromUtf8("\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D mixed"), QString::fromUtf8("\xF0\x9F\x9A\x82 train"),
        QString::fromUtf8("\xE0\xBD\x80\xE0\xBE\xB2\xE0\xBE\xB1\xE0\xBE\xB2"), "" };
    for (int i = 0; i < 60; ++i) {
        auto layer = AddTripLayer(names[i % 8] + QString(" %1").arg(i), (i * 7) % 40);
        layer->mSelected = i % 8 == 2;
        layer->SetEnabled(i % 5 != 0);
    }
    const int rows = mView->EffectViewCanvas()->height();
    const int extra = 61 * EffectView::kRowHeight + 200;
    const auto inView = [&](int width, const std::function<void(QPainter&)>& draw) { return Draw(draw, width, rows); };
    // Drawn onto a surface that reaches far past the canvas on both sides, then cut to it.
    const auto everyRow = [&](int width, const std::function<void(QPainter&)>& draw) {
        return Draw(
            [&](QPainter& g) {
                g.translate(0, extra);
                draw(g);
            },
            width, rows + 2 * extra)
            .copy(0, extra, width, rows);
    };
    const int minimum = mView->VScroller()->minimum();
    ASSERT_LT(minimum, -1000);
    for (const int scroll : { 0, -7, -150, -613, minimum / 2, minimum + 3, minimum }) {
        SCOPED_TRACE(scroll);
        mView->VScroller()->setValue(scroll);
        const auto column = [&](QPainter& g) { mView->DrawLayerColumn(g, 120, rows); };
        const auto timeline = [&](QPainter& g) { mView->DrawTimeLine(g, 846, rows, false); };
        EXPECT_EQ(inView(120, column), everyRow(120, column));
        EXPECT_EQ(inView(846, timeline), everyRow(846, timeline));
    }
}
