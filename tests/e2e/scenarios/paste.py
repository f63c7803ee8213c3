"""A paste into the label editor: a text too long for its field to lay out
at once (ten megabytes on one line, 100,000 short lines) is refused at once
with a message, and the label and the unsaved project are kept; a text
holding a NUL is taken without it, with a message, and once Return has
closed that the keys go to the label, not to the map; a text at the field's
bounds is taken at once, and the editor's window stays on the screen. The
same ten megabytes pasted into the name field of Save As and into Go to
Folder's path field are cut to what a one-line field keeps, at once; the
browser's reason for the pasted folder and every window stay on the
screen."""

import os
import re
import subprocess
import time

import driver
from driver import check, find, name, text_of, wait_for
from steps import (clipboard, click_map, data_file, duration_text, fits_screen, front, keys, menu, quit_program,
                   save_as, start)

# Well within what the field takes at once, well short of the minutes a
# field without bounds takes (or of the timeout of a step).
PROMPTLY = 10
LINES = 2000


def editor(p):
    """The label editor: an untitled window holding a text field."""
    return next((w for w in p.windows() if name(w) == "" and find(w, "text") is not None), None)


def editor_field(p):
    return find(wait_for("the label editor", lambda: editor(p)), "text")


def focus_editor(p):
    driver.xdotool("windowfocus", "--sync", p.x_window_of(wait_for("the label editor", lambda: editor(p))))
    field = editor_field(p)
    wait_for("the label editor's field to have the keyboard focus",
             lambda: field.get_state_set().contains(driver.Atspi.StateType.FOCUSED), 5)


def open_editor(p, text):
    keys(p, "Return")
    p.type_into(editor_field(p), text)
    wait_for("the label editor to show %r" % text, lambda: text_of(editor_field(p)) == text, 5)


def message_saying(p, rx):
    """The message box whose text matches rx; None while there is none."""
    for w in p.windows():
        if driver.role(w) in ("dialog", "alert") and driver.find_all(w, "label", rx):
            return w
    return None


def paste_refused(p, why):
    """Ctrl+V: the message comes at once and says why; OK closes it."""
    focus_editor(p)
    started = time.time()
    driver.xdotool("key", "ctrl+v")
    rx = re.compile(r"This change to the label cannot be made: its text would then have %s\." % re.escape(why))
    message = wait_for("a message saying %r" % why, lambda: message_saying(p, rx), PROMPTLY)
    check(time.time() - started < PROMPTLY, "the message took %.1f s" % (time.time() - started))
    p.press(message, "OK")
    wait_for("the message to close", lambda: message_saying(p, rx) is None)


def left_out_then_typed(p):
    """Return opens the editor; Ctrl+A, Ctrl+V of a text holding a NUL: the
    text without it is taken and a message says so; Return closes it, and
    the keys typed next go to the label, not to the map behind it (where "i"
    and "p" insert route points)."""
    before = duration_text(p)
    keys(p, "Return")
    focus_editor(p)
    driver.xdotool("key", "ctrl+a", "ctrl+v")
    rx = re.compile(re.escape("Some characters were left out of the text: a label cannot keep them."))
    wait_for("a message saying characters were left out", lambda: message_saying(p, rx), PROMPTLY)
    driver.xdotool("key", "Return")
    wait_for("the message to close", lambda: message_saying(p, rx) is None)
    field = editor_field(p)
    wait_for("the label editor's field to have the keyboard focus again",
             lambda: field.get_state_set().contains(driver.Atspi.StateType.FOCUSED), 5)
    driver.xdotool("type", "pip")
    wait_for("the label editor to show 'abpip'", lambda: text_of(editor_field(p)) == "abpip", 5)
    check(duration_text(p) == before, "the route changed: %r, was %r" % (duration_text(p), before))


def editor_shows(p, text):
    check(text_of(editor_field(p)) == text, "the label editor shows %r" % text_of(editor_field(p))[:80])


def editor_on_screen(p):
    sw, sh = (int(n) for n in subprocess.run(["xdotool", "getdisplaygeometry"], capture_output=True,
                                              text=True).stdout.split())
    x, y, w, h = driver.extents(wait_for("the label editor", lambda: editor(p)))
    check(x >= 0 and y >= 0 and x + w <= sw and y + h <= sh,
          "the label editor at %d,%d %dx%d is not inside the %dx%d screen" % (x, y, w, h, sw, sh))


def hide_editor(p):
    focus_editor(p)
    driver.xdotool("key", "Return")
    wait_for("the label editor to hide", lambda: editor(p) is None, 5)


