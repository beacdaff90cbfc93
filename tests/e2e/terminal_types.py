"""The main menu on every kind of terminal a sysop connects with, read by an emulator that
is not tmux: for each (TERM, locale) the backdrop, the frame corners, the title's caps and
the title line are right, no padding ("$<5>") shows, and all of that still holds after the
program resumes from someone else having the terminal. Also: a terminal without REP,
terminal types without an entry, and a label's accents in an ISO-8859-1 locale.

Usage: terminal_types.py PROGRAM
"""

import os
import re
import signal
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
from emulated import ESC, Failures, Program, find_row, latin1_locale, new_door, row_text  # noqa

program = os.path.abspath(sys.argv[1])
failures = Failures()
check = failures.check

UNICODE = {"shade": "░", "corner": "╔", "right_corner": "╗", "side": "║",
           "caps": ("╡", "╞")}
# The VT100 line-drawing characters as pyte shows them.
LINE_DRAWING = {"shade": "▒", "corner": "┌", "right_corner": "┐", "side": "│",
                "caps": ("┤", "├")}

latin1 = latin1_locale()
LATIN1 = latin1[1] if latin1 else None
LOCPATH = {"LOCPATH": latin1[0]} if latin1 else {}

CASES = [
    ("vt100", "C", LINE_DRAWING),
    ("vt102", "POSIX", LINE_DRAWING),
    ("vt220", "C", LINE_DRAWING),
    ("vt220", "C.UTF-8", UNICODE),
    ("screen", "C", LINE_DRAWING),
    ("screen-256color", "POSIX", LINE_DRAWING),
    ("tmux-256color", "C", LINE_DRAWING),
    ("linux", "C", LINE_DRAWING),
    ("xterm", "C", LINE_DRAWING),
    ("xterm-256color", "C.UTF-8", UNICODE),
    # Known xterm families: their own entry where the host has one, else xterm-256color's.
    ("xterm-kitty", "C.UTF-8", UNICODE),
    ("alacritty", "C.UTF-8", UNICODE),
    ("foot", "C", LINE_DRAWING),
    ("wezterm", "C.UTF-8", UNICODE),
    ("ghostty", "C.UTF-8", UNICODE),
]
if LATIN1:
    CASES += [(term, LATIN1, LINE_DRAWING)
              for term in ("vt100", "screen", "screen-256color", "tmux-256color", "linux")]
else:
    print("note: no ISO-8859-1 locale could be built (localedef); those cases skipped")


def check_menu(screen, glyphs, case):
    """The menu on its backdrop, as the README's screen shows it."""
    for row in (1, 6, 13, 24):
        check(row_text(screen, row) == glyphs["shade"] * 80,
              "%s: row %d is not all backdrop" % (case, row), screen)
    check(row_text(screen, 8)[:16] == glyphs["shade"] * 16, "%s: backdrop left of the menu" % case)
    top = row_text(screen, 7)
    check(top[16] == glyphs["corner"] and top[60] == glyphs["right_corner"],
          "%s: frame corners at columns 17 and 61 (%r, %r)" % (case, top[16], top[60]), screen)
    at = top.find(" VELDMARK Setup ")
    check(at > 0 and (top[at - 1], top[at + 16]) == glyphs["caps"],
          "%s: title caps around ' VELDMARK Setup '" % case, screen)
    side = row_text(screen, 9)
    check(side[16] == glyphs["side"] and side[60] == glyphs["side"],
          "%s: frame sides at columns 17 and 61" % case, screen)
    check(row_text(screen, 25).startswith("VELDCONF VER:  1.00 -- by ARBOLT"),
          "%s: title line" % case, screen)


door = new_door()
for term, lang, glyphs in CASES:
    case = "TERM=%s %s" % (term, lang)
    run = Program(program, door, term, lang, env=dict(LOCPATH, VELDCONF_REP=None, NO_COLOR=None))
    if not run.settle(b"VELDMARK Setup"):
        check(False, "%s: no menu; it wrote %r" % (case, run.raw[-300:]))
        run.wait()
        continue
    check_menu(run.screen(), glyphs, case)
    # Someone else had the terminal meanwhile and left its second set at ASCII.
    stopped = run.mark()
    run.signal(signal.SIGCONT)
    run.settle()
    check_menu(run.screen(b"\x1b)B", stopped), glyphs, case + ", after a resume")
    run.type(ESC, b"exit?")
    run.type(b"Y")
    check(run.wait() == 0, "%s: Y in the exit box ends with 0" % case)
    check(b"$<" not in run.raw, "%s: padding written as text" % case)
    # Each of these paces the line itself or needs no padding: pad characters are waste.
    check(b"\0" not in run.raw, "%s: pad characters written" % case)

