/*
 * Tests the window geometry helpers on plain numbers, with no widgets involved. FitToScreen sizes
 * the window and its preview from a frame size, the room needed around the preview and the
 * screen's available area. FindScreen picks the screen a rect overlaps most, and KeepOnScreen
 * gives the corner that keeps a rect inside an area. AdjustToNewSize lays out a Layout in place,
 * and MovieLengthText formats a frame count.
 */
#include "window/WindowGeometry.h"

#include <gtest/gtest.h>

using namespace vy::WindowGeometry;

TEST(WindowGeometry, FitsTheFrameToTheScreen)
{
    struct Case
    {
        int w, h;
        QRect avail;
        int winW, winH, pw, ph;
    };
    // In the first case 720 + 280 = 1000 and 480 + 165 = 645. A 320 x 240 frame is expected in a
    // 670 x 620 window, not 600 x 405. In the fourth case the screen is narrower than 1920 + 280:
    // 1304 - 280 = 1024, 1024 x 1080 / 1920 = 576, and 576 + 165 = 741.
    const Case cases[] = {
        { 720, 480, { 0, 0, 2560, 1400 }, 1000, 645, 720, 480 },
        { 720, 576, { 0, 0, 2560, 1400 }, 1000, 741, 720, 576 },
        { 320, 240, { 0, 0, 2560, 1400 }, 670, 620, 320, 240 },
        { 1920, 1080, { 0, 0, 1304, 900 }, 1304, 741, 1024, 576 },
        { 1920, 1080, { 0, 0, 1560, 760 }, 1302, 740, 1022, 575 },
    };
    for (const auto& c : cases) {
        // 280 and 165 are the width and height the window needs besides the preview, as the first
        // case's sums show.
        const Fit f = FitToScreen(c.w, c.h, 280, 165, c.avail);
        EXPECT_EQ(f.windowWidth, c.winW) << c.w << "x" << c.h;
        EXPECT_EQ(f.windowHeight, c.winH) << c.w << "x" << c.h;
        EXPECT_EQ(f.previewWidth, c.pw) << c.w << "x" << c.h;
        EXPECT_EQ(f.previewHeight, c.ph) << c.w << "x" << c.h;
    }
}

TEST(WindowGeometry, ScreenSearchAndKeepingOnScreen)
{
    const QList<QRect> screens { { 0, 0, 640, 480 }, { 640, 0, 320, 480 } };
    // The rect spans x 620 to 660, so it overlaps each screen by 20 pixels.
    EXPECT_EQ(FindScreen({ 620, 100, 40, 10 }, screens), 0); // equal overlaps: the first
    EXPECT_EQ(FindScreen({ 700, 100, 40, 10 }, screens), 1);
    // A rect on no screen gets screen 0.
    EXPECT_EQ(FindScreen({ 5000, 5000, 40, 10 }, screens), 0);

    const QRect avail(0, 25, 1000, 700);
    EXPECT_EQ(KeepOnScreen({ 100, 100, 500, 400 }, avail), QPoint(100, 100));
    // A rect 10 pixels past the left edge is moved to x 0, and its y stays.
    EXPECT_EQ(KeepOnScreen({ -10, 100, 500, 400 }, avail), QPoint(0, 100));
    EXPECT_EQ(KeepOnScreen({ 700, 30, 500, 400 }, avail), QPoint(0, 45));
}

namespace {
// "PAL" in its 1000 x 741 window, laid out twice as its resize events do.
Layout SettledPal(int lengthTextHeight)
{
    // The fields set here are the inputs; AdjustToNewSize fills the rest.
    Layout l;
    l.windowWidth = 1000;
    l.windowHeight = 741;
    l.effectGroup = QRect(738, 8, 254, 487);
    l.preview = QSize(720, 576);
    l.playButton = QSize(122, 20);
    l.minEffectHeight = 480;
    l.lengthTextHeight = lengthTextHeight;
    // 9 is the side margin: the preview lands at x 9 and the timeline spans 1000 - 2 x 9 = 982.
    AdjustToNewSize(l, 9);
    l.effectGroup.setHeight(l.effectGroupHeight); // the group as the first pass left it
    // The second pass starts from the group height the first one computed, which is what the tests
    // expect once the layout has settled.
    AdjustToNewSize(l, 9);
    return l;
}
} // namespace

TEST(WindowGeometry, PalLayoutSettlesAsExpected)
{
    // The timeline ends at 630 + 96 = 726, and the length line starts 2 below it at 728; 728 + 13
    // = 741 is exactly the window's bottom.
    const Layout l = SettledPal(13);
    EXPECT_EQ(l.previewPos, QPoint(9, 8));
    EXPECT_EQ(l.effectGroupHeight, 576);
    EXPECT_EQ(l.buttonRowTop, 597);
    EXPECT_EQ(l.playButtonLeft, 308);
    EXPECT_EQ(l.progressTop, 601);
    EXPECT_EQ(l.timeline, QRect(9, 630, 982, 96));
    EXPECT_EQ(l.lengthText, QRect(9, 728, 982, 13));
}

TEST(WindowGeometry, TheLengthLineKeepsTheHeightOfItsFontInsideTheWindow)
{
    struct Case
    {
        int lineHeight;
        int timelineHeight;
    };
    // Up to 13 pixels the line fits the 15 below the timeline; a taller one
    // (DejaVu Sans and Noto Sans at 10 pt are 15 and 18) shortens the timeline.
    const Case cases[] = { { 10, 96 }, { 13, 96 }, { 15, 94 }, { 18, 91 }, { 40, 69 } };
    // Each pixel of line height over 13 comes off the timeline: 15 gives 96 - 2 = 94, 18 gives 91,
    // 40 gives 69.
    for (const auto& c : cases) {
        const Layout l = SettledPal(c.lineHeight);
        EXPECT_EQ(l.timeline, QRect(9, 630, 982, c.timelineHeight)) << c.lineHeight;
        EXPECT_EQ(l.lengthText, QRect(9, 630 + c.timelineHeight + 2, 982, c.lineHeight)) << c.lineHeight;
        // Whatever the font, the line's bottom stays inside the window.
        EXPECT_LE(l.lengthText.y() + l.lengthText.height(), l.windowHeight) << c.lineHeight;
    }
}

TEST(WindowGeometry, MovieLengthText)
{
    struct Case
    {
        int total;
        double fps;
        const char* text;
    };
    // The text is minutes, seconds and leftover frames: 95 frames at 30 are 3 s and 5 frames, and
    // 3600 at 25 are 144 s, which is 2:24:00. A rate of 0 gives the same text as 30.
    const Case cases[] = {
        { 1800, 30, "1:00:00" },
        { 95, 30, "0:03:05" },
        { 300, 29.97, "0:10:00" },
        { 3600, 25, "2:24:00" },
        { 0, 30, "0:00:00" },
        { 1800, 0, "1:00:00" },
    };
    // Every text ends with the same fixed suffix.
    for (const auto& c : cases)
        EXPECT_EQ(MovieLengthText(c.total, c.fps), QString(c.text) + " total duration (min:sec:frames)") << c.total;
}
