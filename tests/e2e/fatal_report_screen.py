#!/usr/bin/env python3
"""The fatal report on terminals with a full-screen buffer, read by pyte: after the program
has ended, the normal screen shows the report on its own rows, yellow on black across all
80 columns (the lines, the remedy under the dashes and the cleared row below them), the
rest of that screen cleared, and the cursor shown at column 1 of the row below, where the
shell's prompt goes; what the shell showed before is scrolled up, not wiped. The same in a
window of 24 rows, whose view moves up while the report is shown. On a terminal without a
full-screen buffer the report stays over the last screen, shown whole in 24 rows too."""
import os
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.realpath(__file__)), "lib"))
from pty_screen import Session  # noqa: E402

program = os.path.realpath(sys.argv[1])
door = tempfile.mkdtemp()
with open(os.path.join(door, "CTL"), "w") as f:
    f.write("not a directory\n")

# Yellow on black as each terminal type shows it: the 256-colour palette's entries nearest
# the PC's yellow and black (pyte names them by their RGB values), or bold brown on eight
# colours.
YELLOW_256 = ("ffff5f", "000000", False)
BOLD_BROWN = ("brown", "black", True)
cases = [
    ("xterm-256color", 25, YELLOW_256),
    ("xterm", 25, BOLD_BROWN),
    ("xterm-256color", 24, YELLOW_256),
    ("screen", 25, BOLD_BROWN),
]
shell = b"".join(b"$ an earlier command %d\r\n" % n for n in range(30)) + b"$ veldconf\r\n"
for term, rows, yellow in cases:
    env = {"TERM": term, "LANG": "C.UTF-8", "LC_ALL": "C.UTF-8"}
    where = "%s at 80x%d" % (term, rows)
    with Session([program], 80, rows, env, door, before=shell) as s:
        code = s.finish()
        if code != 3:
            s.fail("%s: exit code %d, expected 3" % (where, code))
        t = s.screen
        if t.on_alternate:
            s.fail(where + ": the program left the full-screen buffer on")
        expected = ["", "Program halted.", "Error #   3 (Path not found)"]
        for row, text in enumerate(expected):
            if t.row_text(row).rstrip() != text:
                s.fail("%s: row %d is %r, expected %r" % (where, row + 1, t.row_text(row), text))
        dashes = next((r for r in range(rows) if t.row_text(r) == "-" * 80), None)
        if dashes is None or dashes < 4:
            s.fail(where + ": no row of dashes below the message")
        if "[" not in t.row_text(dashes - 1):
            s.fail(where + ": the message above the dashes names no operation")
        if not t.row_text(dashes + 1).startswith("CTL is a file where the directory CTL/ belongs"):
            s.fail("%s: no remedy under the dashes: %r" % (where, t.row_text(dashes + 1)))
        report_rows = dashes + 3  # the lines, the remedy, then the cleared row
        for row in range(report_rows):
            for col in range(80):
                c = t.cell(col, row)
                if (c.fg, c.bg, c.bold) != yellow:
                    s.fail("%s: cell %d,%d is %s on %s (bold %s), expected yellow on black"
                           % (where, col + 1, row + 1, c.fg, c.bg, c.bold))
        for row in range(report_rows, rows):
            if t.row_text(row).strip():
                s.fail("%s: row %d below the report shows %r" % (where, row + 1, t.row_text(row)))
        if "$ veldconf" not in [line.rstrip() for line in t.scrolled]:
            s.fail(where + ": what the shell showed was wiped, not scrolled up")
        if (t.cursor.y, t.cursor.x) != (report_rows, 0) or t.cursor.hidden:
            s.fail("%s: cursor at row %d column %d (hidden %s), expected row %d column 1"
                   % (where, t.cursor.y + 1, t.cursor.x + 1, t.cursor.hidden, report_rows + 1))

# Without a full-screen buffer the report stays over the program's last screen, as on the PC;
# a window of 24 rows shows rows 1-24 of the 25 then, so that the report is shown whole.
def last_screen(rows):
    env = {"TERM": "linux", "LANG": "C.UTF-8", "LC_ALL": "C.UTF-8"}
    with Session([program], 80, rows, env, door) as s:
        if s.finish() != 3:
            s.fail("linux at 80x%d: exit code %d, expected 3" % (rows, s.proc.returncode))
        t = s.screen
        cells = [[(c.data, c.fg, c.bg, c.bold) for c in (t.cell(col, row) for col in range(80))]
                 for row in range(rows)]
        return cells, (t.cursor.y, t.cursor.x), s


whole, whole_cursor, _ = last_screen(25)
shown, shown_cursor, s = last_screen(24)
if [c[0] for c in whole[1]][:15] != list("Program halted."):
    s.fail("linux at 80x25: no report on the top rows")
for row in range(24):
    if shown[row] != whole[row]:
        s.fail("linux at 80x24: row %d differs from row %d at 80x25" % (row + 1, row + 1))
if shown_cursor != whole_cursor:
    s.fail("linux at 80x24: cursor at %s, at 80x25 %s" % (shown_cursor, whole_cursor))
print("ok")
