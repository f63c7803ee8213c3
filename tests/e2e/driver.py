"""Drives the real voyent executable as a person does, through the
accessibility bus (AT-SPI) and real X input (xdotool).

A scenario is a list of steps: (description, function, arguments...). Each
step runs, then the program must still be alive and answer the bus. A step
that fails stops the scenario, names the step and leaves a screenshot and
the program's output in the output folder.

Runs inside run_e2e.sh: under Xvfb, in a private D-Bus session, with a
fresh HOME and XDG_CONFIG_HOME.
"""

import os
import re
import subprocess
import sys
import time
import traceback

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

APP_NAME = "Voyent Zozovo Vor"
TIMEOUT = float(os.environ.get("E2E_TIMEOUT", "20"))


class StepFailed(Exception):
    pass


def check(condition, message):
    if not condition:
        raise StepFailed(message)


def wait_for(what, probe, timeout=TIMEOUT, interval=0.1):
    """Polls probe() until it returns something true; fails naming what."""
    end = time.time() + timeout
    last_error = None
    while time.time() < end:
        try:
            result = probe()
            if result:
                return result
        except GLib.Error as e:  # a widget went away while being read
            last_error = e
        time.sleep(interval)
    raise StepFailed("timed out waiting for %s%s" % (what, " (%s)" % last_error.message if last_error else ""))


def holds(what, probe, seconds, interval=0.1):
    """Checks that probe() stays true for the given time: here the time is
    what is checked (a playback paced at its rate is still running)."""
    end = time.time() + seconds
    while time.time() < end:
        check(probe(), "%s ended within %g s" % (what, seconds))
        time.sleep(interval)


# ---- Reading the accessible tree ------------------------------------------


def role(acc):
    return acc.get_role_name()


def name(acc):
    # Read as a person reads it: without the invisible places where a long word may break.
    return (acc.get_name() or "").replace("\u200b", "")


def children(acc):
    out = []
    for i in range(acc.get_child_count()):
        child = acc.get_child_at_index(i)
        if child is not None:
            out.append(child)
    return out


def is_showing(acc):
    states = acc.get_state_set()
    return states.contains(Atspi.StateType.SHOWING) or states.contains(Atspi.StateType.VISIBLE)


def is_enabled(acc):
    return acc.get_state_set().contains(Atspi.StateType.ENABLED)


def has_state(acc, state):
    """Whether the accessible is in a state named as AT-SPI names it ("focused", "checked", "selected")."""
    return acc.get_state_set().contains(getattr(Atspi.StateType, state.upper()))


def fresh(acc):
    """The accessible with what the bus remembers of it dropped, so that its name and states are read anew."""
    acc.clear_cache()
    return acc


def matches(acc, want_role, want_name):
    if want_role and role(acc) != want_role:
        return False
    if want_name is None:
        return True
    n = name(acc)
    if hasattr(want_name, "search"):
        return bool(want_name.search(n))
    return n == want_name


def find_all(root, want_role=None, want_name=None, skip_menus=False):
    found = []
    stack = [root]
    while stack:
        acc = stack.pop()
        try:
            if matches(acc, want_role, want_name):
                found.append(acc)
            if skip_menus and role(acc) == "menu bar":
                continue
            stack.extend(reversed(children(acc)))
        except GLib.Error:
            continue
    return found


def find(root, want_role=None, want_name=None, skip_menus=False):
    found = find_all(root, want_role, want_name, skip_menus)
    return found[0] if found else None


def text_of(acc):
    t = acc.get_text_iface() if hasattr(acc, "get_text_iface") else acc
    return Atspi.Text.get_text(acc, 0, Atspi.Text.get_character_count(acc))


def extents(acc):
    r = Atspi.Component.get_extents(acc, Atspi.CoordType.SCREEN)
    return r.x, r.y, r.width, r.height


def centre(acc):
    x, y, w, h = extents(acc)
    return x + w // 2, y + h // 2


def dump(acc, depth=0, out=None):
    out = out if out is not None else []
    try:
        out.append("%s%s %r" % ("  " * depth, role(acc), name(acc)))
        for child in children(acc):
            dump(child, depth + 1, out)
    except GLib.Error:
        pass
    return out


