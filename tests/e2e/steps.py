"""Steps shared by the scenarios. Each takes the Program first."""

import atexit
import os
import re
import subprocess
import sys
import time

import driver
from driver import check, find, find_all, name, role, text_of, wait_for

UNTITLED = "Voyent Zozovo Vorject"
# The project windows' titles: untitled ones and packages.
PROJECT = re.compile(r"^(Voyent Zozovo Vorject( \d+)?|.+\.vyop)\*?$")
# The launcher window, shown while no project window is open.
LAUNCHER = re.compile("^Voyent Zozovo Vor$")


def titled(base):
    """Matches a window's title with or without the changed marker."""
    return re.compile("^" + re.escape(base) + r"\*?$")


def start(p, *args):
    p.start(*args)
    p.window(titled(UNTITLED), "frame")


def start_expecting_message(p, *args):
    p.start(*args)


def front(p):
    """The title of the shown project window (the scenarios keep one)."""
    others = ("Voyent Zozovo Vor", "Voyent Effect User Guide", "About Voyent Zozovo Vor")
    titles = [name(w) for w in p.windows() if role(w) == "frame" and name(w) not in others and name(w)]
    check(titles, "no project window is shown (windows: %s)" % p.titles())
    return titled(titles[0].rstrip("*"))


def menu(p, *path):
    p.menu(front(p), *path)


def launcher_title(p):
    """The launcher window's title, once the window is shown."""
    p.window(LAUNCHER, "frame")
    return LAUNCHER


def launcher_menu(p, *path):
    p.menu(launcher_title(p), *path)


def quit_from_launcher(p):
    launcher_menu(p, "File", "Quit")
    status = p.wait_exit()
    check(status == 0, "exit status %s after Quit" % status)


quit_from_launcher.ends_program = True


def answer(p, title, caption):
    p.answer(title, caption)


def escape(p, title):
    until_gone("window %r" % (title,), lambda: p.find_window(title),
               lambda win: (p.focus(title), driver.xdotool("key", "Escape")))


def until_gone(what, find_it, act, tries=5):
    """Waits for the window find_it() returns, then acts on it until it goes:
    under load a window may miss the first act (a close box clicked before
    it is mapped, a key before it has the focus)."""
    win = wait_for(what, find_it)
    for _ in range(tries):
        act(win)
        try:
            wait_for(what + " to close", lambda: find_it() is None, 3)
            return
        except driver.StepFailed:
            # Read through wait_for: the window may go while its name is read.
            try:
                win = wait_for(what, find_it, 1)
            except driver.StepFailed:
                return
    wait_for(what + " to close", lambda: find_it() is None, 1)


def close_box(p, title):
    until_gone("window %r" % (title,), lambda: p.find_window(title), p.close_box)


def message(p, pattern, caption="OK"):
    """A message box whose text matches pattern: checked and answered."""
    rx = re.compile(pattern)

    def probe():
        for w in p.windows():
            if role(w) in ("dialog", "alert") and any(rx.search(name(l)) for l in find_all(w, "label")):
                return w
        return None

    box = wait_for("a message saying %r" % pattern, probe)
    title = name(box)
    p.press(box, caption)
    wait_for("the message to close", lambda: probe() is None)
    return title


def quit_program(p, save_answer=None):
    menu(p, "File", "Quit")
    if save_answer:
        answer_save_changes(p, save_answer)
    status = p.wait_exit()
    check(status == 0, "exit status %s after Quit" % status)


quit_program.ends_program = True


def answer_save_changes(p, caption):
    message(p, "save changes to the document", caption)


def fields(window):
    return [f for f in find_all(window, "text") if driver.is_showing(f)]


def set_field(p, window, index, text):
    field = fields(window)[index]
    p.type_into(field, text)


def field_text(window, index):
    return text_of(fields(window)[index])


def front_is_dirty(p):
    # A changed window's title ends in "*".
    return name(p.window(front(p))).endswith("*")


def expect_dirty(p, dirty):
    wait_for("the window to be %s" % ("changed" if dirty else "unchanged"), lambda: front_is_dirty(p) == dirty, 5)


def duration_text(p):
    win = p.window(front(p))
    label = wait_for("the duration line", lambda: find(win, "label", re.compile("total duration")))
    return name(label)


