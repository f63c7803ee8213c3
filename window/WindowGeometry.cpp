/*
 * Sizing arithmetic for a project window that reads no widgets: fitting window and preview to a
 * screen's usable area, pulling a window back onto it, choosing the screen it covers most, placing
 * the controls around the effect group, and formatting the movie length. The functions share only
 * the header's constants.
 */
#include "window/WindowGeometry.h"

#include "platform/RealToInt.h"

#include <algorithm>

namespace vy::WindowGeometry {

namespace {
int64_t Overlap(const QRect& a, const QRect& b)
{
    // Right and bottom are left + width and top + height, so rectangles that
    // only touch give 0.
    const int64_t l1 = a.x(), t1 = a.y(), r1 = l1 + a.width(), b1 = t1 + a.height();
    const int64_t l2 = b.x(), t2 = b.y(), r2 = l2 + b.width(), b2 = t2 + b.height();
    // Touching edges pass this test but give a zero width or height, so they count as no overlap;
    // int64_t keeps the product of two large sides from overflowing int.
    if (!(l1 <= r2 && l2 <= r1 && t1 <= b2 && t2 <= b1))
        return 0;
    return (std::min(r1, r2) - std::max(l1, l2)) * (std::min(b1, b2) - std::max(t1, t2));
}
} // namespace

Fit FitToScreen(int frameWidth, int frameHeight, int extraWidth, int extraHeight, const QRect& available)
{
    Fit fit;
    fit.previewWidth = frameWidth;
    fit.previewHeight = frameHeight;
    fit.windowWidth = std::max(frameWidth + extraWidth, kMinFittedWidth);
    fit.windowHeight = std::max(frameHeight + extraHeight, kMinFittedHeight);
    // A zero frame height gives ratio 1, so nothing divides by zero.
    const double ratio = frameHeight > 0 ? double(frameWidth) / double(frameHeight) : 1.0;
    // Example: frame 1920x1080, extras 128x200, usable 1280x800. Width 2048 is too wide, so the
    // window gets 1280 and the preview 1152x648 (window height 848). 780 is then too low for 848,
    // so the window height becomes 780, the preview 1031x580 and the window width 1159.
    if (available.width() < fit.windowWidth) {
        fit.windowWidth = available.width();
        fit.previewWidth = fit.windowWidth - extraWidth;
        fit.previewHeight = RealToInt(double(fit.previewWidth) / ratio);
        fit.windowHeight = std::max(fit.previewHeight + extraHeight, kMinFittedHeight);
    }
    if (available.height() - kTopMargin < fit.windowHeight) {
        fit.windowHeight = available.height() - kTopMargin;
        fit.previewHeight = fit.windowHeight - extraHeight;
        fit.previewWidth = RealToInt(double(fit.previewHeight) * ratio);
        fit.windowWidth = std::max(fit.previewWidth + extraWidth, kMinFittedWidth);
    }
    // A screen too small for the controls still leaves a usable preview.
    fit.previewWidth = std::max(fit.previewWidth, 1);
    fit.previewHeight = std::max(fit.previewHeight, 1);
    return fit;
}

QPoint KeepOnScreen(const QRect& window, const QRect& available)
{
    QPoint pos = window.topLeft();
    // Each axis is checked on its own: a window sticking out on either side moves to the area's
    // left edge, and one too low or less than kTopMargin below the top moves to kTopMargin under
    // the area's top.
    if (window.x() + window.width() > available.x() + available.width() || window.x() < available.x())
        pos.setX(available.x());
    if (window.y() + window.height() > available.y() + available.height() || window.y() - kTopMargin < available.y())
        pos.setY(available.y() + kTopMargin);
    return pos;
}

int FindScreen(const QRect& window, const QList<QRect>& screens)
{
    int64_t best = 0;
    // best starts at 0 and grows only on a strict >, so index 0 wins when nothing overlaps and the
    // earlier screen wins on ties.
    int number = 0;
    for (int i = 0; i < screens.size(); ++i) {
        const int64_t area = Overlap(screens[i], window);
        if (area > best) {
            best = area;
            number = i;
        }
    }
    return number;
}

void AdjustToNewSize(Layout& l, int timelineLeft)
{
    const QRect& eg = l.effectGroup;
    // The preview and the play button are centred on half the effect group's x, and the preview
    // vertically on the group's height.
    l.previewPos.setX(RealToInt(eg.x() / 2.0 - l.preview.width() / 2.0));
    l.previewPos.setY(RealToInt(eg.height() / 2.0 - l.preview.height() / 2.0 + eg.y()));
    // The button row starts 13 pixels below the effect group, and the progress bar 4 pixels lower.
    const int y = eg.y() + eg.height() + 13;
    l.buttonRowTop = y;
    l.progressTop = y + 4;
    l.effectGroupHeight = std::max(l.preview.height(), l.minEffectHeight);
    l.playButtonLeft = RealToInt(eg.x() / 2.0 - l.playButton.width() / 2.0);
    const int timelineTop = y + l.playButton.height() + 13;
    const int belowTimeline = std::max(15, 2 + l.lengthTextHeight);
    const int timelineHeight = l.windowHeight - timelineTop - belowTimeline;
    // A timeline starting above the effect group's bottom gets the group's x less 18 as its width;
    // otherwise it gets the window width less 18. Negative sizes from a small window are clamped
    // to 0 below.
    const int timelineWidth = timelineTop < eg.y() + l.effectGroupHeight ? eg.x() - 18 : l.windowWidth - 18;
    l.timeline = QRect(timelineLeft, timelineTop, std::max(timelineWidth, 0), std::max(timelineHeight, 0));
    l.lengthText = QRect(timelineLeft, timelineTop + l.timeline.height() + 2, l.timeline.width(), l.lengthTextHeight);
}

QString MovieLengthText(int totalFrames, double fps)
{
    if (!(fps > 0))
        fps = 30; // a format always has a rate; guard the divisions anyway
    // Example: 3700 frames at 30 fps give 2 minutes, a rest of 100 frames, 3 seconds and 10
    // frames, shown as "2:03:10".
    const int minutes = RealToInt((totalFrames / 60.0) / fps);
    const int rest = RealToInt(totalFrames - double(int64_t(minutes) * 60) * fps);
    const int seconds = RealToInt(rest / fps);
    const int frames = RealToInt(rest - seconds * fps);
    return QStringLiteral("%1:%2:%3 total duration (min:sec:frames)")
        .arg(minutes)
        .arg(seconds, 2, 10, QLatin1Char('0'))
        .arg(frames, 2, 10, QLatin1Char('0'));
}

} // namespace vy::WindowGeometry
