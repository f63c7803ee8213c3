"""A small screen under a window manager: the whole project window, its
title bar and menu bar included, fits it in every format. A
package of a 240-character name is listed in Open Recent beside the File menu,
shortened, and opens from there; the question about replacing it copies, by
selection and by Ctrl+C, the name as it is."""

import os
import re
import shutil

import driver
from driver import check, find, find_all, name, role, wait_for
from steps import (UNTITLED, fits_screen, front, launcher_menu, launcher_title, menu, menu_entries, pasted,
                   quit_program, start, titled)

SCREEN = "1024x600x24"
# Framed by a window manager, as on a desktop: the title bar must fit too.
WINDOW_MANAGER = "openbox"
# 240 characters, with an "&" that must not turn into a mnemonic.
LONG = "Coast & Hills " + "x" * 110 + "1" + "y" * 109 + " & end"
SHORTENED = re.compile(r"^Coast & Hills x+\u2026y+ & end$")
QUESTION = '"%s.vyop" already exists. Do you want to replace it?' % LONG


def fits(p):
    fits_screen(p, front(p))


def screen_size():
    out = driver.subprocess.run(["xdotool", "getdisplaygeometry"], capture_output=True, text=True).stdout.split()
    return int(out[0]), int(out[1])


def prepare_long(p):
    p.long_package = os.path.join(p.work, "home", LONG + ".vyop")
    shutil.copytree(os.path.join(p.data, "two_trips.vyop"), p.long_package)


prepare_long.ends_program = True  # made while the program is not running


def start_with_long(p):
    p.start(p.long_package)
    p.window(titled(LONG + ".vyop"), "frame")


def open_recent_fits(p):
    """File, then Open Recent opened with the mouse: the submenu lies on the
    screen beside the File menu and lists the name shortened in the middle."""
    title = front(p)
    head = p.menu_item(title, ["File"])
    file_popup = find(head, "popup menu")
    p.focus(title)
    driver.click(head)
    wait_for("the File menu to open", lambda: driver.is_showing(file_popup), 5)
    recent = p.menu_item(title, ["File", "Open Recent"])
    recent_popup = find(recent, "popup menu")
    driver.xdotool("mousemove", *driver.centre(recent))
    wait_for("Open Recent to open", lambda: driver.is_showing(recent_popup), 5)
    sw, sh = screen_size()
    fx, fy, fw, fh = driver.extents(file_popup)
    rx, ry, rw, rh = driver.extents(recent_popup)
    entries = [name(c) for c in driver.children(recent_popup) if role(c) == "menu item"]
    driver.xdotool("key", "Escape")
    driver.xdotool("key", "Escape")
    wait_for("the menus to close", lambda: not driver.is_showing(file_popup), 5)
    check(rx >= 0 and rx + rw <= sw, "Open Recent at x %d, %d wide, leaves the %d-pixel screen" % (rx, rw, sw))
    check(rx >= fx + fw - 8, "Open Recent at x %d covers the File menu, which ends at %d" % (rx, fx + fw))
    check(any(SHORTENED.match(e) for e in entries), "Open Recent lists %s" % entries)


def reopened_from_launcher(p):
    entries = menu_entries(p, launcher_title(p), ["File", "Open Recent"])
    shortened = next((e for e in entries if SHORTENED.match(e)), None)
    check(shortened, "the launcher's Open Recent lists %s" % entries)
    launcher_menu(p, "File", "Open Recent", shortened)
    p.window(titled(LONG + ".vyop"), "frame")


def save_as_onto_long(p):
    """An untitled window's Save As onto the long package: the question shows."""
    untitled = titled(UNTITLED)
    p.menu(untitled, "File", "Save As...")
    win = p.window("Save As")
    field = wait_for("the file name field", lambda: find(win, "text", "File name:"))
    p.type_into(field, p.long_package)
    p.press(win, "Save")


def pasted_once_set(which):
    """What the selection pastes as, once the program has taken the mouse or key (at most 5 s)."""
    last = [None]

    def probe():
        last[0] = pasted(which)
        return last[0] == QUESTION

    try:
        wait_for("the %s selection to hold the question" % which, probe, 5)
    except driver.StepFailed:
        pass
    return last[0]


def question_copies_the_name(p):
    def probe():
        for w in p.windows():
            if role(w) in ("dialog", "alert"):
                label = next((l for l in find_all(w, "label") if name(l) == QUESTION), None)
                if label:
                    return w, label
        return None

    box, label = wait_for("the question naming the package", probe)
    check("\u200b" in (label.get_name() or ""), "the question shows no places to break")
    sw, sh = screen_size()
    bx, by, bw, bh = driver.extents(box)
    check(bx >= 0 and by >= 0 and bx + bw <= sw and by + bh <= sh,
          "the question at %d,%d %dx%d leaves the %dx%d screen" % (bx, by, bw, bh, sw, sh))
    p.focus(box)
    x, y, w, h = driver.extents(label)
    driver.drag(x + 1, y + 1, x + w - 2, y + h - 2)
    selected = pasted_once_set("PRIMARY")
    driver.xdotool("key", "ctrl+c")
    copied = pasted_once_set("CLIPBOARD")
    check(selected == QUESTION, "the selection pastes as %r" % selected)
    check(copied == QUESTION, "the copy pastes as %r" % copied)
    p.press(box, "Cancel")
    wait_for("the question to close", lambda: probe() is None)


def steps(p):
    out = [("start with an untitled project", start), ("the window fits the screen", fits)]
    for item in ["PAL (Europe)", "HD 720p (16:9 Widescreen)", "HD 1080p (16:9 Widescreen)",
                 "NTSC (North America + Japan)"]:
        out += [("Format > " + item, menu, "Format", item), ("the window still fits", fits)]
    out += [("File > Quit", quit_program, "Don't Save")]
    out += [
        ("a package of a 240-character name", prepare_long),
        ("start with it on the command line", start_with_long),
        ("Open Recent lies beside the File menu and shows the name shortened", open_recent_fits),
        ("File > Close", menu, "File", "Close"),
        ("launcher: File > Open Recent > the shortened name opens the package", reopened_from_launcher),
        ("File > New", menu, "File", "New"),
        ("the new window's File > Save As... onto the package", save_as_onto_long),
        ("the question, selected and copied, names the package as it is; Cancel", question_copies_the_name),
        ("File > Quit", quit_program),
    ]
    return out
