"""Broken packages given on the command line, an unusable format in a
project, a project kept in a folder without the extension, Save As onto
another package typed in full, a package opened from the Open dialog with
a double-click, a package named in Latin-1 given on the command line as a
file manager gives it, and preferences that cannot be saved at quit."""

import os
import re
import shutil

import driver
from driver import check, find, find_all, name, role, wait_for
from steps import (PROJECT, answer, data_file, expect_dirty, front, menu, message, quit_program,
                   start, start_expecting_message, titled)


def copy(p, source, target):
    shutil.copytree(source, os.path.join(p.work, "home", target))
    return os.path.join(p.work, "home", target)


def prepare(p):
    home = os.path.join(p.work, "home")
    p.no_data = copy(p, os.path.join(p.errors, "no_data_file.vyop"), "no_data_file.vyop")
    p.no_root = copy(p, os.path.join(p.errors, "no_root_element.vyop"), "no_root_element.vyop")
    p.bad_format = copy(p, os.path.join(p.errors, "unusable_format.vyop"), "unusable_format.vyop")
    # A project kept in a plain folder, and an unrelated package of its name beside it.
    p.plain = copy(p, os.path.join(p.data, "two_trips.vyop"), "Plain Trip")
    p.beside = os.path.join(home, "Plain Trip.vyop")
    os.makedirs(p.beside)
    with open(os.path.join(p.beside, "xml_data.vyo"), "w") as f:
        f.write('<?xml version="1.0"?>\n<VoyentEffectDoc version="2.9.1">\n</VoyentEffectDoc>\n')
    with open(os.path.join(p.beside, "notes.txt"), "w") as f:
        f.write("not the plain project")
    # Another project's package, with a file of its own.
    p.other = copy(p, os.path.join(p.data, "two_trips.vyop"), "Other Trip.vyop")
    with open(os.path.join(p.other, "notes.txt"), "w") as f:
        f.write("the other project")
    # Named to come first in the Open dialog's list of the home folder.
    os.makedirs(os.path.join(home, "A Trips"))
    p.packaged = copy(p, os.path.join(p.data, "two_trips.vyop"), "A Trips/two_trips.vyop")
    p.typed_folder = os.path.join(home, "B Trips")
    copy(p, os.path.join(p.data, "two_trips.vyop"), "B Trips/typed.vyop")
    # Names in Latin-1, as from an old disk: bytes that are not UTF-8.
    p.latin1 = os.fsdecode(b"Gen\xe8ve/caf\xe9.vyop")
    copy(p, os.path.join(p.data, "two_trips.vyop"), p.latin1)


def usable(p):
    """The program goes on: a project window answers its menus."""
    p.window(PROJECT, "frame")
    menu(p, "Edit", "Options...")
    answer(p, "Options...", "Cancel")


def map_width(p, width):
    m = find(p.window(front(p)), None, "Map")
    check(driver.extents(m)[2] == width, "the map is %d wide, not %d" % (driver.extents(m)[2], width))


def window_titled(p, title):
    p.window(titled(title), "frame")


def beside_untouched(p):
    with open(os.path.join(p.beside, "notes.txt")) as f:
        check(f.read() == "not the plain project", "the package beside was changed")


def beside_replaced(p):
    check("<Layer" in data_file(p.beside), "the plain project was not saved beside its folder")


def save_as_typed(p, path):
    """File > Save As... with a package's full path typed in: the dialog takes
    it as one item and closes, its button still reading Save."""
    menu(p, "File", "Save As...")
    win = p.window("Save As")
    field = wait_for("the file name field", lambda: find(win, "text", "File name:"))
    p.type_into(field, path)
    p.press(win, "Save")
    # The question that follows bears the dialog's title.
    wait_for("the save dialog to close", lambda: not any(
        find(w, "text", "File name:") for w in p.windows() if driver.name(w) == "Save As"))


def other_untouched(p):
    with open(os.path.join(p.other, "notes.txt")) as f:
        check(f.read() == "the other project", "the other package was changed")
    check("Plain Trip" not in os.listdir(p.other), "the project was saved inside the other package")


def other_replaced(p):
    check(">PAL</Format>" in data_file(p.other), "the project was not saved as the other package")


def double_click_first_row(p, win, expected):
    """Double-clicks the first row of the dialog's list once it is `expected`."""
    tree = wait_for("the list of files", lambda: next(
        (t for t in find_all(win, "tree", "Files") if driver.is_showing(t)), None))
    hx, hy, hw, hh = driver.extents(wait_for("the Name column", lambda: find(tree, "table column header", "Name")))
    x, y = hx + 40, hy + hh + 9

    def under_pointer():
        cell = find(tree, "table cell", expected)
        if cell is None:
            return False
        cx, cy, cw, ch = driver.extents(cell)
        return cx <= x < cx + cw and cy <= y < cy + ch

    wait_for("%s listed first" % expected, under_pointer, 10)
    driver.xdotool("mousemove", x, y)
    driver.xdotool("click", "--repeat", "2", "--delay", "100", "1")


def open_by_double_click(p, folder, package):
    menu(p, "File", "Open...")
    win = p.window("Open")
    double_click_first_row(p, win, folder)
    double_click_first_row(p, win, package)
    p.no_window("Open")
    window_titled(p, package)