# ---- X input ----------------------------------------------------------------


def xdotool(*args):
    subprocess.run(["xdotool"] + [str(a) for a in args], check=True, timeout=30)


def click_at(x, y, button=1):
    # One client: the X server takes its requests in order, so the click
    # lands where the pointer went.
    xdotool("mousemove", x, y, "click", button)


def click(acc):
    """A click in the middle of a shown control."""
    click_at(*centre(acc))


def retype(text):
    """Replaces the text of the field in focus by typing, as a person does."""
    xdotool("key", "ctrl+a", "BackSpace")
    if text:
        xdotool("type", "--delay", 5, text)


# A hand takes a moment between two steps of a drag. This pause only paces the
# input, as a person's does; it waits for nothing: the steps that follow a
# drag wait for what it did.
DRAG_STEP_PACE = 0.03


def drag(x1, y1, x2, y2):
    # No --sync: it waits for a move, and the pointer may already be there.
    # One client for the press: it lands where the pointer went.
    xdotool("mousemove", x1, y1, "mousedown", 1)
    steps = 8
    for i in range(1, steps + 1):
        xdotool("mousemove", x1 + (x2 - x1) * i // steps, y1 + (y2 - y1) * i // steps)
        time.sleep(DRAG_STEP_PACE)
    xdotool("mouseup", 1)


# ---- The program ------------------------------------------------------------


class Program:
    def __init__(self, binary, out_dir, env):
        self.binary = binary
        self.out_dir = out_dir
        self.env = env
        self.proc = None
        self.log_path = os.path.join(out_dir, "voyent-output.txt")
        self.runs = 0

    def start(self, *args, cwd=None):
        """Starts the program with arguments; a path's bytes that are not UTF-8
        are given as os.fsdecode gives them (surrogate escapes)."""
        self.runs += 1
        log = open(self.log_path, "a", errors="surrogateescape")
        log.write("==== start %d: %s %s\n" % (self.runs, self.binary, " ".join(args)))
        log.flush()
        for _ in range(3):
            self.proc = subprocess.Popen([self.binary] + list(args), env=self.env, stdout=log,
                                         stderr=subprocess.STDOUT, cwd=cwd)
            wait_for("the program on the accessibility bus", lambda: self.app() or self._ended_early(), 30)
            if self.app():
                return
            # Rarely, under load, the X connection is refused at start: try again.
            log.write("==== the program ended at start (status %s); starting again\n" % self.proc.returncode)
            log.flush()
        raise StepFailed("the program did not start (see its output)")

    def _ended_early(self):
        return self.proc.poll() is not None

    def app(self):
        desktop = Atspi.get_desktop(0)
        for acc in children(desktop):
            try:
                if name(acc) == APP_NAME and acc.get_process_id() == self.proc.pid:
                    return acc
            except GLib.Error:
                continue
        return None

    def alive(self):
        return self.proc is not None and self.proc.poll() is None

    def check_responsive(self):
        if not self.alive():
            raise StepFailed("the program ended (exit status %s)" % self.proc.returncode)
        # A round trip through the program's event loop.
        wait_for("the program to answer", lambda: self.app() is not None and self.app().get_child_count() >= 0, 10)

    def wait_exit(self, timeout=TIMEOUT):
        try:
            return self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            raise StepFailed("the program did not end within %d s" % timeout)

    def kill(self):
        if self.alive():
            self.proc.kill()
            self.proc.wait()

    # ---- Windows ----------------------------------------------------------

    def windows(self):
        app = self.app()
        return [w for w in children(app) if is_showing(w)] if app else []

    def find_window(self, title, want_role=None):
        """The shown top-level window with this title, or None."""
        return next((w for w in self.windows() if matches(w, want_role, title)), None)

    def window(self, title, want_role=None, timeout=TIMEOUT):
        """A shown top-level window (frame, dialog, message box) by title."""
        return wait_for("window %r" % (title,), lambda: self.find_window(title, want_role), timeout)

    def no_window(self, title, timeout=TIMEOUT):
        wait_for("window %r to close" % (title,), lambda: self.find_window(title) is None, timeout)

    def titles(self):
        return [name(w) for w in self.windows()]

    def x_window(self, title):
        if isinstance(title, Atspi.Accessible):
            return self.x_window_of(title)
        pattern = title.pattern if hasattr(title, "pattern") else "^" + re.escape(title) + r"\*?$"

        def probe():
            return subprocess.run(
                ["xdotool", "search", "--onlyvisible", "--name", pattern], capture_output=True, text=True
            ).stdout.split()

        return int(wait_for("X window %r" % title, probe)[-1])

    def shown_x_windows(self):
        """The program's X windows on the screen; a popup menu is one of its own."""
        return set(subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.proc.pid), "--name", ""],
                                  capture_output=True, text=True).stdout.split())

    def new_x_window(self, what, act, timeout=TIMEOUT):
        """Does act() and waits for a new X window of the program to show (a
        popup menu, which is not on the accessibility bus); returns its ids."""
        shown = self.shown_x_windows()
        act()
        return wait_for(what, lambda: self.shown_x_windows() - shown, timeout)

    def x_window_gone(self, what, ids, timeout=TIMEOUT):
        """Waits for X windows new_x_window gave to leave the screen."""
        wait_for(what, lambda: not (self.shown_x_windows() & ids), timeout)

    def x_window_of(self, acc):
        """The X window of a shown top-level accessible, found by its place on the screen."""
        x, y, w, h = extents(acc)

        def probe():
            ids = subprocess.run(
                ["xdotool", "search", "--onlyvisible", "--pid", str(self.proc.pid), "--name", ""],
                capture_output=True, text=True,
            ).stdout.split()
            for wid in ids:
                out = subprocess.run(["xdotool", "getwindowgeometry", "--shell", wid], capture_output=True, text=True)
                g = dict(line.split("=", 1) for line in out.stdout.split() if "=" in line)
                if (int(g.get("X", -1)), int(g.get("Y", -1)), int(g.get("WIDTH", -1)), int(g.get("HEIGHT", -1))) == (
                    x, y, w, h):
                    return [int(wid)]
            return None

        return wait_for("the X window of %s %r" % (role(acc), name(acc)), probe)[0]

    def close_box(self, title):
        """What the window manager sends when the window's close box is clicked."""
        from Xlib import X, display, protocol

        d = display.Display()
        win = d.create_resource_object("window", self.x_window(title))
        protocols = d.intern_atom("WM_PROTOCOLS")
        event = protocol.event.ClientMessage(
            window=win, client_type=protocols, data=(32, [d.intern_atom("WM_DELETE_WINDOW"), X.CurrentTime, 0, 0, 0])
        )
        win.send_event(event, event_mask=X.NoEventMask)
        # A round trip, not a flush: the X server drops what a client that
        # has already hung up sent but it had not yet read (seen under load).
        # The caller waits for the window to go.
        d.sync()
        d.close()

    def focus(self, title):
        """Gives the X window with this title (or of this accessible window) the
        keyboard focus (no window manager here), and waits for the program to
        take it: keys sent before it has go to the window it had before."""
        win = title if isinstance(title, Atspi.Accessible) else self.window(title)
        xdotool("windowfocus", "--sync", self.x_window(title))
        wait_for("window %r to be active" % name(win),
                 lambda: win.get_state_set().contains(Atspi.StateType.ACTIVE))

    # ---- Acting -----------------------------------------------------------

    def fire(self, acc, action="Press"):
        """Invokes an action without waiting for its reply: the action may
        open a modal dialog, which answers only once it closes."""
        names = [Atspi.Action.get_action_name(acc, i) for i in range(Atspi.Action.get_n_actions(acc))]
        check(action in names, "%s %r has no %s action (has %s)" % (role(acc), name(acc), action, names))
        Atspi.set_timeout(250, -1)
        try:
            Atspi.Action.do_action(acc, names.index(action))
        except GLib.Error:
            pass  # the reply comes once a modal dialog has closed
        finally:
            Atspi.set_timeout(8000, -1)

    def menu_item(self, window_title, path):
        """The item at path (menu, item, sub-item...) of a window's menu bar."""
        win = self.window(window_title)
        bar = wait_for("the menu bar of %r" % window_title, lambda: find(win, "menu bar"))
        # The menus are shared by every window's menu bar: what the bus
        # remembers of a menu bar's children may be out of date.
        bar.clear_cache()
        acc = bar
        for part in path:
            acc = wait_for(
                "menu item %r of %r" % (part, window_title),
                lambda acc=acc: next(
                    (c for c in find_all(acc, "menu item", part) if c.get_parent() is not None), None
                ),
            )
        return acc

    def menu(self, window_title, *path):
        self.focus(window_title)
        item = self.menu_item(window_title, path)
        check(is_enabled(item), "menu item %s is disabled" % " > ".join(path))
        self.fire(item)

    def button(self, window, caption):
        if isinstance(window, str):
            window = self.window(window)
        return wait_for(
            "button %r in %r" % (caption, name(window)),
            lambda: find(window, "push button", caption) or find(window, "radio button", caption)
            or find(window, "check box", caption),
        )

    def press(self, window, caption):
        acc = self.button(window, caption)
        check(is_enabled(acc), "button %r is disabled" % caption)
        if role(acc) in ("radio button", "check box"):
            self.fire(acc, "Toggle")
        else:
            self.fire(acc)

    def answer(self, title, caption):
        """Presses a button of a dialog or message box and waits for it to close."""
        win = self.window(title)
        self.press(win, caption)
        self.no_window(title)

    def keys(self, window_title, *keys):
        # Taken in order, by the window in focus: a key that opens a window
        # is the last of a call, and the next call focuses what it opened.
        self.focus(window_title)
        xdotool("key", "--clearmodifiers", *keys)

    def type_into(self, field, text):
        """Replaces a field's text by typing, as a person does."""
        click(field)
        retype(text)


