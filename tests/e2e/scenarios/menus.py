"""Every item of every menu of a project window and of the launcher window,
each dialog it opens answered each way it can be."""

from driver import check, click_at, extents, find_all, name, wait_for, xdotool
from steps import (LAUNCHER, PROJECT, UNTITLED, answer, answer_save_changes, check_menu, close_box, escape,
                   expect_dirty, format_marks, front, has_icon, launcher_menu, launcher_title, menu, menu_entries,
                   menu_has, message, no_maximise_button, quit_from_launcher, set_field, start, titled, until_gone)

SECOND = titled(UNTITLED + " 2")
CUSTOM = "Custom Format"
NTSC = "NTSC (North America + Japan)"

FILE_MENU = ["New", "Open...", "Open Recent", "---", "Close", "Save", "Save As...", "---", "Quit"]
EDIT_MENU = ["Cut", "Copy", "Paste", "Clear", "---", "Options..."]
FORMAT_MENU = ["NTSC (North America + Japan)", "PAL (Europe)", "HD 720p (16:9 Widescreen)",
               "HD 1080p (16:9 Widescreen)", "---", "Add Custom Format...", "Edit Custom Format...",
               "Remove Custom Format..."]
HELP_MENU = ["User Guide", "Voyent Effect On The Web", "Email Tech Support...", "About Voyent Effect..."]


def menus_of(title_fn):
    def check_all(p):
        title = title_fn(p)
        check_menu(p, title, "File", FILE_MENU)
        check_menu(p, title, "Edit", EDIT_MENU)
        check_menu(p, title, "Format", FORMAT_MENU)
        check_menu(p, title, "Help", HELP_MENU)
    return check_all


def window_menu_lists(p, *titles):
    shown = menu_entries(p, front(p), ["Window"])
    check(shown == list(titles), "Window menu lists %s" % shown)


def second_window(p):
    p.window(SECOND, "frame")


def close_second(p):
    p.menu(SECOND, "File", "Close")
    p.no_window(SECOND)


def custom_format(p, fmt_name, width, height, fps):
    win = p.window(CUSTOM)
    for i, value in enumerate([fmt_name, width, height, fps]):
        set_field(p, win, i, value)


def project_icon_and_frame(p):
    has_icon(p, front(p))
    no_maximise_button(p, front(p))


def about_title(p):
    p.window("About Voyent Zozovo Vor")


def about_version_click(p):
    """A click on the version number, at the About window's top right, shows the build."""
    win = p.window("About Voyent Zozovo Vor")
    x, y, _, _ = extents(win)
    click_at(x + 586, y + 87)
    wait_for("the build line", lambda: next(
        (label for label in find_all(win, "label") if name(label).startswith("Linux build, Qt ")), None))


def launcher_button(p, caption):
    p.press(p.window(LAUNCHER, "frame"), caption)


def save_question(p):
    return next((w for w in p.windows() if any("save changes" in name(l) for l in find_all(w, "label"))), None)


def save_question_escape(p):
    dismiss_save_question(p, lambda box: (p.focus(box), xdotool("key", "Escape")))


def save_question_close_box(p):
    dismiss_save_question(p, p.close_box)


def dismiss_save_question(p, how):
    until_gone("the save-changes question", lambda: save_question(p), how)


