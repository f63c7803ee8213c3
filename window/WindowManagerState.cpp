/*
 * Reads and nudges a top-level window's X11 window-manager state directly over Qt's xcb
 * connection. Connection returns null when the application isn't on X11, which makes the X11 steps
 * back off; Atom and KnownAtoms intern the needed names once per process. Holds reads
 * _NET_WM_STATE from the server, AnnouncesStateOrFrame picks out native events that change that
 * property or the frame extents, and BringBack restores a minimized window by mapping it.
 */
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
    // xcb replies are allocated with malloc and belong to the caller, hence std::free as the
    // deleter; a failed request gives a null reply and so XCB_ATOM_NONE.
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
    xcb_atom_t maximizedVert = XCB_ATOM_NONE;
    xcb_atom_t maximizedHorz = XCB_ATOM_NONE;
    xcb_atom_t fullScreen = XCB_ATOM_NONE;
    xcb_atom_t hidden = XCB_ATOM_NONE;
    xcb_atom_t shaded = XCB_ATOM_NONE;
};

const Atoms& KnownAtoms(xcb_connection_t* connection)
{
    // A function-local static: the atoms are interned on the first call, with the connection that
    // call passes, and reused after that.
    static const Atoms atoms { Atom(connection, "_NET_WM_STATE"), Atom(connection, "_NET_FRAME_EXTENTS"),
        Atom(connection, "_NET_WM_STATE_MAXIMIZED_VERT"), Atom(connection, "_NET_WM_STATE_MAXIMIZED_HORZ"),
        Atom(connection, "_NET_WM_STATE_FULLSCREEN"), Atom(connection, "_NET_WM_STATE_HIDDEN"),
        Atom(connection, "_NET_WM_STATE_SHADED") };
    return atoms;
}

} // namespace

bool Holds(const QWidget& window)
{
    xcb_connection_t* connection = Connection();
    // internalWinId is 0 while the widget has no native window yet, and then nothing is asked of
    // the server.
    const WId id = window.internalWinId();
    if (!connection || !id)
        return false;
    const Atoms& atoms = KnownAtoms(connection);
    // Asks for up to 64 32-bit values of type ATOM without deleting the property, and waits for
    // the server's reply.
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection,
            xcb_get_property(connection, false, xcb_window_t(id), atoms.state, XCB_ATOM_ATOM, 0, 64), nullptr),
        &std::free);
    // A window without the property comes back with format 0 and counts as held in no state.
    if (!reply || reply->format != 32)
        return false;
    const auto* states = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / int(sizeof(xcb_atom_t));
    bool vertically = false;
    bool horizontally = false;
    for (int i = 0; i < count; ++i) {
        // Full screen, hidden or shaded alone is enough; maximized counts only when both the
        // vertical and horizontal atoms are present.
        if (states[i] == atoms.fullScreen || states[i] == atoms.hidden || states[i] == atoms.shaded)
            return true;
        vertically |= states[i] == atoms.maximizedVert;
        horizontally |= states[i] == atoms.maximizedHorz;
    }
    return vertically && horizontally;
}

bool AnnouncesStateOrFrame(const QWidget& window, const QByteArray& eventType, const void* message)
{
    xcb_connection_t* connection = Connection();
    if (!connection || eventType != "xcb_generic_event_t" || !message)
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // Masking off the high bit, which marks events sent by another client, treats those like
    // events from the server.
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
        return false;
    const auto* property = static_cast<const xcb_property_notify_event_t*>(message);
    const Atoms& atoms = KnownAtoms(connection);
    return property->window == xcb_window_t(window.internalWinId())
        && (property->atom == atoms.state || property->atom == atoms.frame);
}

void BringBack(QWidget& window)
{
    window.show();
    if (window.isMinimized()) {
        // The states to keep, for example Maximized out of Minimized plus Maximized. The window is
        // mapped directly only when such a state remains; otherwise Qt is asked to clear the
        // minimized flag.
        const Qt::WindowStates back = window.windowState() & ~Qt::WindowMinimized;
        xcb_connection_t* connection = Connection();
        const WId id = window.internalWinId();
        if (back != Qt::WindowNoState && connection && id) {
            // Qt 6.4 (xcb) brings a minimized window back by taking maximize
            // and full screen off and putting them on again, so the window
            // manager shows it in its normal size for a moment. Mapping the
            // window is all the window manager needs (ICCCM 4.1.4); Qt hears
            // of the state from it.
            xcb_map_window(connection, xcb_window_t(id));
            // Sends the map request now instead of leaving it in xcb's output buffer.
            xcb_flush(connection);
        } else {
            window.setWindowState(back);
        }
    }
    // Raising and activating happen in every case, also for a window that was never minimized.
    window.raise();
    window.activateWindow();
}

} // namespace vy::WindowManagerState
