/*
 * Collects each screen's whole geometry in the order QGuiApplication lists them and lets
 * WindowGeometry::FindScreen pick the one the window frame overlaps most.
 */
#include "window/UberWindow.h"

#include "window/WindowGeometry.h"

#include <QGuiApplication>
#include <QScreen>

namespace vy {

int UberWindow::FindScreen() const
{
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens.append(screen->geometry());
    return WindowGeometry::FindScreen(frameGeometry(), screens);
}

} // namespace vy
