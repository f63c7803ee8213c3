#pragma once

#include <QMainWindow>

namespace vy {

// A window that knows which screen it stands on.
class UberWindow : public QMainWindow
{
    Q_OBJECT
public:
    using QMainWindow::QMainWindow;

    // The number of the screen the window overlaps most (whole screen
    // rectangles), the first one on ties, 0 when none overlaps.
    int FindScreen() const;
};

} // namespace vy
