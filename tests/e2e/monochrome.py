#!/usr/bin/env python3
"""The screens on a monochrome display, read by pyte: with NO_COLOR or a TERM without
colours, the menu bar stands out from the item under it, the selected button of a message
box from the other button (and Right moves that look to the other), and the field being
edited from the text beside it; and no colour is sent at all.

Usage: monochrome.py PROGRAM
"""
import os
import signal
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.realpath(__file__)), "lib"))
from pty_screen import Session  # noqa: E402

program = os.path.realpath(sys.argv[1])
door = tempfile.mkdtemp()
ESC, RIGHT, INSERT = b"\x1b", b"\x1b[C", b"\x1b[2~"

CASES = [
    ("xterm-256color", "C.UTF-8", {"NO_COLOR": "1"}),
    ("linux", "C", {"NO_COLOR": "1"}),
    ("vt100", "C", {}),
    ("vt220", "C.UTF-8", {}),
]


def look(s, col, row):
    """What a cell looks like apart from its character, column and row counted from 1."""
    c = s.screen.cell(col - 1, row - 1)
    return (c.fg, c.bg, c.bold, c.underscore, c.reverse)


def find_row(s, text):
    """The first row (from 1) that shows `text`; fails the test when none does."""
    s.wait_text(text)
    return next(row + 1 for row, line in enumerate(s.screen.display) if text in line)


def no_colour(s, case, what):
    coloured = [(col, row) for row in range(1, 26) for col in range(1, 81)
                if look(s, col, row)[:2] != ("default", "default")]
    if coloured:
        s.fail("%s: %s has colours, first at %r" % (case, what, coloured[0]))


def buttons(s):
    """The looks of YES and NO in the exit box."""
    row = find_row(s, " YES   NO ")
    at = s.screen.display[row - 1].find("YES") + 1
    return look(s, at, row), look(s, at + 6, row)


def label_col(s):
    """The column (from 1) of the first field's letter on the cursor's row, or 0."""
    return s.screen.display[s.screen.cursor.y].find("A         Sex:") + 1


for term, lang, env in CASES:
    case = "TERM=%s %s%s" % (term, lang, " NO_COLOR" if env else "")
    full = {"TERM": term, "LANG": lang, "LC_ALL": lang, "NO_COLOR": None, "VELDCONF_REP": None}
    full.update(env)
    with Session([program], 80, 25, full, door, repeat=False) as s:
        s.stream.use_utf8 = "UTF-8" in lang
        bar = find_row(s, "1. Field Settings")
        s.wait_for(lambda t: look(s, 22, bar) != look(s, 22, bar + 1),
                   what=case + ": the menu bar standing out from the item under it")
        no_colour(s, case, "the menu")

        s.type(ESC)
        s.wait_for(lambda t: len(set(buttons(s))) == 2,
                   what=case + ": the selected YES standing out from NO")
        yes, no = buttons(s)
        s.type(RIGHT)
        s.wait_for(lambda t: buttons(s) != (yes, no), what=case + ": Right in the exit box")
        if buttons(s) != (no, yes):
            s.fail("%s: after Right NO looks as YES did, and YES as NO did" % case)
        s.type(ESC)
        s.wait_for(lambda t: not any("exit?" in line for line in t.display),
                   what=case + ": the exit box closed by Esc")

        s.type(b"1")
        s.wait_for(lambda t: 0 < label_col(s) < t.cursor.x + 1,
                   what=case + ": the cursor in the first field")
        no_colour(s, case, "the form")
        col, row = s.screen.cursor.x + 1, s.screen.cursor.y + 1
        if look(s, col, row) == look(s, label_col(s), row):
            s.fail("%s: the field being edited looks like its letter beside it" % case)
        s.signal(signal.SIGTERM)
        s.finish()
print("ok")
