"""The screens on a monochrome display, read by an emulator that is not tmux: with NO_COLOR
or a TERM without colours, the menu bar stands out from the other items, the selected
button of a message box from the other button (and Right moves that look to it), and the
field being edited from the text beside it; and no colour is sent at all.

Usage: monochrome.py PROGRAM
"""

import os
import signal
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
from emulated import ESC, Failures, Program, find_row, look, new_door, row_text  # noqa

program = os.path.abspath(sys.argv[1])
failures = Failures()
check = failures.check
RIGHT, INSERT = b"\x1b[C", b"\x1b[2~"

CASES = [
    ("xterm-256color", "C.UTF-8", {"NO_COLOR": "1"}),
    ("linux", "C", {"NO_COLOR": "1"}),
    ("vt100", "C", {}),
    ("vt220", "C.UTF-8", {}),
]


def no_colour(screen, case, what):
    coloured = [(col, row) for row in range(1, 26) for col in range(1, 81)
                if look(screen, col, row)[:2] != ("default", "default")]
    check(not coloured, "%s: %s has colours, first at %r" % (case, what, coloured[:1]), screen)


def buttons(screen, case):
    """The looks of YES and NO in the exit box."""
    row = find_row(screen, " YES   NO ")
    if not row:
        check(False, "%s: no buttons in the exit box" % case, screen)
        return None, None
    at = row_text(screen, row).find("YES") + 1
    return look(screen, at, row), look(screen, at + 6, row)


door = new_door()
for term, lang, env in CASES:
    case = "TERM=%s %s%s" % (term, lang, " NO_COLOR" if env else "")
    run = Program(program, door, term, lang, env=env)
    if not run.settle(b"VELDMARK Setup"):
        check(False, "%s: no menu; it wrote %r" % (case, run.raw[-300:]))
        run.wait()
        continue
    screen = run.screen()
    no_colour(screen, case, "the menu")
    bar = find_row(screen, "1. Field Settings")
    check(look(screen, 22, bar) != look(screen, 22, bar + 1),
          "%s: the menu bar looks like the item under it" % case, screen)

    run.type(ESC, b"exit?")
    yes, no = buttons(run.screen(), case)
    check(yes != no, "%s: the selected YES looks like NO" % case, run.screen())
    run.type(RIGHT)
    moved = buttons(run.screen(), case)
    check(moved == (no, yes), "%s: after Right NO looks as YES did, and YES as NO did" % case,
          run.screen())
    run.type(ESC)

    run.type(b"1", b"FIELD TEXT")
    screen = run.screen()
    no_colour(screen, case, "the form")
    col, row = screen.cursor.x + 1, screen.cursor.y + 1
    label = row_text(screen, row).find("A         Sex:") + 1
    check(0 < label < col, "%s: the cursor in the first field (at %d,%d)" % (case, col, row),
          screen)
    check(look(screen, col, row) != look(screen, label, row),
          "%s: the field being edited looks like its letter beside it" % case, screen)
    # Insert mode changes the cursor, never the field's look.
    run.type(INSERT)
    check(look(run.screen(), col, row) == look(screen, col, row),
          "%s: the field's look after Ins" % case, run.screen())
    run.signal(signal.SIGTERM)
    run.wait()

failures.exit()
