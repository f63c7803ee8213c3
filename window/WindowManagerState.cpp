#include "window/WindowManagerState.h"

#include <QGuiApplication>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace vy::WindowManagerState {

namespace {

xcb_connection_t* Connection()
{
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t Atom(xcb_connection_t* connection, const char* name)
{
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, false, uint16_t(std::strlen(name)), name), nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The atoms asked for once: the program has one connection to the X server.
struct Atoms
{
    xcb_atom_t state = XCB_ATOM_NONE;
    xcb_atom_t frame = XCB_ATOM_NONE;
};

const Atoms& KnownAtoms(xcb_connection_t* connection)
{
    static const Atoms atoms { Atom(connection, "_NET_WM_STATE"), Atom(connection, "_NET_FRAME_EXTENTS") };
    return atoms;
}

} // namespace

bool AnnouncesStateOrFrame(const QWidget& window, const QByteArray& eventType, const void* message)
{
    xcb_connection_t* connection = Connection();
    if (!connection || eventType != "xcb_generic_event_t" || !message)
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
        return false;
    const auto* property = static_cast<const xcb_property_notify_event_t*>(message);
    const Atoms& atoms = KnownAtoms(connection);
    return property->window == xcb_window_t(window.internalWinId())
        && (property->atom == atoms.state || property->atom == atoms.frame);
}

} // namespace vy::WindowManagerState
