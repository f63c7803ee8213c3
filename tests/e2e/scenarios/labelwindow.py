"""The label editor and the Window menu as a person meets them under a
window manager. A label whose file holds a character a label cannot keep
opens without it; once its text is changed (End, BackSpace) a message says
so, Return gives the keys back to the label's field, and File > Save keeps
the change, not the character. B toggled from assistive technology makes
the saved label bold. A maximized project window, minimized and chosen in
the Window menu of another, comes back maximized, active and on the
screen."""

import os
import re
import subprocess

import driver
from driver import check, find, fresh, name, text_of, wait_for
from scenarios.paste import editor, editor_field, message_saying
from steps import UNTITLED, click_map, data_file, fits_screen, keys, menu, quit_program, save_as, start, titled

WINDOW_MANAGER = "openbox"

NAME = "Port Alba"
# The window bears the package's name.
TITLE = NAME + ".vyop"
# A noncharacter: XML holds it, a label does not.
KEPT_OUT = "\ufdd0"
LEFT_OUT = re.compile(re.escape("Some characters were left out of the text: a label cannot keep them."))


def package(p):
    return os.path.join(p.work, "home", TITLE)


def focus_editor(p):
    """A click into the label's field, as a person gives it the keys (a
    window manager may keep them in the window they were typed in)."""
    field = editor_field(p)
    driver.click(field)
    wait_for("the label editor's field to have the keyboard focus",
             lambda: field.get_state_set().contains(driver.Atspi.StateType.FOCUSED), 5)


def open_editor(p, text):
    keys(p, "Return")
    focus_editor(p)
    driver.xdotool("key", "ctrl+a")
    driver.xdotool("type", text)
    editor_shows(p, text)


def hide_editor(p):
    focus_editor(p)
    driver.xdotool("key", "Return")
    wait_for("the label editor to hide", lambda: editor(p) is None, 5)


def saved_label(p):
    open_editor(p, NAME)
    hide_editor(p)
    save_as(p, package(p))


def label_in_file_holds(p, text):
    """The data file's label is written as text (after quitting the program)."""
    path = os.path.join(package(p), "xml_data.vyo")
    data = data_file(package(p))
    check(">%s</Label>" % NAME in data, "the saved label is not %s" % NAME)
    with open(path, "w", encoding="utf-8") as f:
        f.write(data.replace(">%s</Label>" % NAME, ">%s</Label>" % text))


# Written while the program is not running.
label_in_file_holds.ends_program = True


def opened(p):
    p.start(package(p))
    p.window(titled(TITLE), "frame")


def editor_shows(p, text):
    wait_for("the label editor to show %r" % text, lambda: text_of(editor_field(p)) == text, 5)


def end_backspace_then_typed(p):
    """End, BackSpace: the message says what was left out; Return closes it,
    the field has the keys again and takes a typed b."""
    keys(p, "Return")
    editor_shows(p, "ab")
    focus_editor(p)
    driver.xdotool("key", "End", "BackSpace")
    wait_for("a message saying characters were left out", lambda: message_saying(p, LEFT_OUT), 10)
    driver.xdotool("key", "Return")
    wait_for("the message to close", lambda: message_saying(p, LEFT_OUT) is None)
    field = editor_field(p)
    wait_for("the label editor's field to have the keyboard focus again",
             lambda: field.get_state_set().contains(driver.Atspi.StateType.FOCUSED), 5)
    driver.xdotool("type", "b")
    editor_shows(p, "ab")


def saved(p):
    keys(p, "ctrl+s")
    wait_for("the window to be saved", lambda: p.find_window(TITLE, "frame") is not None, 10)


def file_label_is(p, text):
    data = data_file(package(p))
    check(">%s</Label>" % text in data and KEPT_OUT not in data,
          "the saved label is not %r: %r" % (text, re.findall(r">[^<]*</Label>", data)))


def bold_toggled_by_assistive_technology(p):
    keys(p, "Return")
    win = wait_for("the label editor", lambda: editor(p))
    p.press(win, "B")
    button = p.button(win, "B")
    wait_for("B to be checked", lambda: button.get_state_set().contains(driver.Atspi.StateType.CHECKED), 5)
    hide_editor(p)


def file_label_bold(p):
    data = data_file(package(p))
    check(re.search(r'<Label[^>]*bold="True"', data), "the saved label is not bold")


# ---- Window states, as a window manager holds them ---------------------------


