#pragma once

#include <QByteArray>

class QWidget;

namespace vy {

// What the window manager does to a top-level window that Qt 6.4 does not
// tell: the frame it announces. On the X11 window system only; elsewhere Qt's
// word is all there is.
namespace WindowManagerState {

// A native event of the window (QWidget::nativeEvent) by which the window
// manager announces a change of the window's states or of the frame it puts
// around it (_NET_WM_STATE, _NET_FRAME_EXTENTS).
bool AnnouncesStateOrFrame(const QWidget& window, const QByteArray& eventType, const void* message);

} // namespace WindowManagerState

} // namespace vy
