#pragma once

#include <QByteArray>

class QWidget;

namespace vy {

// What the window manager does to a top-level window that Qt 6.4 does not
// tell, or tells late: whether it holds the window in a state that keeps its
// size (shaded, that is rolled up into its title bar, among them), and
// bringing a minimized window back without changing its other states. On the
// X11 window system only; elsewhere Qt's word is all there is.
namespace WindowManagerState {

// The window manager holds the window maximized, full screen, minimized or
// shaded, as it announces now (_NET_WM_STATE), whether or not Qt has heard
// of it yet.
bool Holds(const QWidget& window);

// A native event of the window (QWidget::nativeEvent) by which the window
// manager announces a change of the window's states or of the frame it puts
// around it (_NET_WM_STATE, _NET_FRAME_EXTENTS).
bool AnnouncesStateOrFrame(const QWidget& window, const QByteArray& eventType, const void* message);

// Brings the window to the front and activates it; a minimized window comes
// back as it was before, maximized or full screen included.
void BringBack(QWidget& window);

} // namespace WindowManagerState

} // namespace vy
