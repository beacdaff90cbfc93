"""The program in a pseudo-terminal of its own, its output read by pyte: an emulator that is
not tmux, so that these checks do not share tmux's blind spots. The test holds both sides of
the terminal, so it can read the terminal's modes (stty -g), resize it and signal the program.
"""
import copy
import fcntl
import os
import resource
import select
import struct
import subprocess
import sys
import termios
import time

try:
    import pyte
    from pyte.graphics import FG_AIXTERM
except ImportError:
    print("skipped: python3-pyte is not installed")
    sys.exit(77)

ALTERNATE_MODES = (47, 1047, 1049)
MOUSE_MODES = (1000, 1002, 1003, 1006)


class Terminal(pyte.Screen):
    """pyte's screen with what pyte 0.8 leaves out and these checks need: a separate
    full-screen buffer (the alternate screen, kept as xterm keeps it), the private modes
    that are set (mouse reporting), bright foregrounds (SGR 90-97), which pyte folds into
    the dark ones, the lines scrolled off the top, and (`repeat`) the repeat control CSI n b,
    as xterm has it."""

    def __init__(self, cols, rows, repeat=True, alternate=True):
        self.normal = None  # the normal screen and its cursor while the alternate is shown
        self.repeat = repeat
        self.alternate = alternate  # False: one screen only, as mosh and GNU screen have
        self.last_drawn = " "
        self.scrolled = []  # the lines scrolled off the top, oldest first
        super().__init__(cols, rows)

    def reset(self):
        super().reset()
        # The second character set starts as ASCII, as on the VT100, xterm, tmux and screen
        # (pyte starts it as the line-drawing set): a line-drawing set shifted to without
        # being set up first (enacs) shows as letters.
        self.g1_charset = pyte.charsets.LAT1_MAP

    def index(self):
        # A line feed on the bottom margin scrolls the top line out: into `scrolled`, as a
        # terminal keeps it in its scroll-back.
        top, bottom = self.margins or pyte.screens.Margins(0, self.lines - 1)
        if self.cursor.y == bottom:
            self.scrolled.append(self.row_text(top))
        super().index()

    def draw(self, data):
        if data:
            self.last_drawn = data[-1]
        super().draw(data)

    def repeat_character(self, count=1, **kwargs):
        if self.repeat:
            self.draw(self.last_drawn * max(count, 1))

    def set_mode(self, *modes, **kwargs):
        if not self.alternate and kwargs.get("private"):
            modes = [m for m in modes if m not in ALTERNATE_MODES]
        if kwargs.get("private") and any(m in ALTERNATE_MODES for m in modes):
            if self.normal is None:
                self.normal = (copy.deepcopy(self.buffer), copy.copy(self.cursor))
                self.erase_in_display(2)
        super().set_mode(*modes, **kwargs)

    def reset_mode(self, *modes, **kwargs):
        if not self.alternate and kwargs.get("private"):
            modes = [m for m in modes if m not in ALTERNATE_MODES]
        if kwargs.get("private") and any(m in ALTERNATE_MODES for m in modes):
            if self.normal is not None:
                self.buffer, self.cursor = self.normal
                self.normal = None
                self.dirty.update(range(self.lines))
        super().reset_mode(*modes, **kwargs)

    def select_graphic_rendition(self, *attrs, **kwargs):
        super().select_graphic_rendition(*attrs, **kwargs)
        bright = None
        skip = 0
        for i, code in enumerate(attrs):
            if skip:
                skip -= 1
            elif code in (38, 48):  # 256 or true colour: the numbers after it are no codes
                skip = 2 if i + 1 < len(attrs) and attrs[i + 1] == 5 else 4
            elif code == 0 or 30 <= code <= 39:
                bright = None
            elif 90 <= code <= 97:
                bright = FG_AIXTERM[code]
        if bright is not None:
            self.cursor.attrs = self.cursor.attrs._replace(fg="bright" + bright)

    def private_mode(self, mode):
        return (mode << 5) in self.mode

    @property
    def on_alternate(self):
        return self.normal is not None

    def row_text(self, row):
        """The characters of a row, counted from 0."""
        return "".join(self.buffer[row][col].data for col in range(self.columns))

    def cell(self, col, row):
        return self.buffer[row][col]


