"""Holds a text on the X clipboard, as a program that copied it does, and
hands it over when asked: its targets, and the text as UTF-8, a large one in
pieces (the INCR protocol) since one X request carries at most 256 KB.

Usage: clipboard.py <file of UTF-8 text>. Prints "ready" once it owns the
clipboard, and serves until another program takes the clipboard over or it
is ended.
"""

import sys

from Xlib import X, Xatom, display
from Xlib.protocol import event

PIECE = 64 * 1024


def main():
    with open(sys.argv[1], "rb") as f:
        data = f.read()
    d = display.Display()
    owner = d.screen().root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
    atom = d.intern_atom
    clipboard, targets, incr = atom("CLIPBOARD"), atom("TARGETS"), atom("INCR")
    texts = (atom("UTF8_STRING"), atom("text/plain;charset=utf-8"))
    owner.set_selection_owner(clipboard, X.CurrentTime)
    d.sync()
    if d.get_selection_owner(clipboard) != owner:
        print("could not take the clipboard", file=sys.stderr)
        return 1
    print("ready", flush=True)

    # (requestor window id, property) -> [requestor, type, bytes sent]
    sending = {}
    while True:
        e = d.next_event()
        if e.type == X.SelectionClear:
            return 0
        if e.type == X.SelectionRequest:
            requestor, prop = e.requestor, e.property or e.target
            if e.target == targets:
                requestor.change_property(prop, Xatom.ATOM, 32, [targets] + list(texts))
            elif e.target in texts and len(data) <= PIECE:
                requestor.change_property(prop, e.target, 8, data)
            elif e.target in texts:
                # The requestor deletes the property after each piece; the next follows.
                requestor.change_attributes(event_mask=X.PropertyChangeMask)
                requestor.change_property(prop, incr, 32, [len(data)])
                sending[(requestor.id, prop)] = [requestor, e.target, 0]
            else:
                prop = X.NONE
            requestor.send_event(event.SelectionNotify(time=e.time, requestor=requestor, selection=e.selection,
                                                       target=e.target, property=prop))
            d.flush()
        elif e.type == X.PropertyNotify and e.state == X.PropertyDelete:
            key = (e.window.id, e.atom)
            if key in sending:
                requestor, target, sent = sending[key]
                piece = data[sent:sent + PIECE]
                # An empty piece ends the transfer.
                requestor.change_property(e.atom, target, 8, piece)
                if piece:
                    sending[key][2] = sent + len(piece)
                else:
                    del sending[key]
                d.flush()


if __name__ == "__main__":
    sys.exit(main())
