#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

namespace vy {

// Where the floating label editor goes, apart from the widgets so it can be
// checked against made-up screens.
namespace LabelEditorPlacement {

// The editor's text field starts this far down; the window ends this far
// below the last text line.
constexpr int kTextTop = 26;
constexpr int kBelowText = 6;
// The window keeps this far below the top of the usable area.
constexpr int kTopMargin = 12;

struct Screen
{
    QRect geometry; // the whole screen
    QRect available; // without panels and docks
};

// The number of CR-separated lines of a label text; 0 for an empty text.
int CountLines(const QString& text);

// The window height for lines of the given text height (at least one line).
int WindowHeight(int textHeight, int lines);

// Index of the screen whose whole rectangle the window overlaps most; the
// first one on ties, 0 when it overlaps none.
int FindScreen(const QRect& window, const QList<Screen>& screens);

// The largest height a window may take on the screen whose whole rectangle
// it overlaps most: the usable area's height less kTopMargin, so that a
// window kept kTopMargin below the usable area's top ends within it.
int LargestHeight(const QRect& window, const QList<Screen>& screens);

// The window's place for a window of width x height whose bottom edge sits
// on the label box's top and whose left edge on the box's left (screen
// pixels), on the screen the window overlaps most there: no taller than
// LargestHeight, kept inside the usable area's right edge (a wider window
// starts at its left edge) and at least kTopMargin below its top. The bottom
// is not tested.
QRect Place(int boxLeft, int boxTop, int width, int height, const QList<Screen>& screens);

} // namespace LabelEditorPlacement
} // namespace vy