def open_by_typed_paths(p, folder, package):
    """A folder typed in full is entered; a double-click on the package there opens it."""
    menu(p, "File", "Open...")
    win = p.window("Open")
    field = wait_for("the file name field", lambda: find(win, "text", "File name:"))
    p.type_into(field, folder)
    driver.xdotool("key", "Return")
    wait_for("the name field emptied by entering the folder", lambda: driver.text_of(field) == "", 10)
    double_click_first_row(p, win, package)
    p.no_window("Open")
    window_titled(p, package)


def duration_of(p, title):
    win = p.window(titled(title), "frame")
    return name(wait_for("the duration line", lambda: find(win, "label", re.compile("total duration"))))


def note_duration(p, title):
    p.two_trips_duration = duration_of(p, title)


def start_in_home_with(p, relative):
    """The program started as a file manager or a shell starts it, the path's bytes as they are."""
    p.start(relative, cwd=os.path.join(p.work, "home"))


def opened_with_its_content(p, title):
    shown = duration_of(p, title)
    check(shown == p.two_trips_duration, "duration %r, the project's is %r" % (shown, p.two_trips_duration))
    check(not any(role(w) in ("dialog", "alert") for w in p.windows()), "a message is up: %s" % p.titles())


def prefs_hold_no_unreadable_name(p):
    with open(os.path.join(prefs_folder(p), "preferences"), "rb") as f:
        text = f.read()
    text.decode("utf-8")
    check(b"caf" not in text and b"Gen" not in text, "the preferences name the Latin-1 package: %r" % text)
    check(b"two_trips.vyop" in text, "the preferences lost Open Recent: %r" % text)


prefs_hold_no_unreadable_name.ends_program = True  # looked at once the program has ended


def prefs_folder(p):
    return os.path.join(p.work, "config", "Voyent Zozovo Vor prefs")


def start_with_prefs_folder_a_plain_file(p):
    shutil.rmtree(prefs_folder(p), ignore_errors=True)
    with open(prefs_folder(p), "w") as f:
        f.write("in the way")
    start(p)


def quits_after_the_message(p):
    """One message naming the cause; after its OK the program ends (a second message would keep it running)."""
    message(p, r'^The preferences could not be saved: ".*/Voyent Zozovo Vor prefs" is not a folder\. Changes made in '
               r'this session .* are lost\.$')
    status = p.wait_exit()
    check(status == 0, "exit status %s after Quit" % status)
    with open(prefs_folder(p)) as f:
        check(f.read() == "in the way", "the file in the preferences folder's place was changed")


quits_after_the_message.ends_program = True


def steps(p):
    prepare(p)
    return [
        ("start with a folder without a data file on the command line", start_expecting_message,
         p.no_data),
        ("its message", message, "missing the package file xml_data.vyo"),
        ("the program is usable", usable),
        ("File > Quit", quit_program),
        ("start with a package without its root element", start_expecting_message, p.no_root),
        ("the corrupted-file message", message, "This file has been corrupted"),
        ("what could be read opens", window_titled, "no_root_element.vyop"),
        ("the program is usable", usable),
        ("File > Quit", quit_program),
        ("start with a project whose format is unusable", start_expecting_message, p.bad_format),
        ("its message says the window keeps its format", message, "the window keeps its current format"),
        ("the project opens", window_titled, "unusable_format.vyop"),
        ("the window kept NTSC: the map is 720 wide", map_width, 720),
        ("File > Quit", quit_program),
        ("start with a project kept in a folder without the extension", start_expecting_message, p.plain),
        ("it opens", window_titled, "Plain Trip"),
        ("change it", menu, "Format", "PAL (Europe)"),
        ("File > Save asks before replacing the package beside it", menu, "File", "Save"),
        ("Cancel", message, "already exists", "Cancel"),
        ("the package beside is untouched", beside_untouched),
        ("the window is still changed", expect_dirty, True),
        ("File > Save again", menu, "File", "Save"),
        ("Yes replaces it", message, "already exists", "Yes"),
        ("the project is saved as that package", beside_replaced),
        ("the window is unchanged", expect_dirty, False),
        ("File > Save As..., another package's full path typed in", save_as_typed, p.other),
        ("the replace question; Cancel", message, "\"Other Trip.vyop\" already exists", "Cancel"),
        ("the other package is untouched", other_untouched),
        ("the window keeps its name", window_titled, "Plain Trip.vyop"),
        ("File > Save As..., the same path again", save_as_typed, p.other),
        ("Yes replaces it", message, "\"Other Trip.vyop\" already exists", "Yes"),
        ("the window bears the other package's name", window_titled, "Other Trip.vyop"),
        ("the project is saved as that package", other_replaced),
        ("File > Open..., a double-click on a package opens it", open_by_double_click, "A Trips", "two_trips.vyop"),
        ("note its duration", note_duration, "two_trips.vyop"),
        ("File > Open..., a typed folder is entered and a double-click opens its package", open_by_typed_paths, p.typed_folder, "typed.vyop"),
        ("File > Quit", quit_program),
        ("start with a package named in Latin-1, in a folder so named, on the command line", start_in_home_with,
         p.latin1),
        ("its project window opens with its content", opened_with_its_content, "caf\ufffd.vyop"),
        ("File > Quit", quit_program),
        ("Open Recent kept no name the preferences cannot give back", prefs_hold_no_unreadable_name),
        ("start with a plain file where the preferences folder belongs", start_with_prefs_folder_a_plain_file),
        ("File > Quit", menu, "File", "Quit"),
        ("a message names the cause, and the program quits after it, the file left alone",
         quits_after_the_message),
    ]
