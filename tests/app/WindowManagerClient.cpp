/*
 * Acts as a second X client, over xcb, that reads windows and asks the window manager to change
 * them. The constructor connects and keeps the root of the default screen; IsConnected is false
 * when either step fails. Look gathers a window's geometry, map state, frame extents and EWMH
 * states into a Seen. Watch subscribes to a window's ConfigureNotify events, which SizesTaken
 * drains. Every state, move and minimize request is a client message built by SendToRoot. Every
 * reply is owned by Owned, which releases it with free.
 */
#include "tests/app/WindowManagerClient.h"

#include <xcb/xcb.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace vy::test {

namespace {
// xcb hands out replies allocated with malloc, so free releases them; Own also takes null, for a
// failed request.
template <typename Reply> using Owned = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply> Owned<Reply> Own(Reply* reply)
{
    return Owned<Reply>(reply, &std::free);
}
} // namespace

QString WindowManagerClient::Seen::Describe() const
{
    // The frame is printed in the order left, right, top, bottom, which is the order of
    // _NET_FRAME_EXTENTS.
    QString text = QStringLiteral("content %1,%2 %3x%4, frame %5,%6,%7,%8")
                       .arg(content.x())
                       .arg(content.y())
                       .arg(content.width())
                       .arg(content.height())
                       .arg(frame.left())
                       .arg(frame.right())
                       .arg(frame.top())
                       .arg(frame.bottom());
    if (maximized)
        text += QStringLiteral(", maximized");
    if (fullscreen)
        text += QStringLiteral(", fullscreen");
    if (undecorated)
        text += QStringLiteral(", undecorated");
    if (hidden)
        text += QStringLiteral(", minimized");
    if (shaded)
        text += QStringLiteral(", shaded");
    if (!shown)
        text += QStringLiteral(", not shown");
    return text;
}

WindowManagerClient::WindowManagerClient()
{
    int screen = 0;
    // xcb_connect fills in the default screen's number, which then selects that screen's root.
    mConnection = xcb_connect(nullptr, &screen);
    if (xcb_connection_has_error(mConnection))
        return;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(mConnection));
    // Steps the iterator to the screen with that number; when the server has fewer screens, mRoot
    // stays 0.
    for (; it.rem && screen > 0; --screen)
        xcb_screen_next(&it);
    if (it.rem)
        mRoot = it.data->root;
}

WindowManagerClient::~WindowManagerClient()
{
    xcb_disconnect(mConnection);
}

bool WindowManagerClient::IsConnected() const
{
    return !xcb_connection_has_error(mConnection) && mRoot != 0;
}

uint32_t WindowManagerClient::Atom(const char* name)
{
    // only_if_exists is false, so a name the server lacks is created; a failed request gives
    // XCB_ATOM_NONE.
    const auto reply = Own(xcb_intern_atom_reply(
        mConnection, xcb_intern_atom(mConnection, false, uint16_t(std::strlen(name)), name), nullptr));
    return reply ? uint32_t(reply->atom) : uint32_t(XCB_ATOM_NONE);
}

