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
        # Seconds become whole frames by truncation: 3 s at 29.97 fps is 89 frames.
        ("the leads are 89 and 119 frames", check_leads, "2.97", "3.97"),
        ("Cancel again", answer, OPTIONS, "Cancel"),
        ("Quit, Don't Save", quit_program, "Don't Save"),
    ]
