"""Where an export goes. In a home without a Videos folder the first movie of
an untitled project is asked for in the Save Movie dialog, which opens in the
home folder, as the image sequence's dialog does; nothing lands beside the
program."""

import glob
import os
import time

from driver import check, find, name, wait_for
from steps import (answer, ffprobe_frames, leads, menu, quit_program, save_dialog, set_field, start, trip_seconds,
                   wait_idle, window_button)

OUT_FORMAT = "Output Format & Compression"
UNCOMPRESSED = "Export as QuickTime Format with No Compression"
SEQUENCE = "Export as Image Sequence"


def home(p, *parts):
    return os.path.join(p.work, "home", *parts)


def no_user_folders(p):
    p.started = time.time()
    for folder in ("Videos", "Movies"):
        check(not os.path.exists(home(p, folder)), "the home holds %s" % folder)


def small_format(p):
    menu(p, "Format", "Add Custom Format...")
    win = p.window("Custom Format")
    for i, value in enumerate(["Small 30", "320", "240", "30"]):
        set_field(p, win, i, value)
    answer(p, "Custom Format", "OK")
    menu(p, "Format", "Small 30")


def generate(p, kind):
    window_button(p, "Generate Movie")
    p.press(p.window(OUT_FORMAT), kind)
    answer(p, OUT_FORMAT, "OK")


def opens_at_home(p, title):
    """The file dialog shows the home folder in its "Look in" box."""
    win = p.window(title)
    combo = wait_for("the Look in box of %s" % title, lambda: find(win, "combo box"))
    wait_for("%s to open in the home folder (it shows %r)" % (title, name(combo)),
             lambda: os.path.realpath(name(combo)) == os.path.realpath(home(p)), 10)


def first_movie_is_asked_for(p):
    generate(p, UNCOMPRESSED)
    opens_at_home(p, "Save Movie")
    save_dialog(p, "Save Movie", home(p, "First.mov"))
    wait_idle(p)
    codec, width, height, _ = ffprobe_frames(home(p, "First.mov"))
    check((codec, width, height) == ("rawvideo", "320", "240"), "First.mov is %s %sx%s" % (codec, width, height))


def nothing_beside_the_program(p):
    beside = [f for f in glob.glob(os.path.join(os.path.dirname(p.binary), "*.mov"))
              if os.path.getmtime(f) >= p.started]
    check(not beside, "movies beside the program: %s" % beside)


def sequence_is_asked_for_at_home(p):
    generate(p, SEQUENCE)
    opens_at_home(p, "Save Image Sequence")
    answer(p, "Save Image Sequence", "Cancel")


def steps(p):
    return [
        ("a home without a Videos or Movies folder", no_user_folders),
        ("start with an untitled project", start),
        ("a small custom format keeps the movies short", small_format),
        ("no lead-in or lead-out", leads, "0", "0"),
        ("the trip lasts one second", trip_seconds, "1"),
        ("the first movie is asked for, starting in the home folder", first_movie_is_asked_for),
        ("nothing was written beside the program", nothing_beside_the_program),
        ("an image sequence is asked for, starting in the home folder", sequence_is_asked_for_at_home),
        ("Quit, Don't Save", quit_program, "Don't Save"),
    ]