def net_wm_state(wid):
    from Xlib import display

    d = display.Display()
    try:
        win = d.create_resource_object("window", wid)
        value = win.get_full_property(d.intern_atom("_NET_WM_STATE"), 0)
        return {d.get_atom_name(a) for a in value.value} if value else set()
    finally:
        d.close()


def ask_state(p, wid, *states):
    """Asks the window manager to add states to a window, as a pager does
    for the user (EWMH _NET_WM_STATE, source 2)."""
    from Xlib import X, display, protocol

    d = display.Display()
    try:
        win = d.create_resource_object("window", wid)
        atoms = [d.intern_atom(s) for s in states] + [0, 0]
        event = protocol.event.ClientMessage(window=win, client_type=d.intern_atom("_NET_WM_STATE"),
                                             data=(32, [1, atoms[0], atoms[1], 2, 0]))
        d.screen().root.send_event(event, event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
        d.flush()
    finally:
        d.close()


MAXIMIZED = {"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"}


def maximized(p):
    wid = p.x_window(titled(TITLE))
    ask_state(p, wid, *sorted(MAXIMIZED))
    wait_for("the window to be maximized", lambda: MAXIMIZED <= net_wm_state(wid), 10)
    driver.holds("the window staying maximized", lambda: MAXIMIZED <= net_wm_state(wid), 1)


def another_window(p):
    menu(p, "File", "New")
    p.window(titled(UNTITLED), "frame")


def minimized(p):
    wid = p.x_window(titled(TITLE))
    driver.xdotool("windowminimize", wid)
    wait_for("the window to be minimized", lambda: "_NET_WM_STATE_HIDDEN" in net_wm_state(wid), 10)


def chosen_in_window_menu(p):
    # Clicked as a person clicks: the click is what lets the window manager
    # give the chosen window the keys. The menu bar is found from the
    # window's place as X has it: what the bus gives for a framed window
    # may leave out the frame the window manager put around it.
    other = p.window(titled(UNTITLED), "frame")
    top = p.menu_item(titled(UNTITLED), ["Window"])
    wx, wy, _, _ = driver.extents(other)
    mx, my = driver.centre(top)
    geometry = subprocess.run(["xdotool", "getwindowgeometry", "--shell", str(p.x_window(titled(UNTITLED)))],
                              capture_output=True, text=True).stdout
    at = dict(line.split("=", 1) for line in geometry.split() if "=" in line)
    popup = find(top, "popup menu")
    driver.click_at(int(at["X"]) + mx - wx, int(at["Y"]) + my - wy)
    wait_for("the Window menu to open", lambda: driver.is_showing(fresh(popup)))
    item = wait_for("%s in the Window menu" % TITLE,
                    lambda: next((c for c in map(fresh, driver.children(fresh(popup))) if name(c) == TITLE), None))
    # The menu is a window of the program's own placing: it is where the
    # bus says.
    driver.click(item)
    wait_for("the window to come back", lambda: p.find_window(TITLE, "frame") is not None, 10)
    wid = p.x_window(titled(TITLE))
    state = []

    def back():
        state[:] = sorted(net_wm_state(wid))
        return "_NET_WM_STATE_HIDDEN" not in state and MAXIMIZED <= set(state)

    wait_for("the window to be back and maximized", back, 10)
    win = p.window(titled(TITLE), "frame")
    wait_for("the window to be the active one", lambda: win.get_state_set().contains(driver.Atspi.StateType.ACTIVE), 5)
    driver.holds("the window staying back and maximized", back, 1)
    fits_screen(p, titled(TITLE))


def steps(p):
    return [
        ("start with an untitled project", start),
        ("click point 2: it becomes current", click_map, 480, 240, 2),
        ("its label Port Alba, saved as a package", saved_label),
        ("File > Quit", quit_program),
        ("the file's label holds a character a label cannot keep", label_in_file_holds, "a" + KEPT_OUT + "b"),
        ("the package opens", opened),
        ("click point 2: it becomes current", click_map, 480, 240, 2),
        ("End, BackSpace: a message; Return gives the field the keys; b typed", end_backspace_then_typed),
        ("Return hides the editor", hide_editor),
        ("Ctrl+S saves", saved),
        ("the file holds the label as changed, not the character left out", file_label_is, "ab"),
        ("B toggled through the accessibility bus", bold_toggled_by_assistive_technology),
        ("Ctrl+S saves", saved),
        ("the saved label is bold", file_label_bold),
        ("the project window maximized", maximized),
        ("File > New opens another window", another_window),
        ("and minimized", minimized),
        ("Window > Port Alba.vyop in the other: back, maximized, on the screen", chosen_in_window_menu),
        ("File > Quit", quit_program),
    ]
