"""Edit > Options... answered each way; the leads reach the duration line."""

from driver import check
from steps import (answer, close_box, duration_text, escape, expect_dirty, field_text, menu, quit_program, set_field,
                   start)

OPTIONS = "Options..."


def set_leads(p, lead_in, lead_out):
    win = p.window(OPTIONS)
    set_field(p, win, 0, lead_in)
    set_field(p, win, 1, lead_out)


def check_leads(p, lead_in, lead_out):
    win = p.window(OPTIONS)
    check((field_text(win, 0), field_text(win, 1)) == (lead_in, lead_out),
          "Options shows leads %s/%s" % (field_text(win, 0), field_text(win, 1)))


def remember_duration(p):
    p.duration = duration_text(p)


def remember_leads(p):
    win = p.window(OPTIONS)
    p.leads = (field_text(win, 0), field_text(win, 1))


def leads_unchanged(p):
    check_leads(p, *p.leads)


def duration_changed(p, changed):
    now = duration_text(p)
    check((now != p.duration) == changed, "duration line %r (was %r)" % (now, p.duration))


def steps(p):
    return [
        ("start with an untitled project", start),
        ("note the duration", remember_duration),
        ("Edit > Options..., Cancel", menu, "Edit", "Options..."),
        ("a new window's leads are one second each", check_leads, "1.0", "1.0"),
        ("note the leads shown", remember_leads),
        ("type leads, then Cancel", set_leads, "3", "4"),
        ("Cancel closes Options", answer, OPTIONS, "Cancel"),
        ("Cancel changed nothing", duration_changed, False),
        ("Cancel left the window unchanged", expect_dirty, False),
        ("Edit > Options..., Escape", menu, "Edit", "Options..."),
        ("Options shows the leads as they were", leads_unchanged),
        ("Escape closes Options", escape, OPTIONS),
        ("Edit > Options..., close box", menu, "Edit", "Options..."),
        ("the close box closes Options", close_box, OPTIONS),
        ("Escape and the close box changed nothing", expect_dirty, False),
        ("Edit > Options..., OK", menu, "Edit", "Options..."),
        ("type leads of 3 and 4 seconds", set_leads, "3", "4"),
        ("OK closes Options", answer, OPTIONS, "OK"),
        ("OK lengthens the movie", duration_changed, True),
        ("OK marks the window changed", expect_dirty, True),
        ("Options shows the new leads", menu, "Edit", "Options..."),
        # Seconds become the nearest frame (3 s at 29.97 fps is 90 frames) and come back as typed.
        ("the leads come back as typed", check_leads, "3.0", "4.0"),
        ("Cancel again", answer, OPTIONS, "Cancel"),
        ("Quit, Don't Save", quit_program, "Don't Save"),
    ]
