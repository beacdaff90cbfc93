#!/usr/bin/env python3
"""Types the README's two commands as a newcomer would, in a terminal of 80x25.

Usage: newcomer-session.py LOG PASSWORD -- COMMAND...

COMMAND is a shell (already the newcomer, in a fresh clone) that reads lines from its
terminal. The session answers sudo's password prompts with PASSWORD, runs
`./scripts/run`, waits for the main menu and quits it with 3 and Enter, then runs
`./scripts/test`. Everything the terminal shows goes to LOG and to stdout. Exits 0 when the
program showed its menu and ended with 0 and the tests passed.
"""

import fcntl
import os
import pty
import re
import select
import struct
import sys
import termios
import time

log_path, password = sys.argv[1], sys.argv[2]
command = sys.argv[sys.argv.index("--") + 1:]

pid, fd = pty.fork()
if pid == 0:
    os.execvp(command[0], command)
fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))

seen = b""  # what the terminal showed since the last step
log = open(log_path, "wb")
# An ANSI control sequence, taken out before the text is searched.
controls = re.compile(rb"\x1b(\[[0-9;?<>=]*[ -/]*[@-~]|\][^\x07\x1b]*(\x07|\x1b\\)|[()][0-9A-Za-z]|.)")


def pump(timeout):
    """Reads what the terminal shows for up to TIMEOUT seconds; False once it has closed."""
    global seen
    ready, _, _ = select.select([fd], [], [], timeout)
    if not ready:
        return True
    try:
        data = os.read(fd, 65536)
    except OSError:
        return False
    if not data:
        return False
    log.write(data)
    log.flush()
    sys.stdout.buffer.write(data)
    sys.stdout.flush()
    seen += data
    if re.search(rb"\[sudo\] password for [^:]*: ?$", seen):
        seen = b""
        os.write(fd, password.encode() + b"\n")
    return True


def wait_for(text, timeout):
    """Waits until the terminal has shown TEXT (control sequences left out)."""
    global seen
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if not pump(1):
            return False
        if text.encode() in controls.sub(b"", seen):
            seen = b""
            return True
    return False


def type_line(line):
    os.write(fd, line.encode() + b"\r")


def finish(code, why):
    print(f"\nnewcomer: {why}", file=sys.stderr)
    sys.exit(code)


wait_for("$", 60)
type_line("./scripts/run; echo RUN-ENDED-$?")
# The first command installs what the build needs and builds; then the menu shows.
if not wait_for("3. Quit", 1800):
    finish(1, "./scripts/run never showed the main menu")
os.write(fd, b"3")
if not wait_for("Are you sure you want to exit?", 30):
    finish(1, "3 on the main menu did not ask to exit")
os.write(fd, b"\r")
if not wait_for("RUN-ENDED-0", 60):
    finish(1, "the program did not end with 0 after a confirmed Quit")
type_line("./scripts/test; echo TEST-ENDED-$?")
deadline = time.monotonic() + 3600
while time.monotonic() < deadline:
    if not pump(5):
        finish(1, "the terminal closed before ./scripts/test ended")
    text = controls.sub(b"", seen)
    match = re.search(rb"TEST-ENDED-(\d+)", text)
    if match:
        if match.group(1) != b"0":
            finish(1, f"./scripts/test ended with {match.group(1).decode()}")
        type_line("exit")
        finish(0, "both commands worked")
finish(1, "./scripts/test did not end within an hour")
