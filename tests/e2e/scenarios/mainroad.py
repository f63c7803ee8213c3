"""The main road: build a trip with the mouse and the keys, set everything
in the panel, the editors, the timeline, the map, the format and the leads,
play, save, quit, start again, Open Recent, and everything is back."""

import os
import re
import subprocess

import driver
from driver import check, find, find_all, fresh, name, text_of, wait_for
from steps import (FADE_LENGTH, OPACITY, SPEED, TRAIL_WIDTH, answer, click_after_label, click_map, data_file, drag_map,
                   duration_text, escape, expect_dirty, front, insert_button, insert_caption, key_over_map, keys,
                   layer_row, leads, menu, message, panel_value, press_timeline, quit_program, save_as, save_dialog,
                   set_field, set_panel_field, start, timeline, titled, trip_seconds, until_gone, wait_idle,
                   window_button)

ROCK = "Rock & Roll.vyop"


def trips(p):
    return os.path.join(p.work, "home", "Trips")


def remember(p, key, fn):
    setattr(p, key, fn(p))


def same_duration(p, key):
    check(duration_text(p) == getattr(p, key), "duration %r, expected %r" % (duration_text(p), getattr(p, key)))


def insert_mode(box):
    # The button's modes: off, one point (checked), many points (checked, "+ ... +").
    return name(fresh(box)), driver.has_state(box, "checked")


def toggle_insert(p, number):
    """A click on Insert After Point <number> moves it to its next mode."""
    box = find(p.window(front(p)), "check box", insert_button(number))
    before = insert_mode(box)
    driver.click(box)
    wait_for("the insert button to leave its mode %s" % (before,), lambda: insert_mode(box) != before)


def leave_insert_mode(p, number):
    """Escape: Insert After Point <number> is off, neither checked nor marked "+"."""
    keys(p, "Escape")
    box = find(p.window(front(p)), "check box", insert_button(number))
    wait_for("the insert button to be off", lambda: insert_mode(box) == ("Insert After Point %d" % number, False))


def select_point(p, fx, fy, number):
    # A press and release on a point, without moving it, makes it the current point.
    click_map(p, fx, fy, number)


def colour(p, html, ok):
    click_after_label(p, "Color")
    win = p.window("Choose a color")
    if ok:
        set_field(p, win, len(find_all(win, "text")) - 1, html)
        answer(p, "Choose a color", "OK")
    else:
        answer(p, "Choose a color", "Cancel")


def icon_chooser(p, button):
    click_after_label(p, "Icon")
    answer(p, "Choose Icon", button)


def label_editor(p, text):
    # An untitled window holding a text field.
    def editor():
        return next((w for w in p.windows() if name(w) == "" and find(w, "text") is not None), None)

    keys(p, "Return")
    field = find(wait_for("the label editor", editor), "text")
    p.type_into(field, text)
    wait_for("the label editor to show %r" % text, lambda: text_of(field) == text)
    until_gone("the label editor", editor, p.close_box)


def rename_layer(p, row, new_name):
    """A click on a layer's name opens the timeline's field for it; Return closes it."""
    driver.click_at(*layer_row(p, row))
    field = wait_for("the layer's name field", lambda: next(
        (f for f in find_all(timeline(p), "text") if driver.is_showing(f)), None))
    if new_name is not None:
        driver.retype(new_name)
        wait_for("the layer's name field to hold %r" % new_name, lambda: text_of(field) == new_name)
    driver.xdotool("key", "Return")
    wait_for("the layer's name field to close", lambda: not driver.is_showing(fresh(field)))


def drag_trip_in_time(p):
    """The trip dragged later in time lengthens the movie: the duration line changes."""
    before = duration_text(p)
    # The selected trip's bar starts at the left of the bar area, in the bottom row.
    bars = driver.extents(timeline(p))[0] + 130
    _, row_y = layer_row(p, 0)
    driver.drag(bars + 20, row_y, bars + 120, row_y)
    wait_for("the duration line to change from %r" % before, lambda: duration_text(p) != before)


def make_picture(p):
    path = os.path.join(p.work, "home", "map 400x300.png")
    subprocess.run(["ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=400x300", "-frames:v", "1", path],
                   check=True)
    p.picture = path


def change_map(p, fit):
    window_button(p, "Change Map")
    dialog = wait_for("the picture dialog", lambda: next(
        (w for w in p.windows() if name(w).startswith("NOTE:")), None))
    title = name(dialog)
    if fit is None:
        # Every extension of the "Image File" type that can be read is offered.
        types = [name(c) for c in find_all(dialog, "combo box") if "Image File" in name(c)]
        check(types and all(ext in types[0] for ext in ("*.jpe ", "*.jfif", "*.tiff", "*.png")),
              "the picture dialog offers %s" % types)
        answer(p, title, "Cancel")
        return
    save_dialog(p, title, p.picture, "Load")
    win = p.window("Fit Map")
    if fit == "Cancel":
        answer(p, "Fit Map", "Cancel")
        return
    if fit == "Escape":
        escape(p, "Fit Map")
        return
    p.press(win, fit)
    answer(p, "Fit Map", "OK")


