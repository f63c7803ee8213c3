"""A finished movie is shown in the file manager even when its window is
closed during the export: a stand-in file manager on the session bus
records what it was asked to show."""

import atexit
import os
import subprocess

from driver import check, wait_for
from steps import LAUNCHER, answer, front, leads, menu, quit_from_launcher, save_as, start, window_button

here = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def file_manager(p):
    p.shown_log = os.path.join(p.work, "shown.txt")
    p.file_manager = subprocess.Popen(["/usr/bin/python3", os.path.join(here, "fake_file_manager.py"), p.shown_log])
    atexit.register(p.file_manager.kill)
    wait_for("the stand-in file manager", lambda: os.path.exists(p.shown_log), 10)


def long_movie(p):
    # 1080p with three-second leads: long enough to close the window while it renders.
    menu(p, "Format", "HD 1080p (16:9 Widescreen)")
    leads(p, "3", "3")


def export_and_close(p):
    title = front(p)
    window_button(p, "Generate Movie")
    win = p.window("Output Format & Compression")
    p.press(win, "Export as QuickTime Format with No Compression")
    answer(p, "Output Format & Compression", "OK")
    # Close it at once, while the frames are being written.
    p.keys(title, "ctrl+w")


def window_gone(p):
    p.window(LAUNCHER, "frame", timeout=60)


def revealed(p):
    movie = os.path.join(p.work, "home", "Trips", "Reveal.mov")
    wait_for("the movie to be shown in the file manager", lambda: any(
        movie in line for line in open(p.shown_log)), 10)
    check(os.path.getsize(movie) > 0, "the movie is empty")


def steps(p):
    return [
        ("a stand-in file manager on the session bus", file_manager),
        ("start with an untitled project", start),
        ("a long movie", long_movie),
        ("File > Save As... Reveal.vyop", save_as, os.path.join(p.work, "home", "Trips", "Reveal.vyop")),
        ("Generate Movie uncompressed, and Ctrl+W at once", export_and_close),
        ("the window closes once the export has stopped", window_gone),
        ("the movie is shown in the file manager all the same", revealed),
        ("launcher: File > Quit", quit_from_launcher),
    ]
