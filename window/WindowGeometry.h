#pragma once

#include <QList>
#include <QRect>
#include <QString>

namespace vy {

// The sizing rules of a project window, apart from the widgets so they can be
// checked against known screens and formats.
namespace WindowGeometry {

// The smallest fitted window, and the room kept free at the top of the screen.
constexpr int kMinFittedWidth = 670;
constexpr int kMinFittedHeight = 620;
constexpr int kTopMargin = 20;

struct Fit
{
    int windowWidth = 0;
    int windowHeight = 0;
    int previewWidth = 0;
    int previewHeight = 0;
};

// The window and preview size for a frame size on a screen's usable area:
// the frame size when it fits, else shrunk keeping the aspect ratio (width
// test first, then the height test, which recomputes the width).
Fit FitToScreen(int frameWidth, int frameHeight, int extraWidth, int extraHeight, const QRect& available);

// The window's new position so it lies on the usable area (unchanged when it fits).
QPoint KeepOnScreen(const QRect& window, const QRect& available);

// Index of the screen the window overlaps most (whole screen rectangles);
// the first one on ties, 0 when none overlaps.
int FindScreen(const QRect& window, const QList<QRect>& screens);

struct Layout
{
    // In: the window and the controls whose places the layout reads.
    int windowWidth = 0;
    int windowHeight = 0;
    QRect effectGroup;
    QSize preview;
    QSize playButton;
    int minEffectHeight = 0;
    // The length line's height in its font. The 15 pixels the timeline keeps
    // free below it hold 2 pixels of gap and a line of up to 13 pixels; a
    // taller line takes its room from the timeline, so it is never cut.
    int lengthTextHeight = 13;
    // Out.
    QPoint previewPos;
    int buttonRowTop = 0;
    int progressTop = 0;
    int effectGroupHeight = 0;
    int playButtonLeft = 0;
    QRect timeline;
    QRect lengthText;
};

// Places the preview, button row, progress bar, timeline and length line for
// the window's current size. The timeline and the length line keep their
// left edge (timelineLeft).
void AdjustToNewSize(Layout& layout, int timelineLeft);

// "m:ss:ff total duration (min:sec:frames)" for a total frame count at a rate.
QString MovieLengthText(int totalFrames, double fps);

} // namespace WindowGeometry
} // namespace vy