def play_and_stop(p):
    win = p.window(front(p))
    play = find(win, "push button", "\u25b6")
    generate = find(win, "push button", "Generate Movie")
    driver.click(play)
    wait_for("the playback to start", lambda: not driver.is_enabled(fresh(generate)))
    # Paced at the format's rate, the movie (leads included) plays for
    # several seconds: a second in, it is still running.
    driver.holds("the playback", lambda: not driver.is_enabled(fresh(generate)), 1)
    p.keys(front(p), "space")
    wait_for("Space to stop the playback", lambda: driver.is_enabled(fresh(generate)), 3)
    wait_for("the Play caption", lambda: name(fresh(play)) == "\u25b6", 5)


def route_points(text):
    return [(int(x), int(y)) for x, y in re.findall(r'<Point x="(-?\d+)" y="(-?\d+)"', text)]


def route_kept(p, before, after):
    """Every route point of the project saved as `after` lies within a pixel of
    where it was in `before`: a change of format and back leaves the route on
    its places of the built-in map."""
    old = route_points(data_file(os.path.join(trips(p), before)))
    new = route_points(data_file(os.path.join(trips(p), after)))
    check(len(old) == len(new) and old, "points %s, then %s" % (old, new))
    moved = [(a, b) for a, b in zip(old, new) if abs(a[0] - b[0]) > 1 or abs(a[1] - b[1]) > 1]
    check(not moved, "points moved through PAL and back: %s" % moved)


def save_in_trips(p, package):
    save_as(p, os.path.join(trips(p), package))


def window_menu_shows(p, caption):
    # Its captions are renewed as it opens: open it with a real click.
    top = p.menu_item(front(p), ["Window"])
    popup = find(top, "popup menu")
    driver.click(top)
    wait_for("the Window menu to open", lambda: driver.is_showing(fresh(popup)))
    shown = [name(fresh(c)) for c in driver.children(popup)]
    driver.xdotool("key", "Escape")
    wait_for("the Window menu to close", lambda: not driver.is_showing(fresh(popup)))
    check(caption in shown, "the Window menu shows %s" % shown)


def snapshot(p, package):
    p.saved_text = data_file(os.path.join(trips(p), package))
    p.saved_fields = [panel_value(p, i) for i in (TRAIL_WIDTH, FADE_LENGTH, OPACITY)]
    p.saved_duration = duration_text(p)


def saved_holds(p):
    text = p.saved_text
    # Leads of 2 and 1 seconds at 29.97 frames a second are the nearest frames, 60 and 30.
    for needle in ['>NTSC</Format>', 'leadInFrames="60" leadOutFrames="30"', 'name="Second Trip"', '>On the road<',
                   'color="#1F6FD0"', 'speed="150"', 'fadeLength="100" legWidth="20" opacity="80"', 'time="2"',
                   '<Icon fileID=']:
        check(needle in text, "the saved project has no %r" % needle)


def open_recent(p, package):
    # Listed by its name without the extension.
    menu(p, "File", "Open Recent", package[: -len(".vyop")])
    p.window(titled(package), "frame")


def everything_back(p, package):
    check([panel_value(p, i) for i in (TRAIL_WIDTH, FADE_LENGTH, OPACITY)] == p.saved_fields,
          "panel shows %s, saved %s" % ([panel_value(p, i) for i in (TRAIL_WIDTH, FADE_LENGTH, OPACITY)],
                                        p.saved_fields))
    check(duration_text(p) == p.saved_duration, "duration %r, saved %r" % (duration_text(p), p.saved_duration))
    # Saved again elsewhere, the project writes what it read.
    again = os.path.join(trips(p), "Again.vyop")
    save_as(p, again)
    check(data_file(again) == p.saved_text, "the project read back differs from the one saved")


def change_saved(p):
    check(">PAL</Format>" in data_file(os.path.join(trips(p), "Again.vyop")), "the question's Save did not save")


change_saved.ends_program = True


