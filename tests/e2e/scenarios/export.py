"""Generate Movie into every output kind: every codec of the compression
dialog, uncompressed, and an image sequence; each movie's frames counted
with ffprobe."""

import os

from driver import check, find
from steps import (answer, choose_in_combo, close_box, escape, ffprobe_frames, leads, menu, quit_program, save_dialog,
                   set_field, start, total_frames, trip_seconds, wait_idle, window_button)

OUT_FORMAT = "Output Format & Compression"
COMPRESSION = "Compression Settings"
SMALL_FPS = 30
CODECS = [("H.264", "h264"), ("HEVC (H.265)", "hevc"), ("Apple ProRes 422", "prores"), ("Motion JPEG", "mjpeg"),
          ("PNG", "png"), ("Animation", "qtrle"), ("None", "rawvideo")]


def small_format(p):
    menu(p, "Format", "Add Custom Format...")
    win = p.window("Custom Format")
    for i, value in enumerate(["Small 30", "320", "240", str(SMALL_FPS)]):
        set_field(p, win, i, value)
    answer(p, "Custom Format", "OK")
    menu(p, "Format", "Small 30")


def note_frames(p):
    p.frames = total_frames(p, SMALL_FPS)
    check(0 < p.frames < 200, "the movie is %d frames long" % p.frames)


def movie_path(p, stem):
    # An untitled project's movies go to the user's videos folder, named
    # "Voyent.mov", "Voyent 1.mov", ...
    return os.path.join(p.work, "home", "Videos", stem)


def make_folder(p):
    os.makedirs(movie_path(p, ""), exist_ok=True)


def newest_movie(p):
    movies = [os.path.join(movie_path(p, ""), f) for f in os.listdir(movie_path(p, "")) if f.endswith(".mov")]
    check(movies, "no movie in %s" % movie_path(p, ""))
    return max(movies, key=os.path.getmtime)


def generate(p, kind, codec=None, stem=None):
    window_button(p, "Generate Movie")
    win = p.window(OUT_FORMAT)
    p.press(win, kind)
    answer(p, OUT_FORMAT, "OK")
    if codec:
        combo = find(p.window(COMPRESSION), "combo box")
        choose_in_combo(p, COMPRESSION, combo, codec)
        answer(p, COMPRESSION, "OK")
    if kind.startswith("Export as Image Sequence"):
        save_dialog(p, "Save Image Sequence", movie_path(p, stem))
    wait_idle(p)


def movie_has_all_frames(p, stem, codec_name):
    path = newest_movie(p)
    codec, width, height, frames = ffprobe_frames(path)
    check((codec, width, height) == (codec_name, "320", "240"), "%s is %s %sx%s" % (stem, codec, width, height))
    # Every frame of the duration line, and the closing frame.
    check(int(frames) == p.frames + 1, "%s has %s frames, the movie %d" % (stem, frames, p.frames))


def sequence_has_all_frames(p, stem):
    folder = movie_path(p, stem)
    pictures = [f for f in os.listdir(folder) if f.lower().endswith(".jpg")]
    check(len(pictures) == p.frames + 1, "%s holds %d pictures, the movie %d frames" % (stem, len(pictures), p.frames))


def cancel_each_way(p):
    window_button(p, "Generate Movie")
    answer(p, OUT_FORMAT, "Cancel")
    window_button(p, "Generate Movie")
    escape(p, OUT_FORMAT)
    window_button(p, "Generate Movie")
    close_box(p, OUT_FORMAT)
    window_button(p, "Generate Movie")
    answer(p, OUT_FORMAT, "OK")
    answer(p, COMPRESSION, "Cancel")
    window_button(p, "Generate Movie")
    answer(p, OUT_FORMAT, "OK")
    escape(p, COMPRESSION)
    window_button(p, "Generate Movie")
    answer(p, OUT_FORMAT, "OK")
    close_box(p, COMPRESSION)
    window_button(p, "Generate Movie")
    p.press(OUT_FORMAT, "Export as Image Sequence")
    answer(p, OUT_FORMAT, "OK")
    answer(p, "Save Image Sequence", "Cancel")
    check(not os.listdir(movie_path(p, "")), "a cancelled export left %s" % os.listdir(movie_path(p, "")))


def steps(p):
    compressed = "Export as QuickTime Format (Choose Compression Settings)"
    out = [
        ("start with an untitled project", start),
        ("a small custom format keeps the movies short", small_format),
        ("a videos folder for the movies", make_folder),
        ("no lead-in or lead-out", leads, "0", "0"),
        ("the trip lasts one second", trip_seconds, "1"),
        ("note the movie's length", note_frames),
        ("Generate Movie cancelled at each question", cancel_each_way),
    ]
    for caption, codec_name in CODECS:
        out += [
            ("Generate Movie with %s" % caption, generate, compressed, caption, codec_name),
            ("the %s movie has every frame" % caption, movie_has_all_frames, codec_name, codec_name),
        ]
    out += [
        ("Generate Movie uncompressed", generate, "Export as QuickTime Format with No Compression", None,
         "uncompressed"),
        ("the uncompressed movie has every frame", movie_has_all_frames, "uncompressed", "rawvideo"),
        ("Generate Movie as an image sequence", generate, "Export as Image Sequence", None, "frames"),
        ("the sequence has every frame", sequence_has_all_frames, "frames"),
        ("Quit, Don't Save", quit_program, "Don't Save"),
    ]
    return out
