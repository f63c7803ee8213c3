"""Steps shared by the scenarios. Each takes the Program first."""

import os
import re
import time

import driver
from driver import check, find, find_all, name, role, text_of, wait_for

UNTITLED = "Voyent Zozovo Vorject"
# The project windows' titles: untitled ones and packages.
PROJECT = re.compile(r"^(Voyent Zozovo Vorject( \d+)?|.+\.vyop)\*?$")


def titled(base):
    """Matches a window's title with or without the changed marker."""
    return re.compile("^" + re.escape(base) + r"\*?$")


def start(p, *args, window=UNTITLED):
    p.start(*args)
    if window:
        p.window(titled(window), "frame")


def start_expecting_message(p, *args):
    p.start(*args)


def front(p):
    """The title of the shown project window (the scenarios keep one)."""
    titles = [t for t in p.titles() if PROJECT.match(t)]
    check(titles, "no project window is shown (windows: %s)" % p.titles())
    return titled(titles[0].rstrip("*"))


def menu(p, *path):
    p.menu(front(p), *path)


def launcher_menu(p, *path):
    p.menu(launcher_title(p), *path)


def launcher_title(p):
    return name(p.window(re.compile("^Voyent Zozovo Vor$"), "frame"))


def answer(p, title, caption):
    p.answer(title, caption)


def escape(p, title):
    p.window(title)
    p.focus(title)
    driver.xdotool("key", "Escape")
    p.no_window(title)


def close_box(p, title):
    p.window(title)
    # Sent again while the window stays: it may not take the message before it is mapped.
    for _ in range(5):
        p.close_box(title)
        try:
            p.no_window(title, 2)
            return
        except driver.StepFailed:
            continue
    p.no_window(title, 1)


def message(p, pattern, caption="OK"):
    """A message box whose text matches pattern: checked and answered."""
    rx = re.compile(pattern)

    def probe():
        for w in p.windows():
            if role(w) in ("dialog", "alert") and any(rx.search(name(l)) for l in find_all(w, "label")):
                return w
        return None

    box = wait_for("a message saying %r" % pattern, probe)
    title = name(box)
    p.press(box, caption)
    wait_for("the message to close", lambda: probe() is None)
    return title


def quit_program(p, save_answer=None):
    menu(p, "File", "Quit")
    if save_answer:
        answer_save_changes(p, save_answer)
    status = p.wait_exit()
    check(status == 0, "exit status %s after Quit" % status)


quit_program.ends_program = True


def answer_save_changes(p, caption):
    message(p, "save changes to the document", caption)


def fields(window):
    return [f for f in find_all(window, "text") if driver.is_showing(f)]


def set_field(p, window, index, text):
    field = fields(window)[index]
    p.type_into(field, text)


def field_text(window, index):
    return text_of(fields(window)[index])


def front_is_dirty(p):
    # A changed window's title ends in "*".
    return name(p.window(front(p))).endswith("*")


def expect_dirty(p, dirty):
    wait_for("the window to be %s" % ("changed" if dirty else "unchanged"), lambda: front_is_dirty(p) == dirty, 5)


def duration_text(p):
    win = p.window(front(p))
    label = wait_for("the duration line", lambda: find(win, "label", re.compile("total duration")))
    return name(label)


def data_file(package):
    with open(os.path.join(package, "xml_data.vyo"), encoding="utf-8") as f:
        return f.read()


def pause(p, seconds):
    time.sleep(seconds)