def screenshot(path):
    display = os.environ.get("DISPLAY", ":0")
    geometry = subprocess.run(["xdpyinfo", "-display", display], capture_output=True, text=True).stdout
    m = re.search(r"dimensions:\s+(\d+x\d+)", geometry)
    size = m.group(1) if m else "1280x1024"
    subprocess.run(
        ["ffmpeg", "-v", "error", "-y", "-f", "x11grab", "-video_size", size, "-i", display, "-frames:v", "1", path],
        timeout=30,
    )


def run(scenario_name, steps, program, out_dir):
    """Runs the steps in order; returns the process exit status."""
    log = open(os.path.join(out_dir, "steps.txt"), "w")
    started = time.time()
    for number, step in enumerate(steps, 1):
        title, action, args = step[0], step[1], step[2:]
        t0 = time.time()
        try:
            action(program, *args)
            if program.proc is not None and not getattr(action, "ends_program", False):
                program.check_responsive()
        except Exception as e:  # noqa: BLE001 - any failure names its step
            slug = re.sub(r"[^A-Za-z0-9]+", "-", title).strip("-")[:60]
            shot = os.path.join(out_dir, "%02d-%s.png" % (number, slug))
            try:
                screenshot(shot)
            except Exception:  # noqa: BLE001
                pass
            try:
                with open(os.path.join(out_dir, "accessible-tree.txt"), "w") as f:
                    app = program.app() if program.alive() else None
                    f.write("\n".join(dump(app)) if app else "(program not on the bus)")
            except Exception:  # noqa: BLE001
                pass
            program.kill()
            detail = str(e) if isinstance(e, StepFailed) else traceback.format_exc()
            message = "%s: FAILED at step %d \"%s\": %s" % (scenario_name, number, title, detail)
            log.write(message + "\n")
            print(message, file=sys.stderr)
            print("screenshot: %s" % shot, file=sys.stderr)
            print("program output: %s" % program.log_path, file=sys.stderr)
            try:
                with open(program.log_path, errors="backslashreplace") as f:
                    print("--- program output ---\n" + f.read()[-4000:], file=sys.stderr)
            except OSError:
                pass
            return 1
        log.write("ok %2d  %5.1fs  %s\n" % (number, time.time() - t0, title))
        log.flush()
    program.kill()
    print("%s: %d steps passed in %.0f s" % (scenario_name, len(steps), time.time() - started))
    return 0