# The emulator has no REP: asked to use it anyway, the backdrop collapses there, which is
# what the default spares every terminal like it.
run = Program(program, door, "xterm-256color", "C.UTF-8", env={"VELDCONF_REP": "1"})
run.settle(b"VELDMARK Setup")
screen = run.screen()
check(re.search(rb"\x1b\[\d+b", run.raw) is not None, "VELDCONF_REP=1 sends the repeat")
check(row_text(screen, 1).count("░") < 80, "the emulator is one without REP", screen)
run.signal(signal.SIGTERM)
run.wait()
for setting in ("ascii", "0"):
    run = Program(program, door, "xterm-256color", "C.UTF-8", env={"VELDCONF_REP": setting})
    run.settle(b"VELDMARK Setup")
    screen = run.screen()
    check(row_text(screen, 1) == "░" * 80,
          "VELDCONF_REP=%s repeats no shade of the backdrop" % setting, screen)
    run.signal(signal.SIGTERM)
    run.wait()

# The cursor: an underline when typing overwrites, a block when it inserts (Ins), and the
# user's own shape back at the end, where the terminal sets shapes by DECSCUSR; none sent
# to the others, which would show the sequence or take it for something else.
SHAPE = re.compile(rb"\x1b\[(\d) q")
for term, takes_shapes in (("xterm-256color", True), ("tmux-256color", True),
                           ("rxvt-unicode", True), ("screen", False), ("vt220", False)):
    run = Program(program, door, term, "C.UTF-8")
    run.settle(b"VELDMARK Setup")
    run.type(b"1", b"FIELD TEXT")
    steps = [run.mark()]
    for _ in range(2):
        run.type(b"\x1b[2~")
        steps.append(run.mark())
    run.signal(signal.SIGTERM)
    run.wait()
    steps.append(len(run.raw))
    shown = [SHAPE.findall(run.raw[:steps[0]])]
    shown += [SHAPE.findall(run.raw[a:b]) for a, b in zip(steps, steps[1:])]
    last = [step[-1] if step else None for step in shown]
    if takes_shapes:
        check(last == [b"3", b"1", b"3", b"0"],
              "TERM=%s: underline, block after Ins, underline after Ins, the user's at the end;"
              " shapes sent %r" % (term, shown))
    else:
        check(last == [None] * 4, "TERM=%s: no DECSCUSR; sent %r" % (term, shown))

# Terminal types that cannot be used, told as such.
for term, says in ((None, b"TERM is not set"), ("", b"TERM is not set"),
                   ("no-such-terminal", b"'no-such-terminal' has no terminfo entry")):
    run = Program(program, door, term, "C.UTF-8")
    code = run.wait()
    check(code == 1 and says in run.raw,
          "TERM=%r: exit %s, wrote %r" % (term, code, run.raw))

# A label with accents: itself where the locale's character set has the letters, folded to
# ASCII where it does not.
table = os.path.join(door, "CTL", "_FSET.DBF")
with open(table, "rb") as f:
    data = f.read()
# The first record: its deletion flag, then the label of 11 characters, right-aligned.
default, accented = b"        Sex:", b"   S\x82x \x81ber:"
check(default in data, "the default label Sex in CTL/_FSET.DBF")
with open(table, "wb") as f:
    f.write(data.replace(default, accented, 1))
labels = [("C", "Sex uber:")] + ([(LATIN1, "Séx über:")] if LATIN1 else [])
for lang, shown in labels:
    run = Program(program, door, "screen", lang, env=LOCPATH)
    run.settle(b"VELDMARK Setup")
    run.type(b"1", b"FIELD TEXT")
    screen = run.screen()
    check(find_row(screen, shown) > 0, "%s: the label shows as %r" % (lang, shown), screen)
    run.signal(signal.SIGTERM)
    run.wait()

failures.exit()
