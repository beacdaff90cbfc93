#!/usr/bin/env python3
"""A window of 24 rows read by pyte: it shows rows 2-25 of what a window of 25 rows shows,
cell for cell and colour for colour, with the menu and with the exit box over it. Shrunk to
23 rows the window shows only the one-line notice; back at 24 rows the menu is there again."""
import os
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.realpath(__file__)), "lib"))
from pty_screen import Session  # noqa: E402

program = os.path.realpath(sys.argv[1])
door = tempfile.mkdtemp()
env = {"TERM": "xterm-256color", "LANG": "C.UTF-8", "LC_ALL": "C.UTF-8"}


def cells(s, rows):
    t = s.screen
    return [[(c.data, c.fg, c.bg, c.bold, c.reverse)
             for c in (t.cell(col, row) for col in range(80))] for row in rows]


def screens(rows, resize=False):
    """What a window of `rows` rows shows of the menu and of the exit box."""
    with Session([program], 80, rows, env, door) as s:
        s.wait_text("1. Field Settings")
        s.read(0.3)
        if resize:
            s.resize(80, 23)  # the kernel tells the program with SIGWINCH
            s.wait_text("veldconf: please make the window at least 80x24 (it is 80x23)")
            s.resize(80, 24)
            s.wait_text("1. Field Settings")
            s.read(0.3)
        menu = cells(s, range(rows))
        s.type(b"\x1b")
        s.wait_text("Are you sure you want to exit?")
        s.read(0.3)
        box = cells(s, range(rows))
        s.type(b"y")
        code = s.finish()
        if code != 0:
            s.fail("%d rows: exit code %d" % (rows, code))
        return menu, box


full = screens(25)
for what, shown in (("80x24", screens(24)), ("80x24 after 80x23", screens(24, True))):
    for name, whole, part in zip(("menu", "exit box"), full, shown):
        for row in range(24):
            if part[row] != whole[row + 1]:
                print("FAIL: %s, %s: row %d is %r,\n  expected row %d of 80x25: %r"
                      % (what, name, row + 1, part[row], row + 2, whole[row + 1]),
                      file=sys.stderr)
                sys.exit(1)
print("ok")