def data_file(package):
    with open(os.path.join(package, "xml_data.vyo"), encoding="utf-8") as f:
        return f.read()


# ---- Menus --------------------------------------------------------------------


def menu_entries(p, window_title, path):
    """The items of the menu at path (menu, submenu...) top to bottom; "---"
    stands for a separator, which must carry no caption of its own."""
    popup = find(p.menu_item(window_title, path), "popup menu")
    shown = []
    for c in driver.children(popup):
        if role(c) == "separator":
            check(name(c) == "", "a separator of %s is captioned %r" % (" > ".join(path), name(c)))
            shown.append("---")
        else:
            shown.append(name(c))
    return shown


def check_menu(p, window_title, menu_name, expected):
    shown = menu_entries(p, window_title, [menu_name])
    check(shown == expected, "%s menu shows %s" % (menu_name, shown))


def format_marks(p, expected):
    """Opens the Format menu with a real click on its title, as a person does
    (the window need not have the keyboard focus), and checks which entries
    carry a check mark: the front window's format alone, never a command."""
    title = front(p)
    head = p.menu_item(title, ["Format"])
    popup = find(head, "popup menu")
    driver.click(head)
    wait_for("the Format menu to open", lambda: driver.is_showing(popup), 5)
    popup.clear_cache()
    marked = [name(c) for c in driver.children(popup)
              if c.get_state_set().contains(driver.Atspi.StateType.CHECKED)]
    commands = [name(c) for c in driver.children(popup) if name(c) in (
        "Add Custom Format...", "Edit Custom Format...", "Remove Custom Format...")
        and c.get_state_set().contains(driver.Atspi.StateType.CHECKABLE)]
    driver.click(head)
    wait_for("the Format menu to close", lambda: not driver.is_showing(popup), 5)
    check(marked == expected, "the Format menu marks %s" % marked)
    check(not commands, "commands that can carry a mark: %s" % commands)


def menu_has(p, path, present=True):
    """Whether a submenu lists an item (path: menu, ..., item)."""
    names = menu_entries(p, front(p), path[:-1])
    check((path[-1] in names) == present, "%s lists %s" % (" > ".join(path[:-1]), names))


# ---- X window properties ----------------------------------------------------


def x_property(p, title, prop):
    from Xlib import display

    d = display.Display()
    try:
        win = d.create_resource_object("window", p.x_window(title))
        value = win.get_full_property(d.intern_atom(prop), 0)
        return list(value.value) if value else None
    finally:
        d.close()


def has_icon(p, title):
    icon = x_property(p, title, "_NET_WM_ICON")
    check(icon and len(icon) > 2 and icon[0] > 0, "window %s has no icon" % title)


def no_maximise_button(p, title):
    # _MOTIF_WM_HINTS: flags, functions, decorations; maximise is bit 4 of
    # the functions and bit 6 of the decorations.
    hints = x_property(p, title, "_MOTIF_WM_HINTS")
    check(hints is not None, "window %s gives the window manager no hints" % title)
    flags, functions, decorations = hints[0], hints[1], hints[2]
    check(not (flags & 1 and (functions & 1 or functions & 16)), "window %s offers maximise (%s)" % (title, hints))
    check(not (flags & 2 and (decorations & 1 or decorations & 64)), "window %s shows maximise (%s)" % (title, hints))


def fits_screen(p, title):
    """The whole window, with the frame a window manager puts around it, lies
    on the screen (once the program has fitted it to that frame, which it
    learns of only after the window is shown)."""
    geometry = subprocess.run(["xdotool", "getdisplaygeometry"], capture_output=True, text=True).stdout.split()
    sw, sh = int(geometry[0]), int(geometry[1])
    place = []

    def inside():
        x, y, w, h = driver.extents(p.window(title))
        left, right, top, bottom = x_property(p, title, "_NET_FRAME_EXTENTS") or (0, 0, 0, 0)
        place[:] = [x - left, y - top, w + left + right, h + top + bottom]
        return place[0] >= 0 and place[1] >= 0 and place[0] + place[2] <= sw and place[1] + place[3] <= sh

    try:
        wait_for("the window to lie on the screen", inside, 5)
    except driver.StepFailed:
        pass
    check(inside(), "window %s, frame included, at %d,%d %dx%d is not inside the %dx%d screen"
          % ((title,) + tuple(place) + (sw, sh)))