class Stream(pyte.ByteStream):
    csi = dict(pyte.ByteStream.csi, b="repeat_character")


class Session:
    """`argv` started on the slave side of a new pseudo-terminal of `cols` x `rows`, as a
    shell would start it: a session of its own with that terminal as its controlling one.
    `env` adds to the test's environment; a name given None is taken out of it. The
    colour settings of the test's own terminal are taken out unless `env` gives them.
    `alternate` False: a terminal that ignores the full-screen buffer."""

    def __init__(self, argv, cols=80, rows=25, env=None, cwd=None, before=b"", repeat=True,
                 alternate=True):
        self.master, self.slave = os.openpty()
        self.screen = Terminal(cols, rows, repeat, alternate)
        self.stream = Stream(self.screen)
        self.output = b""
        self._set_size(cols, rows)
        self.feed(before)  # what the normal screen showed before the program
        self.shell_modes = self.stty()

        def as_a_shell_starts_it():
            os.setsid()
            fcntl.ioctl(0, termios.TIOCSCTTY, 0)
            # The signals that dump a core do so into nowhere.
            resource.setrlimit(resource.RLIMIT_CORE, (0, 0))

        full_env = dict(os.environ)
        given = {"COLORTERM": None, "VELDCONF_COLORS": None}
        given.update(env or {})
        for key, value in given.items():  # None: not in the program's environment
            if value is None:
                full_env.pop(key, None)
            else:
                full_env[key] = value
        self.proc = subprocess.Popen(
            argv, stdin=self.slave, stdout=self.slave, stderr=self.slave, cwd=cwd,
            env=full_env, preexec_fn=as_a_shell_starts_it, close_fds=True)

    def close(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        os.close(self.master)
        os.close(self.slave)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def feed(self, data):
        self.output += data
        self.stream.feed(data)

    def stty(self):
        """The terminal's modes as `stty -g` prints them."""
        return subprocess.run(["stty", "-g"], stdin=self.slave, capture_output=True,
                              text=True, check=True).stdout.strip()

    def read(self, seconds):
        """Takes what the program writes within `seconds`."""
        end = time.monotonic() + seconds
        while True:
            left = end - time.monotonic()
            if left <= 0:
                return
            ready, _, _ = select.select([self.master], [], [], left)
            if ready:
                self.feed(os.read(self.master, 65536))

    def wait_for(self, check, seconds=10, what="the screen"):
        """Reads until check(screen) holds; fails with the screen when it never does."""
        end = time.monotonic() + seconds
        while not check(self.screen):
            if time.monotonic() > end:
                self.fail("never saw " + what)
            self.read(0.05)

    def wait_text(self, text, seconds=10):
        self.wait_for(lambda s: any(text in line for line in s.display), seconds, repr(text))

    def type(self, data):
        os.write(self.master, data)

    def signal(self, sig):
        os.kill(self.proc.pid, sig)

    def resize(self, cols, rows):
        """A new window size; the kernel tells the program with SIGWINCH."""
        self.screen.resize(rows, cols)
        self._set_size(cols, rows)

    def finish(self, seconds=10):
        """Waits for the program to end, reading all it writes; its return code (minus the
        signal's number when a signal ended it)."""
        end = time.monotonic() + seconds
        while self.proc.poll() is None:
            if time.monotonic() > end:
                self.fail("the program did not end")
            self.read(0.05)
        self.read(0.1)
        return self.proc.returncode

    def fail(self, message):
        print("FAIL: " + message, file=sys.stderr)
        for line in self.screen.display:
            print(line, file=sys.stderr)
        sys.exit(1)

    def _set_size(self, cols, rows):
        fcntl.ioctl(self.master, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))
