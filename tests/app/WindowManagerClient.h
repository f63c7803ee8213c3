#pragma once

#include <QMargins>
#include <QRect>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

struct xcb_connection_t;

namespace vy::test {

// Another client of the X server, as a pager is: it asks the window manager
// for what a user asks of a window, through the EWMH messages a pager (or
// wmctrl) sends, and reads what the X server and the window manager have of it.
class WindowManagerClient
{
public:
    // What the server and the window manager have of a window.
    struct Seen
    {
        // The window's own place on the screen and its size (its content).
        QRect content;
        // The frame the window manager announces (_NET_FRAME_EXTENTS).
        QMargins frame;
        bool maximized = false; // both _NET_WM_STATE_MAXIMIZED_VERT and _HORZ
        bool fullscreen = false;
        bool undecorated = false; // openbox's _OB_WM_STATE_UNDECORATED
        bool hidden = false; // _NET_WM_STATE_HIDDEN: minimized
        bool shaded = false; // _NET_WM_STATE_SHADED: rolled up into its title bar
        // On the screen: the window and its frame are mapped (viewable). A
        // window manager may announce a state before it shows the window.
        bool shown = false;
        QRect Framed() const { return content.marginsAdded(frame); }
        QString Describe() const;
    };

    WindowManagerClient();
    ~WindowManagerClient();
    WindowManagerClient(const WindowManagerClient&) = delete;
    WindowManagerClient& operator=(const WindowManagerClient&) = delete;

    bool IsConnected() const;
    Seen Look(uint32_t window);
    // From now on, notes every size the X server gives the window
    // (ConfigureNotify), however briefly.
    void Watch(uint32_t window);
    // The sizes the watched window was given since the last call, in order.
    std::vector<QSize> SizesTaken();

    // The usable area of the current desktop (_NET_WORKAREA), empty when the
    // window manager names none.
    QRect WorkArea();

    // _NET_WM_STATE messages, as a pager (or wmctrl -b) sends them.
    void SetMaximized(uint32_t window, bool on);
    void SetFullScreen(uint32_t window, bool on);
    // openbox's ToggleDecorations, through its own state.
    void SetUndecorated(uint32_t window, bool on);
    // Shade (roll up into the title bar) and unshade.
    void SetShaded(uint32_t window, bool on);
    // WM_CHANGE_STATE to the iconic state, as a taskbar asks it.
    void Minimize(uint32_t window);
    // _NET_MOVERESIZE_WINDOW messages, as a pager sends them: the frame's
    // top-left corner to x, y; the window's own size.
    void Move(uint32_t window, int x, int y);
    void Resize(uint32_t window, int width, int height);

private:
    uint32_t Atom(const char* name);
    void SendToRoot(uint32_t window, const char* type, const std::array<uint32_t, 5>& data);
    void SendState(uint32_t window, bool on, const char* first, const char* second);
    // gravity: 0 for the window's own; which: bits for x, y, width and height.
    void MoveResize(uint32_t window, uint32_t gravity, uint32_t which, int x, int y, int width, int height);

    xcb_connection_t* mConnection = nullptr;
    uint32_t mRoot = 0;
    uint32_t mWatched = 0;
};

} // namespace vy::test
