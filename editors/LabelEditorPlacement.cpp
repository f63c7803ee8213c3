/*
 * Computes where the floating label editor window goes, from plain rectangles and a list of
 * screens. Place puts the window above the label box, picks the screen it overlaps most through
 * FindScreen, caps its height with FitHeight and shifts it into that screen's usable area.
 * LargestHeight applies the same cap alone.
 */
#include "editors/LabelEditorPlacement.h"

#include "model/Globals.h"

#include <algorithm>
#include <cstdint>

namespace vy::LabelEditorPlacement {

int CountLines(const QString& text)
{
    // Only CR counts as a break, so "a\rb" gives 2 and a trailing CR adds an empty line.
    return text.isEmpty() ? 0 : int(text.count(QChar(13))) + 1;
}

int WindowHeight(int textHeight, int lines)
{
    return kTextTop + textHeight * std::max(lines, 1) + kBelowText;
}

int FindScreen(const QRect& window, const QList<Screen>& screens)
{
    int best = 0;
    int64_t bestArea = 0;
    for (int i = 0; i < screens.size(); ++i) {
        const QRect& s = screens[i].geometry;
        const int64_t area = Globals::IntersectArea(window.left(), window.top(), window.left() + window.width(),
            window.top() + window.height(), s.left(), s.top(), s.left() + s.width(), s.top() + s.height());
        // Strictly greater keeps the first screen on ties, and best stays 0 when nothing overlaps.
        if (area > bestArea) {
            best = i;
            bestArea = area;
        }
    }
    return best;
}

namespace {

int FitHeight(int height, const QRect& usable)
{
    // The max with 1 keeps the height positive: a usable area 10 pixels tall gives 1.
    return std::min(height, std::max(usable.height() - kTopMargin, 1));
}

} // namespace

int LargestHeight(const QRect& window, const QList<Screen>& screens)
{
    return screens.isEmpty() ? window.height()
                             : FitHeight(window.height(), screens[FindScreen(window, screens)].available);
}

QRect Place(int boxLeft, int boxTop, int width, int height, const QList<Screen>& screens)
{
    const int64_t left = boxLeft;
    const QRect window(
        int(left), int(std::clamp<int64_t>(int64_t(boxTop) - height, INT32_MIN, INT32_MAX)), width, height);
    if (screens.isEmpty())
        return window;
    const QRect& usable = screens[FindScreen(window, screens)].available;
    const int fitted = FitHeight(height, usable);
    const int64_t usableRight = int64_t(usable.left()) + usable.width();
    // With a usable area from 0 to 1920, left 1800 and width 300, this gives min(2100, 1920) - 300
    // = 1620. A wider window starts at usable.left().
    const int64_t x = std::max(std::min(left + width, usableRight) - width, int64_t(usable.left()));
    // The capped height is used here, so the bottom meets the box's top unless kTopMargin pushes
    // the window lower.
    const int64_t y = std::max(int64_t(boxTop) - fitted, int64_t(usable.top()) + kTopMargin);
    return QRect(int(x), int(y), width, fitted);
}

} // namespace vy::LabelEditorPlacement
