#!/usr/bin/env python3
"""The main menu on every kind of terminal a sysop connects with, read by pyte as a terminal
without the repeat control (CSI n b): for each (TERM, locale) the backdrop, the frame's
corners and sides, the title's caps and the title line are right, no padding ("$<5>") or pad
characters are written, and all of that still holds after the program resumes from someone
else having the terminal. Also: the repeat control only when asked for, the cursor's shapes,
terminal types without an entry, and a label's accents in an ISO-8859-1 locale.

Usage: terminal_types.py PROGRAM
"""
import os
import re
import signal
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.realpath(__file__)), "lib"))
from pty_screen import Session  # noqa: E402

program = os.path.realpath(sys.argv[1])
door = tempfile.mkdtemp()
failures = []


def check(ok, what, s=None):
    """Notes a failure and goes on, so that one run shows every case that fails."""
    if ok:
        return
    failures.append(what)
    print("FAIL: " + what, file=sys.stderr)
    if s is not None:
        print("\n".join(s.screen.display), file=sys.stderr)


def start(term, lang, env=None, repeat=False):
    """The program on a terminal of type `term` (None: TERM unset) in locale `lang`, with
    nothing of the test's own environment that changes its output."""
    full = {"TERM": term, "LANG": lang, "LC_ALL": lang, "NO_COLOR": None, "VELDCONF_REP": None,
            "TMUX": None, "STY": None}
    full.update(env or {})
    s = Session([program], 80, 25, full, door, repeat=repeat)
    s.stream.use_utf8 = "UTF-8" in lang
    return s


def until(s, holds, seconds=5):
    """Reads until holds() is true (True) or `seconds` have passed or the program has ended
    (False)."""
    end = time.monotonic() + seconds
    while not holds():
        if time.monotonic() > end or s.proc.poll() is not None:
            return False
        s.read(0.05)
    return True


def shows(s, text):
    return any(text in line for line in s.screen.display)


def shown(s, text, seconds=10):
    """Reads until the screen shows `text`, then a moment more; False if it never does."""
    if not until(s, lambda: shows(s, text), seconds):
        return False
    s.read(0.3)
    return True


def more_output(s, than, seconds=3):
    """Reads until the program has written more than `than` bytes in all, then a moment more."""
    end = time.monotonic() + seconds
    while len(s.output) <= than and time.monotonic() < end:
        s.read(0.05)
    s.read(0.2)


def row_text(s, row):
    """The characters of a row counted from 1."""
    return s.screen.row_text(row - 1)


def latin1_locale():
    """(LOCPATH, name) of an ISO-8859-1 locale built for the test, or None where the locale
    sources are not installed."""
    where = tempfile.mkdtemp()
    name = "en_US.ISO-8859-1"
    status = os.system("localedef -i en_US -f ISO-8859-1 %s/%s >/dev/null 2>&1" % (where, name))
    return (where, name) if status == 0 else None


UNICODE = {"shade": "░", "corner": "╔", "right_corner": "╗", "side": "║", "caps": ("╡", "╞")}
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


def menu_problems(s, glyphs):
    """What is wrong with the menu on its backdrop, as doc/screens.md shows it."""
    problems = []
    for row in (1, 6, 13, 24):
        if row_text(s, row) != glyphs["shade"] * 80:
            problems.append("row %d is not all backdrop" % row)
    if row_text(s, 8)[:16] != glyphs["shade"] * 16:
        problems.append("no backdrop left of the menu")
    top = row_text(s, 7)
    if (top[16], top[60]) != (glyphs["corner"], glyphs["right_corner"]):
        problems.append("frame corners at columns 17 and 61 are %r, %r" % (top[16], top[60]))
    at = top.find(" VELDMARK Setup ")
    if at <= 0 or (top[at - 1], top[at + 16]) != glyphs["caps"]:
        problems.append("no title caps around ' VELDMARK Setup '")
    side = row_text(s, 9)
    if (side[16], side[60]) != (glyphs["side"], glyphs["side"]):
        problems.append("frame sides at columns 17 and 61 are %r, %r" % (side[16], side[60]))
    if not row_text(s, 25).startswith("VELDCONF VER:  1.00 -- by ARBOLT"):
        problems.append("no title line")
    return problems


