#!/usr/bin/env python3
"""Every signal that ends the program, sent to the real program waiting in its main menu
(mouse reporting on, cursor hidden, full-screen buffer) in a pseudo-terminal read by pyte.
Each gives the terminal back first: the modes as `stty -g` showed them before, the normal
screen, mouse reporting off and the cursor shown. Then the program ends by that signal's
default action, as if it had never been caught (a shell shows 128 + n); the signals that
dump a core ask for the dump the same way (here the core size limit is 0). A signal that was
ignored when the program started stays ignored."""
import os
import signal
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.realpath(__file__)), "lib"))
from pty_screen import MOUSE_MODES, Session  # noqa: E402

program = os.path.realpath(sys.argv[1])
door = tempfile.mkdtemp()
env = {"TERM": "xterm-256color", "LANG": "C.UTF-8", "LC_ALL": "C.UTF-8"}

# Those that end the process, then those that dump a core.
ENDING = ["SIGINT", "SIGTERM", "SIGHUP", "SIGUSR1", "SIGUSR2", "SIGALRM", "SIGVTALRM",
          "SIGPROF", "SIGPIPE", "SIGPWR", "SIGIO", "SIGSTKFLT"]
DUMPING = ["SIGQUIT", "SIGXCPU", "SIGXFSZ", "SIGTRAP", "SIGSYS"]
cases = [(name, getattr(signal, name)) for name in ENDING + DUMPING if hasattr(signal, name)]
cases.append(("SIGRTMIN+3", signal.SIGRTMIN + 3))

for name, sig in cases:
    with Session([program], 80, 25, env, door) as s:
        s.wait_text("1. Field Settings")
        s.wait_for(lambda t: t.private_mode(1000) and t.cursor.hidden and t.on_alternate,
                   what=name + ": the menu with mouse reporting on")
        running = s.stty()
        if running == s.shell_modes:
            s.fail(name + ": the terminal was not in raw modes while the menu waited")
        s.signal(sig)
        code = s.finish()
        if code != -sig:
            s.fail("%s: return code %d, expected the signal's own end (%d)" % (name, code, -sig))
        if s.stty() != s.shell_modes:
            s.fail("%s: stty -g is %s, was %s" % (name, s.stty(), s.shell_modes))
        if s.screen.on_alternate:
            s.fail(name + ": still on the full-screen buffer")
        left_on = [m for m in MOUSE_MODES if s.screen.private_mode(m)]
        if left_on:
            s.fail("%s: mouse reporting still on (modes %s)" % (name, left_on))
        if s.screen.cursor.hidden:
            s.fail(name + ": the cursor is still hidden")

# A signal ignored when the program starts (as nohup starts it) stays ignored.
signal.signal(signal.SIGHUP, signal.SIG_IGN)
with Session([program], 80, 25, env, door) as s:
    s.wait_text("1. Field Settings")
    s.signal(signal.SIGHUP)
    s.read(0.5)
    if s.proc.poll() is not None:
        s.fail("an ignored SIGHUP ended the program (%d)" % s.proc.returncode)
    s.type(b"\x1b")
    s.wait_text("Are you sure you want to exit?")
    s.type(b"y")
    code = s.finish()
    if code != 0:
        s.fail("after an ignored SIGHUP: exit code %d" % code)
signal.signal(signal.SIGHUP, signal.SIG_DFL)
print("ok")
