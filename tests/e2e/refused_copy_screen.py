#!/usr/bin/env python3
"""A copy started in a door that another process holds, read by pyte: it prints who holds
the door and ends with 33, and writes nothing else to the terminal: no full-screen buffer,
no cleared screen, no mode (under GNU screen such a copy left the screen black), and the
terminal's modes are as they were. The same while it waits for the door with --wait=1.

Usage: refused_copy_screen.py PROGRAM
"""
import fcntl
import os
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.realpath(__file__)), "lib"))
from pty_screen import Session  # noqa: E402

program = os.path.realpath(sys.argv[1])
door = tempfile.mkdtemp()
# A lock file as the program makes it, the door user's alone: one that others may open
# would be replaced by the copy, which then would not be refused.
holder = os.open(os.path.join(door, ".veldconf.lock"), os.O_RDWR | os.O_CREAT, 0o600)
fcntl.flock(holder, fcntl.LOCK_EX)
os.write(holder, b"%d\n" % os.getpid())

shell = b"$ veldconf\r\n"
said = b"this door is being edited by process %d." % os.getpid()
for args in ([], ["--wait=1"]):
    env = {"TERM": "xterm-256color", "LANG": "C.UTF-8", "LC_ALL": "C.UTF-8"}
    with Session([program] + args, 80, 25, env, door, before=shell) as s:
        code = s.finish()
        written = s.output[len(shell):]
        what = "veldconf %s" % " ".join(args)
        if code != 33:
            s.fail("%s: exit code %s, not 33; it wrote %r" % (what, code, written))
        if said not in written:
            s.fail("%s: no word of the holder; it wrote %r" % (what, written))
        if b"\x1b" in written:
            s.fail("%s: a refused copy wrote to the terminal: %r" % (what, written))
        if s.screen.on_alternate or s.stty() != s.shell_modes:
            s.fail("%s: the terminal is not left as it was" % what)
print("ok")
