"""A small screen: the whole project window, menu bar included, fits it in
every format, and the timeline and duration line stay on the screen."""

from steps import fits_screen, front, menu, quit_program, start

SCREEN = "1024x600x24"


def fits(p):
    fits_screen(p, front(p))


def steps(p):
    out = [("start with an untitled project", start), ("the window fits the screen", fits)]
    for item in ["PAL (Europe)", "HD 720p (16:9 Widescreen)", "HD 1080p (16:9 Widescreen)",
                 "NTSC (North America + Japan)"]:
        out += [("Format > " + item, menu, "Format", item), ("the window still fits", fits)]
    out += [("File > Quit", quit_program, "Don't Save")]
    return out
