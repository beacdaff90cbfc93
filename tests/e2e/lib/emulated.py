"""The program in a pseudo-terminal of its own, its output read by pyte.

pyte is a terminal emulator that shares none of tmux's code, so what the screens look like
there does not depend on what tmux forgives. It has no repeat control (CSI n b): every
screen read through it is the screen of a terminal without one. Its second character set
starts as ASCII here, as it does on the VT100, tmux and screen, so a line-drawing set that
was never set up shows as letters.
"""

import atexit
import fcntl
import os
import pty
import select
import shutil
import signal
import struct
import sys
import tempfile
import termios
import time

try:
    import pyte
except ImportError:  # the test is skipped where the emulator is not installed
    print("skip: python3-pyte is not installed", file=sys.stderr)
    sys.exit(77)

COLS, ROWS = 80, 25
ESC = b"\x1b"


class Failures:
    """Collects what went wrong, so that one run reports every failed case."""

    def __init__(self):
        self.count = 0

    def check(self, ok, what, screen=None):
        if ok:
            return
        self.count += 1
        print("FAIL: " + what, file=sys.stderr)
        if screen is not None:
            print("\n".join(screen.display), file=sys.stderr)

    def exit(self):
        sys.exit(1 if self.count else 0)


def scratch(prefix):
    """A new directory, removed when the test ends."""
    where = tempfile.mkdtemp(prefix=prefix)
    atexit.register(shutil.rmtree, where, True)
    return where


def latin1_locale():
    """(LOCPATH, locale name) of an ISO-8859-1 locale built for the test, or None."""
    where = scratch("veldconf-locale-")
    name = "en_US.ISO-8859-1"
    status = os.system("localedef -i en_US -f ISO-8859-1 %s/%s >/dev/null 2>&1" % (where, name))
    return (where, name) if status == 0 else None


class Program:
    """The program under test, started in `door` with TERM `term` (None: unset) and the
    locale `lang`; `env` adds to or (with None) removes from its environment."""

    def __init__(self, program, door, term, lang, env=None):
        environment = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": door,
                       "LANG": lang, "LC_ALL": lang}
        if term is not None:
            environment["TERM"] = term
        for key, value in (env or {}).items():
            if value is None:
                environment.pop(key, None)
            else:
                environment[key] = value
        self.charset = "utf-8" if "UTF-8" in lang.upper().replace("UTF8", "UTF-8") else "latin-1"
        self.raw = b""
        self.status = None
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            try:
                os.chdir(door)
                fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLS, 0, 0))
                os.execve(program, [program], environment)
            finally:
                os._exit(127)

    def _read(self, timeout):
        ready, _, _ = select.select([self.fd], [], [], timeout)
        if not ready:
            return False
        try:
            data = os.read(self.fd, 65536)
        except OSError:  # the program has ended and the terminal hung up
            data = b""
        if not data:
            self._reap(block=True)
            return False
        self.raw += data
        return True

    def _reap(self, block):
        if self.status is None:
            pid, status = os.waitpid(self.pid, 0 if block else os.WNOHANG)
            if pid == self.pid:
                self.status = os.waitstatus_to_exitcode(status)

    def settle(self, marker=None, quiet=0.3, limit=10.0):
        """Reads until `marker` (bytes) has come and then nothing for `quiet` seconds;
        False when the marker never came."""
        deadline = time.time() + limit
        seen = marker is None or marker in self.raw
        last = time.time()
        while time.time() < deadline and self.status is None:
            if self._read(0.05):
                last = time.time()
                seen = seen or marker in self.raw
            elif seen and time.time() - last >= quiet:
                return True
        return seen

    def type(self, keys, marker=None):
        os.write(self.fd, keys)
        return self.settle(marker)

    def signal(self, sig):
        os.kill(self.pid, sig)

    def wait(self, limit=10.0):
        """The exit code (negative for a signal), reading all the program writes."""
        deadline = time.time() + limit
        while self.status is None and time.time() < deadline:
            if not self._read(0.05):
                self._reap(block=False)
        if self.status is None:
            os.kill(self.pid, signal.SIGKILL)
            self._reap(block=True)
        os.close(self.fd)
        return self.status

    def mark(self):
        """Where in the output the program is now, for screen()."""
        return len(self.raw)

    def screen(self, between_programs=b"", at=0):
        """A fresh emulator fed with everything written so far. `between_programs` is what
        another program is taken to write at `at` (a mark()), while the program was
        stopped."""
        shown = pyte.Screen(COLS, ROWS)
        shown.g1_charset = pyte.charsets.LAT1_MAP
        stream = pyte.Stream(shown)
        stream.use_utf8 = self.charset == "utf-8"
        raw = self.raw[:at] + between_programs + self.raw[at:]
        stream.feed(raw.decode(self.charset, "replace"))
        return shown


def row_text(screen, row):
    """The characters of a row counted from 1."""
    return "".join(screen.buffer[row - 1][col].data for col in range(COLS))


def look(screen, col, row):
    """What a cell looks like apart from its character, column and row counted from 1."""
    c = screen.buffer[row - 1][col - 1]
    return (c.fg, c.bg, c.bold, c.underscore, c.reverse)


def find_row(screen, text):
    """The first row (from 1) that shows `text`, or 0."""
    for row in range(1, ROWS + 1):
        if text in row_text(screen, row):
            return row
    return 0


def new_door():
    """An empty door directory: the program's first run there sets it up."""
    return scratch("veldconf-door-")