# ---- The trip panel and the project window -----------------------------------

# The shown text fields of a project window, top to bottom.
TRAIL_WIDTH, FADE_LENGTH, OPACITY, SPEED, SECONDS = range(5)


def panel_field(p, index):
    return fields(p.window(front(p)))[index]


def set_panel_field(p, index, text):
    """Types into a field of the trip panel and leaves it with Tab, as a
    person does: the field takes its value as it gives up the focus."""
    field = panel_field(p, index)
    p.type_into(field, text)
    driver.xdotool("key", "Tab")
    wait_for("the field to hold %r and give up the focus" % text,
             lambda: text_of(field) == text and not driver.has_state(field, "focused"))


def panel_value(p, index):
    return text_of(panel_field(p, index))


def trip_seconds(p, seconds):
    """Sets the trip's duration in seconds: the second "= " choice and its field."""
    win = p.window(front(p))
    radios = [r for r in find_all(win, "radio button", "= ") if driver.is_showing(r)]
    driver.click(radios[1])
    set_panel_field(p, SECONDS, seconds)


def window_button(p, caption):
    p.press(p.window(front(p)), caption)


def total_frames(p, fps):
    """The movie's frame count read from the duration line (min:sec:frames) at a whole frame rate."""
    line = duration_text(p)
    m = re.match(r"(\d+):(\d+):(\d+) total duration", line)
    check(m, "duration line %r" % line)
    minutes, seconds, frames = (int(g) for g in m.groups())
    return (minutes * 60 + seconds) * fps + frames


def wait_idle(p, timeout=120):
    """Waits until a playback or export has ended: Generate Movie is enabled again."""
    win = p.window(front(p))
    wait_for("the job to end", lambda: driver.is_enabled(find(win, "push button", "Generate Movie")), timeout, 0.2)


def choose_in_combo(p, window_title, combo, item):
    """Picks a combo box's item with the keys, as a person does with the box in focus."""
    items = [name(c) for c in find_all(combo, "list item")]
    check(item in items, "%r is not offered (%s)" % (item, items))
    p.focus(window_title)
    driver.Atspi.Component.grab_focus(combo)
    wait_for("the combo box to take the focus",
             lambda: combo.get_state_set().contains(driver.Atspi.StateType.FOCUSED), 5)
    driver.xdotool("key", "Home")
    for _ in range(items.index(item)):
        driver.xdotool("key", "Down")
    wait_for("%r to be chosen" % item, lambda: name(combo) == item, 5)


def save_as(p, path):
    """File > Save As... to a full path; the window then bears the package's name."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    menu(p, "File", "Save As...")
    save_dialog(p, "Save As", path)
    p.window(titled(os.path.basename(path)), "frame")


def save_dialog(p, title, path, caption="Save"):
    """Types a full path into a file dialog's name field and accepts it."""
    win = p.window(title)
    field = wait_for("the file name field", lambda: find(win, "text", "File name:"))
    p.type_into(field, path)
    p.press(win, caption)
    p.no_window(title)


def ffprobe_frames(path):
    out = subprocess.run(
        ["ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
         "stream=nb_read_frames,width,height,codec_name", "-of", "csv=p=0", path],
        capture_output=True, text=True, timeout=120,
    ).stdout.strip()
    return out.split(",")


# ---- The map and the timeline ------------------------------------------------


def map_point(p, fx, fy, frame_width=720):
    """Screen position of a point given in frame pixels (the preview is scaled to the frame)."""
    m = find(p.window(front(p)), None, "Map")
    x, y, w, h = driver.extents(m)
    scale = w / frame_width
    return x + int(fx * scale), y + int(fy * scale)


def click_map(p, fx, fy, current):
    """A click on the map, on a point or where one is inserted: point number
    `current` is then the current one."""
    x, y = map_point(p, fx, fy)
    driver.click_at(x, y)
    insert_caption(p, current)