def steps(p):
    return [
        ("start with an untitled project", start),
        ("note the two-point duration", remember, "two_points", duration_text),
        ("click point 2: it becomes current", select_point, 480, 240, 2),
        ("Backspace with two points removes nothing", keys, "BackSpace"),
        # Inserting with the mouse in both insert modes, and with the keys
        ("Insert After Point 2: insert mode for one point", toggle_insert, 2),
        # X input is taken in order: once the click has shown, so has the Backspace before it.
        ("the Backspace left the window unchanged", expect_dirty, False),
        ("click on the map inserts point 3", click_map, 600, 120, 3),
        ("point 3 is current", insert_caption, 3),
        ("Insert After Point 3 twice: insert mode for many points", toggle_insert, 3),
        ("again", toggle_insert, 3),
        ("a click inserts point 4", click_map, 650, 300, 4),
        ("another click inserts point 5", click_map, 500, 400, 5),
        ("five points", insert_caption, 5),
        ("Escape leaves insert mode", leave_insert_mode, 5),
        ('"i" over the map inserts point 6', key_over_map, 300, 420, "i", 6),
        ('"p" over the map inserts point 7 with its label shown', key_over_map, 150, 350, "p", 7),
        ("seven points", insert_caption, 7),
        ("drag point 7", drag_map, 150, 350, 120, 300),
        ("the window is changed", expect_dirty, True),
        # The keypad's 5 without Num Lock is its Clear key.
        ("the keypad Clear resets the trip", keys, "KP_Begin"),
        ("the panel shows two points", insert_caption, 2),
        ("the duration line shows two points", same_duration, "two_points"),
        ("Insert After Point 2", toggle_insert, 2),
        ("click inserts point 3 again", click_map, 600, 120, 3),
        ("drag point 3", drag_map, 600, 120, 620, 140),
        # The panel
        ("trail width 20", set_panel_field, TRAIL_WIDTH, "20"),
        ("fade length 100", set_panel_field, FADE_LENGTH, "100"),
        ("opacity 80", set_panel_field, OPACITY, "80"),
        ("speed 150 pixels/second", set_panel_field, SPEED, "150"),
        ("the colour picker, Cancel", colour, None, False),
        ("the colour picker, a blue, OK", colour, "#1f6fd0", True),
        ("the icon chooser, Cancel", icon_chooser, "Cancel"),
        ("the icon chooser, OK", icon_chooser, "OK"),
        # The built-in map and the route through a change of format
        ("File > Save As... Route.vyop, to note the route", save_in_trips, "Route.vyop"),
        ("Format > HD 1080p", menu, "Format", "HD 1080p (16:9 Widescreen)"),
        ("Format > NTSC", menu, "Format", "NTSC (North America + Japan)"),
        ("File > Save As... Route Again.vyop", save_in_trips, "Route Again.vyop"),
        ("the route is back on its places", route_kept, "Route.vyop", "Route Again.vyop"),
        # The label editor
        ("click point 3", select_point, 620, 140, 3),
        ("Return opens the label editor; type a label", label_editor, "On the road"),
        # Layers and the timeline
        ("add a layer", press_timeline, "add layer"),
        ("the new layer's trip of two points is shown", insert_caption, 2),
        ("rename it by clicking its name", rename_layer, 1, "Second Trip"),
        ("its trip lasts two seconds", trip_seconds, "2"),
        ("drag the trip later in time", drag_trip_in_time),
        ("note the duration", remember, "dragged", duration_text),
        # The map
        ("a picture of another size", make_picture),
        ("Change Map, Cancel", change_map, None),
        ("Change Map, Fit Map's Cancel", change_map, "Cancel"),
        ("Change Map, Fit Map's Escape", change_map, "Escape"),
        ("Change Map, Letter Box", change_map, "Letter Box"),
        ("Change Map, Zoom to Center", change_map, "Zoom to Center"),
        # Format and leads
        ("Format > PAL", menu, "Format", "PAL (Europe)"),
        ("the custom map will be cropped or stretched: OK", message, "cropped or stretched"),
        ("Format > NTSC", menu, "Format", "NTSC (North America + Japan)"),
        ("the notice again: OK", message, "cropped or stretched"),
        ("Options: leads of 2 and 1 seconds", leads, "2", "1"),
        ("Play, then Stop", play_and_stop),
        ("wait for the playback to end", wait_idle),
        # Save, quit, start again
        ("File > Save As... %s" % ROCK, save_in_trips, ROCK),
        ("the window is unchanged after the save", expect_dirty, False),
        ("the Window menu shows the & of its name", window_menu_shows, ROCK),
        ("note what was saved", snapshot, ROCK),
        ("a click on a layer's name that renames nothing", rename_layer, 1, None),
        ("leaves the window unchanged", expect_dirty, False),
        ("the saved file holds the edits", saved_holds),
        ("the trip was dragged later in time", lambda p: check(re.search(
            r'name="Voyent Layer".*?startFrame="(\d+)"', p.saved_text, re.S).group(1) != "0",
            "its trip still starts at frame 0")),
        ("File > Quit", quit_program),
        ("start again", start),
        ("File > Open Recent > the project", open_recent, ROCK),
        ("everything the project held is back", everything_back, ROCK),
        ("change it: Format > PAL", menu, "Format", "PAL (Europe)"),
        ("the custom map notice: OK", message, "cropped or stretched"),
        ("File > Quit, and Save in the question", quit_program, "Save"),
        ("the change was saved", change_saved),
    ]