def check_menu(s, glyphs, case):
    """Reads until the menu is right or a while has passed; notes what is wrong."""
    until(s, lambda: not menu_problems(s, glyphs))
    problems = menu_problems(s, glyphs)
    check(not problems, "%s: %s" % (case, "; ".join(problems)), s)


for term, lang, glyphs in CASES:
    case = "TERM=%s %s" % (term, lang)
    with start(term, lang, LOCPATH) as s:
        if not shown(s, "VELDMARK Setup"):
            s.finish()
            check(False, "%s: no menu; it wrote %r" % (case, s.output[-300:]), s)
            continue
        check_menu(s, glyphs, case)
        # Someone else had the terminal meanwhile and left its second set at ASCII.
        s.feed(b"\x1b)B")
        before = len(s.output)
        s.signal(signal.SIGCONT)
        # The program gives the terminal back and takes it again: the screen is drawn anew.
        until(s, lambda: b"VELDMARK Setup" in s.output[before:])
        check_menu(s, glyphs, case + ", after a resume")
        s.type(b"\x1b")
        if shown(s, "exit?"):
            # The selected button's shadow is no text: blanks in its colour where the
            # locale and the line-drawing set have no half blocks, never "YES#".
            check(not any("#" in line for line in s.screen.display),
                  "%s: the button's shadow shows as '#'" % case, s)
            s.type(b"Y")
        check(s.finish() == 0, "%s: Y in the exit box ends with 0" % case, s)
        check(b"$<" not in s.output, "%s: padding written as text" % case)
        # Each of these paces the line itself or needs no padding: pad characters are waste.
        check(b"\0" not in s.output, "%s: pad characters written" % case)

# Asked to use the repeat control, the program sends it, and on this emulator (without it)
# the backdrop collapses: what the default spares every terminal like it.
with start("xterm-256color", "C.UTF-8", {"VELDCONF_REP": "1"}) as s:
    shown(s, "VELDMARK Setup")
    check(re.search(rb"\x1b\[\d+b", s.output) is not None, "VELDCONF_REP=1 sends the repeat")
    check(row_text(s, 1).count("░") < 80, "the emulator is one without REP", s)
for setting in ("ascii", "0"):
    with start("xterm-256color", "C.UTF-8", {"VELDCONF_REP": setting}) as s:
        check(until(s, lambda: row_text(s, 1) == "░" * 80),
              "VELDCONF_REP=%s repeats no shade of the backdrop" % setting, s)

# The cursor: an underline when typing overwrites, a block when it inserts (Ins), and the
# user's own shape back at the end, where the terminal sets shapes by DECSCUSR: the entry's
# Se (xterm's steady block, which DECSCUSR 0 is not: that is a blinking block to xterm and
# rxvt-unicode), or DECSCUSR 0 where that means the user's configured shape (the xterm
# families that borrow xterm-256color's entry, whose Se is not theirs). None
# sent to the others, which would show the sequence or take it for something else.
SHAPE = re.compile(rb"\x1b\[(\d) q")
for term, given_back in (("xterm-256color", b"2"), ("tmux-256color", b"2"),
                         ("rxvt-unicode", b"2"), ("ghostty", b"0"), ("screen", None),
                         ("vt220", None)):
    with start(term, "C.UTF-8") as s:
        shown(s, "VELDMARK Setup")
        s.type(b"1")
        shown(s, "FIELD TEXT")
        steps = [len(s.output)]
        for _ in range(2):
            s.type(b"\x1b[2~")
            more_output(s, steps[-1])
            steps.append(len(s.output))
        s.signal(signal.SIGTERM)
        s.finish()
        steps.append(len(s.output))
        sent = [SHAPE.findall(s.output[:steps[0]])]
        sent += [SHAPE.findall(s.output[a:b]) for a, b in zip(steps, steps[1:])]
        last = [step[-1] if step else None for step in sent]
        if given_back:
            check(last == [b"3", b"1", b"3", given_back],
                  "TERM=%s: underline, block after Ins, underline after Ins, the user's (%s) at"
                  " the end; shapes sent %r" % (term, given_back, sent))
        else:
            check(last == [None] * 4, "TERM=%s: no DECSCUSR; sent %r" % (term, sent))