def drag_map(p, fx1, fy1, fx2, fy2):
    """Drags a point of the trip: the trip's length changes, and with it, at
    the trip's speed, the duration line."""
    before = duration_text(p)
    x1, y1 = map_point(p, fx1, fy1)
    x2, y2 = map_point(p, fx2, fy2)
    driver.drag(x1, y1, x2, y2)
    wait_for("the duration line to change from %r" % before, lambda: duration_text(p) != before)


def key_over_map(p, fx, fy, key, current):
    """A key typed with the mouse over the map (the "i" and "p" commands
    insert there): point number `current` is then the current one."""
    x, y = map_point(p, fx, fy)
    driver.xdotool("mousemove", x, y)
    p.keys(front(p), key)
    insert_caption(p, current)


def keys(p, *names):
    """Keys typed into the project window. The program takes X input in
    order: a step that reads what they did waits for it."""
    p.keys(front(p), *names)


def insert_caption(p, number):
    win = p.window(front(p))
    wait_for("the insert button to read 'Insert After Point %d'" % number,
             lambda: find(win, "check box", insert_button(number)))


def insert_button(number):
    # "+ ... +" marks the mode that inserts one point after another.
    return re.compile(r"^(\+ )?Insert After Point %d( \+)?$" % number)


def timeline(p):
    return find(p.window(front(p)), None, "Timeline")


def timeline_button(p, description):
    for c in find_all(timeline(p), "push button"):
        if c.get_description() == description:
            return c
    raise driver.StepFailed("no timeline button %r" % description)


def press_timeline(p, description):
    """Clicks a button of the timeline; the step after waits for what it did."""
    driver.click(timeline_button(p, description))


def layer_row(p, row_from_bottom):
    """Centre of a layer's name in the timeline's layer column (rows stack up from the bottom)."""
    x, y, w, h = driver.extents(timeline(p))
    return x + 70, y + h - 12 - 18 * row_from_bottom - 9 - 2


def after_label(p, label):
    """The control placed right after a label in the window's accessible tree."""
    win = p.window(front(p))
    lab = find(win, "label", label)
    kids = driver.children(lab.get_parent())
    names = [name(k) for k in kids]
    return kids[names.index(label) + 1]


def click_after_label(p, label):
    driver.click(after_label(p, label))


def leads(p, lead_in, lead_out):
    """Edit > Options...: the lead-in and lead-out in seconds, then OK."""
    menu(p, "Edit", "Options...")
    win = p.window("Options...")
    set_field(p, win, 0, lead_in)
    set_field(p, win, 1, lead_out)
    answer(p, "Options...", "OK")


# ---- The clipboard -------------------------------------------------------------


def clipboard(p, text):
    """Puts the text on the X clipboard, as another program that copied it:
    a helper process owns it and hands it over until the next one does."""
    old = getattr(p, "clipboard_owner", None)
    if old is not None and old.poll() is None:
        old.kill()
        old.wait()
    path = os.path.join(p.work, "clipboard.txt")
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    owner = subprocess.Popen([sys.executable, os.path.join(os.path.dirname(__file__), "clipboard.py"), path],
                             stdout=subprocess.PIPE, text=True)
    atexit.register(lambda: owner.poll() is None and owner.kill())
    p.clipboard_owner = owner
    check(owner.stdout.readline().strip() == "ready", "the clipboard helper did not take the clipboard")


def pasted(which="CLIPBOARD"):
    """The text another program pastes from an X selection: CLIPBOARD (what
    was copied) or PRIMARY (what is selected, pasted with the middle button).
    None when nobody holds it as text."""
    from Xlib import X, display

    d = display.Display()
    try:
        win = d.screen().root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
        prop = d.intern_atom("E2E_PASTED")
        win.convert_selection(d.intern_atom(which), d.intern_atom("UTF8_STRING"), prop, X.CurrentTime)
        d.flush()
        end = time.time() + 5
        while time.time() < end:
            while d.pending_events():
                e = d.next_event()
                if e.type == X.SelectionNotify:
                    if e.property == X.NONE:
                        return None
                    value = win.get_full_property(prop, X.AnyPropertyType)
                    return bytes(value.value).decode("utf-8") if value else None
            time.sleep(0.02)
        raise driver.StepFailed("the holder of the %s selection did not answer" % which)
    finally:
        d.close()