def label_saved(p):
    package = os.path.join(p.work, "home", "Port Alba.vyop")
    save_as(p, package)
    check(">Port Alba</Label>" in data_file(package), "the saved label is not Port Alba")


def paste_taken(p):
    """Ctrl+V over the whole text: the field shows it at once."""
    keys(p, "Return")
    focus_editor(p)
    started = time.time()
    driver.xdotool("key", "ctrl+a", "ctrl+v")
    lines = "\n".join(["Pier"] * LINES)
    wait_for("the label editor to show %d lines" % LINES, lambda: text_of(editor_field(p)) == lines, PROMPTLY)
    check(time.time() - started < PROMPTLY, "the paste took %.1f s" % (time.time() - started))


# What a one-line field keeps of a paste.
LINE_FIELD = 32767
BROWSER = "Open"
FULL_PATH = "Full Path"


def paste_into(p, title, field):
    """Ctrl+V into the field: it shows what it keeps at once."""
    driver.click(field)
    started = time.time()
    driver.xdotool("key", "ctrl+a", "ctrl+v")
    wait_for("the field to keep %d characters" % LINE_FIELD, lambda: len(text_of(field)) == LINE_FIELD, PROMPTLY)
    check(time.time() - started < PROMPTLY, "the paste took %.1f s" % (time.time() - started))
    fits_screen(p, title)


def paste_into_save_as(p):
    menu(p, "File", "Save As...")
    win = p.window("Save As")
    paste_into(p, "Save As", wait_for("the file name field", lambda: find(win, "text", "File name:")))
    p.answer("Save As", "Cancel")


def paste_into_go_to_folder(p):
    """Alt+Ctrl+O, Favorite Folders, Go to Folder…: the pasted path, OK."""
    p.keys(front(p), "alt+ctrl+o")
    browser = p.window(BROWSER, "dialog")
    button = wait_for("the Favorite Folders button", lambda: find(browser, None, "Favorite Folders"))
    p.new_x_window("the Favorite Folders menu", lambda: driver.click(button), 5)
    # The menu is not on the accessibility bus: Go to Folder… is its fifth row.
    for _ in range(5):
        driver.xdotool("key", "Down")
    driver.xdotool("key", "Return")
    win = p.window(FULL_PATH)
    paste_into(p, FULL_PATH, find(win, "text"))
    p.answer(FULL_PATH, "OK")
    started = time.time()
    rx = re.compile(r'^The folder "x+" doesn\'t exist\.$')
    wait_for("the reason under the list", lambda: driver.find_all(browser, "label", rx), PROMPTLY)
    check(time.time() - started < PROMPTLY, "the reason took %.1f s" % (time.time() - started))
    fits_screen(p, BROWSER)
    p.answer(BROWSER, "Cancel")


def steps(p):
    return [
        ("start with an untitled project", start),
        ("click point 2: it becomes current", click_map, 480, 240, 2),
        ("Return opens the label editor; type Port Alba", open_editor, "Port Alba"),
        ("ten megabytes of x on one line on the clipboard", clipboard, "x" * 10_000_000),
        ("Ctrl+V is refused at once with a message", paste_refused, "more than 400 characters in a line"),
        ("the editor still shows Port Alba", editor_shows, "Port Alba"),
        ("and stays on the screen", editor_on_screen),
        ("100,000 short lines on the clipboard", clipboard, "Port Alba\n" * 100_000),
        ("Ctrl+V is refused at once with a message", paste_refused, "more than 2000 lines"),
        ("the editor still shows Port Alba", editor_shows, "Port Alba"),
        ("and stays on the screen", editor_on_screen),
        ("Return hides the editor", hide_editor),
        ("File > Save As... saves the label Port Alba", label_saved),
        ("a text holding a NUL on the clipboard", clipboard, "a\0b"),
        ("the NUL left out with a message; Return closes it; pip lands in the label, the route as it was",
         left_out_then_typed),
        ("Return hides the editor", hide_editor),
        ("%d short lines on the clipboard" % LINES, clipboard, "\n".join(["Pier"] * LINES)),
        ("Return, Ctrl+A, Ctrl+V: the editor takes them at once", paste_taken),
        ("the editor's window stays on the screen", editor_on_screen),
        ("Return hides the editor", hide_editor),
        ("ten megabytes of a path on one line on the clipboard", clipboard, "/" + "x" * 10_000_000),
        ("File > Save As..., Ctrl+V into the name field: cut at once, on the screen", paste_into_save_as),
        ("Go to Folder\u2026, Ctrl+V, OK: cut at once, the reason shown, on the screen", paste_into_go_to_folder),
        ("File > Quit, Don't Save", quit_program, "Don't Save"),
    ]
