"""File > Open with Alt held: the program's own browser lists the desktop
folder, enters a folder, goes back, and opens the package chosen there."""

import os
import shutil
import time

import driver
from driver import check, find, name, wait_for
from steps import front, quit_program, start, titled

BROWSER = "Open"


def lay_out_desktop(p):
    desktop = os.path.join(os.environ["HOME"], "Desktop")
    os.makedirs(os.path.join(desktop, "Trips", "Old"), exist_ok=True)
    shutil.copytree(os.path.join(p.data, "two_trips.vyop"), os.path.join(desktop, "Alps.vyop"))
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


def click_row(p, text, double=False):
    x, y = driver.centre(row(p, text))
    driver.xdotool("mousemove", "--sync", x, y)
    driver.xdotool("click", "--repeat", 2 if double else 1, "--delay", 80, 1)
    time.sleep(0.2)


def press_picture_button(p, help_tag):
    win = p.window(BROWSER, "dialog")
    button = wait_for("the %r button" % help_tag, lambda: find(win, None, help_tag))
    driver.click(button)
    time.sleep(0.2)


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
        ("double-click the folder", click_row, "Trips", True),
        ("the folder's contents are listed", rows_shown, "Old"),
        ("Previous Folder goes back", press_picture_button, "Previous Folder"),
        ("the desktop is listed again", rows_shown, "Alps.vyop", "Trips"),
        ("choose the package", click_row, "Alps.vyop"),
        ("Open", open_chosen),
        ("the package opens in the window", opened, "Alps.vyop"),
        ("Quit", quit_program),
    ]