# On a terminal that ignores the full-screen buffer (mosh, GNU screen as shipped) the last
# frame stays, and the shell's prompt starts a line of its own on the cleared bottom row,
# not after the exit box's buttons.
with Session([program], 80, 25, {"TERM": "xterm-256color", "LANG": "C.UTF-8",
                                 "LC_ALL": "C.UTF-8"}, door, alternate=False) as s:
    shown(s, "VELDMARK Setup")
    s.type(b"\x1b")
    if shown(s, "exit?"):
        s.type(b"Y")
    check(s.finish() == 0, "one screen only: Y in the exit box ends with 0", s)
    cursor = (s.screen.cursor.y, s.screen.cursor.x)
    check(cursor == (24, 0), "one screen only: the prompt goes to row %d column %d, not to the"
          " start of the bottom row" % (cursor[0] + 1, cursor[1] + 1), s)
    check(row_text(s, 25).strip() == "", "one screen only: the bottom row is not cleared", s)
    check(shows(s, "VELDMARK Setup"), "one screen only: the last frame stays", s)

# Under GNU screen, which holds a lone Esc back while mouse reporting is on, reporting stays
# off unless --mouse asks for it; in tmux (which sets TERM=screen too) it is on.
MOUSE_ON = b"\x1b[?1000h"
for env, args, wanted in (({"STY": "1234.pts-0.host", "TERM": "xterm-256color"}, [], False),
                          ({"TERM": "screen-256color"}, [], False),
                          ({"TERM": "screen-256color"}, ["--mouse"], True),
                          ({"TERM": "screen", "TMUX": "/tmp/tmux-0/default,1,0"}, [], True),
                          ({"TERM": "xterm-256color"}, [], True)):
    full = {"LANG": "C.UTF-8", "LC_ALL": "C.UTF-8", "STY": None, "TMUX": None}
    full.update(env)
    with Session([program] + args, 80, 25, full, door) as s:
        shown(s, "VELDMARK Setup")
        s.type(b"\x1b")
        if shown(s, "exit?"):
            s.type(b"Y")
        s.finish()
        check((MOUSE_ON in s.output) == wanted, "%s %s: mouse reporting %s" %
              (env, " ".join(args), "switched on" if not wanted else "never switched on"))

# Terminal types that cannot be used, told as such.
for term, says in ((None, b"TERM is not set"), ("", b"TERM is not set"),
                   ("no-such-terminal", b"'no-such-terminal' has no terminfo entry")):
    with start(term, "C.UTF-8") as s:
        code = s.finish()
        check(code == 69 and says in s.output, "TERM=%r: exit %s, wrote %r" % (term, code, s.output))

# A label with accents: itself where the locale's character set has the letters, folded to
# ASCII where it does not.
table = os.path.join(door, "CTL", "_FSET.DBF")
with open(table, "rb") as f:
    data = f.read()
# The first record's label, 11 characters right-aligned: "Sex:" with code page 437's é and ü.
default, accented = b"        Sex:", b"   S\x82x \x81ber:"
check(default in data, "the default label Sex in CTL/_FSET.DBF")
with open(table, "wb") as f:
    f.write(data.replace(default, accented, 1))
labels = [("C", "Sex uber:")] + ([(LATIN1, "Séx über:")] if LATIN1 else [])
for lang, label in labels:
    with start("screen", lang, LOCPATH) as s:
        shown(s, "VELDMARK Setup")
        s.type(b"1")
        check(until(s, lambda: shows(s, label)), "%s: the label shows as %r" % (lang, label), s)

if failures:
    sys.exit(1)
print("ok")