def steps(p):
    return [
        ("start with an untitled project", start),
        ("the project window's menus, separators without captions", menus_of(front)),
        ("the project window has the program's icon and no maximise button", project_icon_and_frame),
        # File
        ("File > New opens a second window", menu, "File", "New"),
        ("the second window is shown", second_window),
        ("the Window menu lists both", window_menu_lists, UNTITLED, UNTITLED + " 2"),
        ("File > Close closes the unchanged second window", close_second),
        ("File > Open..., Cancel", menu, "File", "Open..."),
        ("the Open dialog's Cancel", answer, "Open", "Cancel"),
        ("File > Open..., Escape", menu, "File", "Open..."),
        ("Escape closes the Open dialog", escape, "Open"),
        ("File > Open..., close box", menu, "File", "Open..."),
        ("the close box closes the Open dialog", close_box, "Open"),
        ("Open Recent starts empty", menu_has, ["File", "Open Recent", "Clear Menu"], False),
        ("File > Save of an untitled project asks where", menu, "File", "Save"),
        ("the save dialog's Cancel", answer, "Save As", "Cancel"),
        ("File > Save As..., Escape", menu, "File", "Save As..."),
        ("Escape closes the save dialog", escape, "Save As"),
        ("File > Save As..., close box", menu, "File", "Save As..."),
        ("the close box closes the save dialog", close_box, "Save As"),
        ("nothing was saved", expect_dirty, False),
        # Edit
        ("Edit > Cut", menu, "Edit", "Cut"),
        ("Edit > Copy", menu, "Edit", "Copy"),
        ("Edit > Paste", menu, "Edit", "Paste"),
        ("Edit > Clear", menu, "Edit", "Clear"),
        ("the edit commands changed nothing", expect_dirty, False),
        ("Edit > Options..., Cancel (answered every way in the options scenario)", menu, "Edit", "Options..."),
        ("Options' Cancel", answer, "Options...", "Cancel"),
        # Format
        ("the Format menu checks NTSC", format_marks, [NTSC]),
        ("Format > PAL", menu, "Format", "PAL (Europe)"),
        ("choosing a format marks the window changed", expect_dirty, True),
        ("the Format menu checks PAL", format_marks, ["PAL (Europe)"]),
        ("Format > PAL again", menu, "Format", "PAL (Europe)"),
        ("PAL keeps its mark", format_marks, ["PAL (Europe)"]),
        ("Format > HD 720p", menu, "Format", "HD 720p (16:9 Widescreen)"),
        ("Format > HD 1080p", menu, "Format", "HD 1080p (16:9 Widescreen)"),
        ("Format > NTSC", menu, "Format", "NTSC (North America + Japan)"),
        ("Format > Add Custom Format..., Cancel", menu, "Format", "Add Custom Format..."),
        ("Custom Format's Cancel", answer, CUSTOM, "Cancel"),
        ("NTSC keeps its mark", format_marks, [NTSC]),
        ("Format > Add Custom Format..., Escape", menu, "Format", "Add Custom Format..."),
        ("Escape closes Custom Format", escape, CUSTOM),
        ("Format > Add Custom Format..., close box", menu, "Format", "Add Custom Format..."),
        ("the close box closes Custom Format", close_box, CUSTOM),
        ("Format > Add Custom Format..., OK without a name", menu, "Format", "Add Custom Format..."),
        ("type a size without a name", custom_format, "", "640", "360", "25"),
        ("OK", lambda p: p.press(CUSTOM, "OK")),
        ("the name is asked for", message, "Please enter a name for this format"),
        ("type a name", lambda p: set_field(p, p.window(CUSTOM), 0, "Wide 360")),
        ("OK adds the format", answer, CUSTOM, "OK"),
        ("the Format menu offers it", menu_has, ["Format", "Wide 360"]),
        ("the window took it: the Format menu checks it alone", format_marks, ["Wide 360"]),
        ("Format > Wide 360", menu, "Format", "Wide 360"),
        ("Format > Edit Custom Format > Wide 360, Cancel", menu, "Format", "Edit Custom Format...", "Wide 360"),
        ("Custom Format's Cancel", answer, CUSTOM, "Cancel"),
        ("Format > Edit Custom Format > Wide 360, OK", menu, "Format", "Edit Custom Format...", "Wide 360"),
        ("change its frame rate", lambda p: set_field(p, p.window(CUSTOM), 3, "30")),
        ("OK keeps the format", answer, CUSTOM, "OK"),
        ("Format > Remove Custom Format > Wide 360", menu, "Format", "Remove Custom Format...", "Wide 360"),
        ("the Format menu no longer offers it", menu_has, ["Format", "Wide 360"], False),
        ("the window went back to NTSC: the Format menu checks it", format_marks, [NTSC]),
        # Window and Help
        ("Window > the project window", menu, "Window", UNTITLED),
        ("Help > User Guide", menu, "Help", "User Guide"),
        ("the user guide's close box", close_box, "Voyent Effect User Guide"),
        ("Help > Voyent Effect On The Web", menu, "Help", "Voyent Effect On The Web"),
        ("Help > Email Tech Support...", menu, "Help", "Email Tech Support..."),
        ("Help > About Voyent Effect...", menu, "Help", "About Voyent Effect..."),
        ("About has its title", about_title),
        ("a click on its version number shows the build", about_version_click),
        ("About's close box", close_box, "About Voyent Zozovo Vor"),
        # Closing a changed window: every answer of the question
        ("File > Close of the changed window asks", menu, "File", "Close"),
        ("Cancel keeps the window", answer_save_changes, "Cancel"),
        ("the window is still changed", expect_dirty, True),
        ("File > Close, Escape", menu, "File", "Close"),
        ("Escape keeps the window", save_question_escape),
        ("File > Close, the question's close box", menu, "File", "Close"),
        ("the close box keeps the window", save_question_close_box),
        ("the window is still changed", expect_dirty, True),
        ("File > Close again", menu, "File", "Close"),
        ("Don't Save closes it", answer_save_changes, "Don't Save"),
        ("the launcher window takes over", launcher_title),
        ("the launcher's menus", menus_of(launcher_title)),
        ("launcher: File > Open..., Cancel", launcher_menu, "File", "Open..."),
        ("the Open dialog's Cancel", answer, "Open", "Cancel"),
        ("launcher: Help > About", launcher_menu, "Help", "About Voyent Effect..."),
        ("About's close box", close_box, "About Voyent Zozovo Vor"),
        ("launcher: Help > User Guide", launcher_menu, "Help", "User Guide"),
        ("the user guide's close box", close_box, "Voyent Effect User Guide"),
        ("launcher: Format > Add Custom Format..., Cancel", launcher_menu, "Format", "Add Custom Format..."),
        ("Custom Format's Cancel", answer, CUSTOM, "Cancel"),
    ] + [
        # Commands of a project window have nothing to act on here: the launcher stays.
        ("launcher: %s > %s" % path, launcher_menu, *path)
        for path in [("File", "Close"), ("File", "Save"), ("File", "Save As..."), ("Edit", "Cut"), ("Edit", "Copy"),
                     ("Edit", "Paste"), ("Edit", "Clear"), ("Edit", "Options..."),
                     ("Format", "NTSC (North America + Japan)"), ("Format", "PAL (Europe)"),
                     ("Format", "HD 720p (16:9 Widescreen)"), ("Format", "HD 1080p (16:9 Widescreen)"),
                     ("Help", "Voyent Effect On The Web"), ("Help", "Email Tech Support...")]
    ] + [
        ("the launcher is still the only window", lambda p: check(
            [t for t in p.titles() if t] == ["Voyent Zozovo Vor"], "windows: %s" % p.titles())),
        ("launcher: File > New", launcher_menu, "File", "New"),
        ("a project window opens", lambda p: p.window(PROJECT, "frame")),
        ("File > Close of the new window", menu, "File", "Close"),
        ("the launcher is back", launcher_title),
        ("the launcher's New button", launcher_button, "New"),
        ("a project window opens from the button", lambda p: p.window(PROJECT, "frame")),
        ("File > Close again", menu, "File", "Close"),
        ("launcher: File > Quit", quit_from_launcher),
    ]
