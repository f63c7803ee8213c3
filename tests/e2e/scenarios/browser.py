"""File > Open with Alt held: the program's own browser lists the desktop
folder by name, says why Favorites has nowhere to go, enters a folder, goes
back, goes to a typed folder (and says why a typed file is not one), says so
when a listed folder or package removed from outside is opened, and opens the
package chosen there."""

import os
import shutil

import driver
from driver import check, find, find_all, fresh, name, wait_for
from steps import front, quit_program, set_field, start, titled

BROWSER = "Open"
# Folders made in an order that is not the order of their names.
MADE_OUT_OF_ORDER = ["Zanzibar", "bali", "Madeira", "azores", "Lofoten", "Crete"]
NO_FAVORITES = "There is no Favorites folder: no bookmarked folder was found."


def lay_out_desktop(p):
    desktop = os.path.join(os.environ["HOME"], "Desktop")
    os.makedirs(os.path.join(desktop, "Trips", "Old"), exist_ok=True)
    for folder in MADE_OUT_OF_ORDER:
        os.makedirs(os.path.join(desktop, folder))
    shutil.copytree(os.path.join(p.data, "two_trips.vyop"), os.path.join(desktop, "Alps.vyop"))
    # Removed from outside while listed.
    os.makedirs(os.path.join(desktop, "Doomed2"))
    shutil.copytree(os.path.join(p.data, "two_trips.vyop"), os.path.join(desktop, "Doomed.vyop"))
    with open(os.path.join(desktop, "notes.txt"), "w") as f:
        f.write("not a project")
    p.desktop = desktop


def row(p, text):
    win = p.window(BROWSER, "dialog")
    return wait_for("row %r in the browser" % text, lambda: find(win, None, text))


def rows_shown(p, *expected):
    win = p.window(BROWSER, "dialog")
    for text in expected:
        row(p, text)
    check(find(win, None, "notes.txt") is None, "the browser lists a plain file")


def listed_by_name(p):
    win = p.window(BROWSER, "dialog")
    expected = sorted(MADE_OUT_OF_ORDER + ["Alps.vyop", "Trips"], key=str.lower)

    def probe():
        shown = [name(acc) for acc in find_all(win) if name(acc) in expected]
        return shown if len(shown) == len(expected) else None

    shown = wait_for("every folder of the desktop in the list", probe)
    check(shown == expected, "the list's order is %s, not by name" % shown)


FAVOURITE_ROWS = ["Documents", "Shared Documents", "Favorites", "Desktop", "Go to Folder\u2026"]
FULL_PATH = "Full Path"


def choose_favourite(p, row_text):
    # The menu pops up on the press; it is not on the accessibility bus, so it
    # is found as a new X window of the program and worked with the keys.
    menu = p.new_x_window("the Favorite Folders menu", lambda: press_picture_button(p, "Favorite Folders"))
    for _ in range(FAVOURITE_ROWS.index(row_text) + 1):
        driver.xdotool("key", "Down")
    driver.xdotool("key", "Return")
    p.x_window_gone("the Favorite Folders menu to close", menu)


def go_to_folder(p, name_on_desktop):
    """Go to Folder…: types the full path of an item of the desktop and OKs,
    or cancels when there is no name."""
    choose_favourite(p, "Go to Folder\u2026")
    win = p.window(FULL_PATH)
    if name_on_desktop is None:
        p.answer(FULL_PATH, "Cancel")
    else:
        set_field(p, win, 0, os.path.join(p.desktop, name_on_desktop))
        p.answer(FULL_PATH, "OK")
    p.no_window(FULL_PATH)


def reason_shown(p, text):
    win = p.window(BROWSER, "dialog")
    wait_for("the reason %r under the list" % text, lambda: find(win, "label", text))


def no_reason_shown(p, text):
    win = p.window(BROWSER, "dialog")
    wait_for("the reason %r to go" % text, lambda: find(win, "label", text) is None)


def click_row(p, text, double=False):
    """A click chooses the row; a double-click opens it, and the step after
    waits for what that shows."""
    acc = row(p, text)
    x, y = driver.centre(acc)
    driver.xdotool("mousemove", "--sync", x, y)
    driver.xdotool("click", "--repeat", 2 if double else 1, "--delay", 80, 1)
    if not double:
        wait_for("row %r to be chosen" % text, lambda: driver.has_state(fresh(acc), "selected"))


def press_picture_button(p, help_tag):
    """Clicks a picture button of the browser; the step after waits for what it did."""
    win = p.window(BROWSER, "dialog")
    button = wait_for("the %r button" % help_tag, lambda: find(win, None, help_tag))
    driver.click(button)


def remove_from_outside(p, name_on_desktop):
    shutil.rmtree(os.path.join(p.desktop, name_on_desktop))


def press_open(p):
    p.press(p.window(BROWSER, "dialog"), "Open")


def open_chosen(p):
    p.press(p.window(BROWSER, "dialog"), "Open")
    p.no_window(BROWSER)


def opened(p, title):
    wait_for("the project window %r" % title, lambda: p.window(titled(title), "frame"))
    check(name(p.window(front(p))).rstrip("*") == title, "front window is %r" % name(p.window(front(p))))


def steps(p):
    return [
        ("start with an untitled project", start),
        ("a desktop with a package, a folder and a text file", lay_out_desktop),
        ("Alt+Ctrl+O opens the browser", lambda p: p.keys(front(p), "alt+ctrl+o")),
        ("the browser is up", lambda p: p.window(BROWSER, "dialog")),
        ("it lists the package and the folder, not the text file", rows_shown, "Alps.vyop", "Trips"),
        ("by name, not in the order the folders were made", listed_by_name),
        ("Favorites without a bookmark", choose_favourite, "Favorites"),
        ("the browser says why it stayed", reason_shown, NO_FAVORITES),
        ("double-click the folder", click_row, "Trips", True),
        ("the folder's contents are listed", rows_shown, "Old"),
        ("the reason has gone", no_reason_shown, NO_FAVORITES),
        ("Previous Folder goes back", press_picture_button, "Previous Folder"),
        ("the desktop is listed again", rows_shown, "Alps.vyop", "Trips"),
        ("Go to Folder\u2026, Cancel", go_to_folder, None),
        ("the desktop stays listed", rows_shown, "Alps.vyop", "Trips"),
        ("Go to Folder\u2026 with a text file's path", go_to_folder, "notes.txt"),
        ("the browser says why it stayed", reason_shown, '"notes.txt" is not a folder.'),
        ("Go to Folder\u2026 with the folder's path", go_to_folder, "Trips"),
        ("the typed folder is listed", rows_shown, "Old"),
        ("Previous Folder goes back again", press_picture_button, "Previous Folder"),
        ("the desktop is listed once more", rows_shown, "Alps.vyop", "Trips"),
        ("a listed folder removed from outside", remove_from_outside, "Doomed2"),
        ("double-click it", click_row, "Doomed2", True),
        ("the browser says it is gone", reason_shown, 'The folder "Doomed2" doesn\'t exist.'),
        ("the desktop stays listed", rows_shown, "Alps.vyop", "Trips", "Doomed2"),
        ("a listed package removed from outside", remove_from_outside, "Doomed.vyop"),
        ("choose it", click_row, "Doomed.vyop"),
        ("Open", press_open),
        ("the browser says it is gone", reason_shown, '"Doomed.vyop" doesn\'t exist.'),
        ("choose the package", click_row, "Alps.vyop"),
        ("Open", open_chosen),
        ("the package opens in the window", opened, "Alps.vyop"),
        ("Quit", quit_program),
    ]
