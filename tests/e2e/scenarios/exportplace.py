"""Where an export goes. In a home without a Videos folder the first movie of
an untitled project is asked for in the Save Movie dialog, which opens in the
home folder, as the image sequence's dialog does; nothing lands beside the
program. Once the project is saved, its own package, a link to it and a place
inside it are refused in both export dialogs with a message, the dialog asks
again, and the project stays whole: File > Save still saves it."""

import glob
import os
import time

from driver import check, find, name, wait_for
from steps import (answer, data_file, ffprobe_frames, leads, menu, message, quit_program, save_as, save_dialog,
                   set_field, start, trip_seconds, wait_idle, window_button)

OUT_FORMAT = "Output Format & Compression"
UNCOMPRESSED = "Export as QuickTime Format with No Compression"
SEQUENCE = "Export as Image Sequence"


def home(p, *parts):
    return os.path.join(p.work, "home", *parts)


def package(p):
    return home(p, "Trips", "Letterbox.vyop")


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


def link_to_the_package(p):
    os.symlink(package(p), home(p, "Link.vyop"))
    p.saved = data_file(package(p))
    p.members = sorted(os.listdir(package(p)))


def refused(p, title, path, why):
    """A path typed in full is refused with a message; the dialog stays."""
    win = p.window(title)
    field = wait_for("the file name field", lambda: find(win, "text", "File name:"))
    p.type_into(field, path)
    p.press(win, "Save")
    message(p, why)
    p.window(title)


def sequence_onto_the_package(p):
    generate(p, SEQUENCE)
    refused(p, "Save Image Sequence", package(p), "Letterbox.vyop.* is the package of this project")
    refused(p, "Save Image Sequence", home(p, "Link.vyop"), "Link.vyop.* is the package of this project")
    refused(p, "Save Image Sequence", os.path.join(package(p), "xml_data.vyo"),
            "xml_data.vyo.* is inside the package of this project")
    answer(p, "Save Image Sequence", "Cancel")


def no_free_movie_name(p):
    # Letterbox.mov and every numbered name are taken (by links to nowhere,
    # which the dialog does not list): the Save Movie dialog asks.
    for n in ["Letterbox.mov"] + ["Voyent %d.mov" % n for n in range(1, 1025)]:
        os.symlink("nowhere", home(p, "Trips", n))


def movie_onto_the_package(p):
    generate(p, UNCOMPRESSED)
    refused(p, "Save Movie", package(p), "Letterbox.vyop.* is the package of this project")
    refused(p, "Save Movie", os.path.join(home(p, "Link.vyop"), "clip.mov"),
            "clip.mov.* is inside the package of this project")
    save_dialog(p, "Save Movie", home(p, "Trips", "Good.mov"))
    wait_idle(p)
    check(os.path.getsize(home(p, "Trips", "Good.mov")) > 0, "Good.mov is empty")


def package_untouched(p):
    check(os.path.isdir(package(p)) and not os.path.islink(package(p)), "the package is gone")
    check(sorted(os.listdir(package(p))) == p.members, "the package holds %s" % os.listdir(package(p)))
    check(data_file(package(p)) == p.saved, "the data file changed")
    trash = os.path.join(p.work, "data", "Trash", "files")
    trashed = os.listdir(trash) if os.path.isdir(trash) else []
    check(not trashed, "the trash holds %s" % trashed)


def save_still_saves(p):
    data = os.path.join(package(p), "xml_data.vyo")
    before = os.stat(data).st_mtime_ns
    leads(p, "1", "0")
    menu(p, "File", "Save")
    wait_for("File > Save to write the package", lambda: os.path.exists(data) and os.stat(data).st_mtime_ns != before,
             10)
    check('leadInFrames="30"' in data_file(package(p)), "the saved package lacks the new lead-in")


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
        ("File > Save As... Letterbox.vyop", save_as, package(p)),
        ("a link to the package", link_to_the_package),
        ("an image sequence onto the package, its link or its inside is refused", sequence_onto_the_package),
        ("no free movie name beside the package", no_free_movie_name),
        ("a movie onto the package or into it is refused", movie_onto_the_package),
        ("the package is untouched and nothing went to the trash", package_untouched),
        ("File > Save still saves the project", save_still_saves),
        ("Quit", quit_program),
    ]