WindowManagerClient::Seen WindowManagerClient::Look(uint32_t window)
{
    Seen seen;
    // Geometry gives the size, and translating 0,0 into root coordinates gives the place on
    // screen; when either request fails, content stays an empty QRect.
    const auto geometry = Own(xcb_get_geometry_reply(mConnection, xcb_get_geometry(mConnection, window), nullptr));
    const auto place = Own(xcb_translate_coordinates_reply(
        mConnection, xcb_translate_coordinates(mConnection, window, mRoot, 0, 0), nullptr));
    if (geometry && place)
        seen.content = QRect(place->dst_x, place->dst_y, geometry->width, geometry->height);
    const auto attributes
        = Own(xcb_get_window_attributes_reply(mConnection, xcb_get_window_attributes(mConnection, window), nullptr));
    seen.shown = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;

    const auto extents = Own(xcb_get_property_reply(mConnection,
        xcb_get_property(mConnection, false, window, Atom("_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 0, 4), nullptr));
    // The property must hold exactly four 32-bit values (16 bytes); otherwise frame stays zero.
    if (extents && extents->format == 32 && xcb_get_property_value_length(extents.get()) == 16) {
        const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(extents.get()));
        // left, right, top, bottom
        seen.frame = QMargins(int(v[0]), int(v[2]), int(v[1]), int(v[3]));
    }

    const auto state = Own(xcb_get_property_reply(mConnection,
        xcb_get_property(mConnection, false, window, Atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 0, 64), nullptr));
    // Reads up to 64 state atoms; the count is the value's length in bytes divided by four.
    if (state && state->format == 32) {
        const auto* atoms = static_cast<const uint32_t*>(xcb_get_property_value(state.get()));
        const int count = xcb_get_property_value_length(state.get()) / 4;
        const uint32_t vert = Atom("_NET_WM_STATE_MAXIMIZED_VERT");
        const uint32_t horz = Atom("_NET_WM_STATE_MAXIMIZED_HORZ");
        const uint32_t full = Atom("_NET_WM_STATE_FULLSCREEN");
        const uint32_t undecorated = Atom("_OB_WM_STATE_UNDECORATED");
        const uint32_t hidden = Atom("_NET_WM_STATE_HIDDEN");
        const uint32_t shaded = Atom("_NET_WM_STATE_SHADED");
        bool isVert = false, isHorz = false;
        for (int i = 0; i < count; ++i) {
            isVert |= atoms[i] == vert;
            isHorz |= atoms[i] == horz;
            seen.fullscreen |= atoms[i] == full;
            seen.undecorated |= atoms[i] == undecorated;
            seen.hidden |= atoms[i] == hidden;
            seen.shaded |= atoms[i] == shaded;
        }
        // Maximized counts only when both directions are set; one alone, as in a vertical
        // maximize, leaves it false.
        seen.maximized = isVert && isHorz;
    }
    return seen;
}

void WindowManagerClient::Watch(uint32_t window)
{
    // Another client may listen to a window's structure as its owner does.
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    // This replaces only this client's event mask on the window; the owner's own mask is left as
    // it is.
    xcb_change_window_attributes(mConnection, window, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(mConnection);
    mWatched = window;
    // Drains and discards the events already queued, so the next SizesTaken reports only sizes
    // given after Watch.
    SizesTaken();
}

std::vector<QSize> WindowManagerClient::SizesTaken()
{
    // Every event the server has sent so far: a round trip first.
    Own(xcb_get_input_focus_reply(mConnection, xcb_get_input_focus(mConnection), nullptr));
    std::vector<QSize> sizes;
    while (xcb_generic_event_t* event = xcb_poll_for_event(mConnection)) {
        // Masking with 0x7f clears the bit the server sets on events sent by a client, so those
        // ConfigureNotify events are counted as well.
        if ((event->response_type & 0x7f) == XCB_CONFIGURE_NOTIFY) {
            const auto* configure = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
            if (configure->window == mWatched)
                sizes.emplace_back(configure->width, configure->height);
        }
        std::free(event);
    }
    return sizes;
}

QRect WindowManagerClient::WorkArea()
{
    // Reads the first four values: x, y, width and height, in that order.
    const auto area = Own(xcb_get_property_reply(mConnection,
        xcb_get_property(mConnection, false, mRoot, Atom("_NET_WORKAREA"), XCB_ATOM_CARDINAL, 0, 4), nullptr));
    if (!area || area->format != 32 || xcb_get_property_value_length(area.get()) < 16)
        return {};
    const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(area.get()));
    return QRect(int(v[0]), int(v[1]), int(v[2]), int(v[3]));
}

void WindowManagerClient::SendToRoot(uint32_t window, const char* type, const std::array<uint32_t, 5>& data)
{
    xcb_client_message_event_t message;
    // Zeroing first leaves the padding, the sequence number and the unused data words at zero.
    std::memset(&message, 0, sizeof message);
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = Atom(type);
    for (size_t i = 0; i < data.size(); ++i)
        message.data.data32[i] = data[i];
    // EWMH asks that client messages to the window manager go to the root with both substructure
    // masks; propagate is false.
    xcb_send_event(mConnection, false, mRoot, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
        reinterpret_cast<const char*>(&message));
    xcb_flush(mConnection);
}

void WindowManagerClient::SendState(uint32_t window, bool on, const char* first, const char* second)
{
    // _NET_WM_STATE_ADD or _REMOVE; from a pager, standing for the user.
    SendToRoot(window, "_NET_WM_STATE", { on ? 1u : 0u, Atom(first), second ? Atom(second) : 0u, 2u, 0u });
}

// Sends vertical and horizontal maximize in one message, the second atom in the third data word.
void WindowManagerClient::SetMaximized(uint32_t window, bool on)
{
    SendState(window, on, "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ");
}

void WindowManagerClient::SetFullScreen(uint32_t window, bool on)
{
    SendState(window, on, "_NET_WM_STATE_FULLSCREEN", nullptr);
}

void WindowManagerClient::SetUndecorated(uint32_t window, bool on)
{
    SendState(window, on, "_OB_WM_STATE_UNDECORATED", nullptr);
}

void WindowManagerClient::SetShaded(uint32_t window, bool on)
{
    SendState(window, on, "_NET_WM_STATE_SHADED", nullptr);
}

void WindowManagerClient::MoveResize(
    uint32_t window, uint32_t gravity, uint32_t which, int x, int y, int width, int height)
{
    // From a pager, standing for the user.
    SendToRoot(window, "_NET_MOVERESIZE_WINDOW",
        { gravity | which << 8 | 2u << 12, uint32_t(x), uint32_t(y), uint32_t(width), uint32_t(height) });
}

void WindowManagerClient::Minimize(uint32_t window)
{
    SendToRoot(window, "WM_CHANGE_STATE", { 3u /* IconicState */, 0u, 0u, 0u, 0u });
}

void WindowManagerClient::Move(uint32_t window, int x, int y)
{
    // In the window's own gravity: openbox keeps the place in the gravity of
    // the message and gives it back in the window's own after maximize or
    // full screen. Static gravity places the window's content, north-west
    // (the default) its frame.
    const auto hints = Own(xcb_get_property_reply(mConnection,
        xcb_get_property(mConnection, false, window, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 0, 18),
        nullptr));
    bool isStatic = false;
    if (hints && hints->format == 32 && xcb_get_property_value_length(hints.get()) == 18 * 4) {
        const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(hints.get()));
        // Bit 9 of the hints' flags says a window gravity is given, and the eighteenth word is
        // that gravity.
        isStatic = (v[0] & 1u << 9) && v[17] == XCB_GRAVITY_STATIC;
    }
    // With static gravity the frame offset is added, so x and y still name the frame: a frame 4 on
    // the left and 20 on top turns 100,100 into 104,120.
    if (isStatic) {
        const QMargins frame = Look(window).frame;
        x += frame.left();
        y += frame.top();
    }
    // 1 | 2 applies x and y only; the width and height of 0 are ignored.
    MoveResize(window, 0, 1 | 2, x, y, 0, 0);
}

void WindowManagerClient::Resize(uint32_t window, int width, int height)
{
    // 4 | 8 applies width and height only, leaving the place as it is.
    MoveResize(window, 0, 4 | 8, 0, 0, width, height);
}

} // namespace vy::test
