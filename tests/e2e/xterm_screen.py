#!/usr/bin/env python3
"""The program in a real xterm on a virtual X display (Xvfb), driven with xdotool and looked
at in screenshots (ImageMagick's import): with direct colour the menu bar, the selected
button of the exit box and the hint of the Field Settings screen show in the PC's own RGB
colours, and in 256 colours in the palette entries nearest them, whatever xterm's own
sixteen are; stock xterm (TERM=xterm, nothing but XTERM_VERSION, or not even that) shows
the PC's own; under GNU screen, which passes on xterm's sixteen only, those pairs keep at
least the PC's contrast. xterm's cursor, steady (cursorBlink false) before the program, is
steady again after it, in the same place, not left blinking; and a user's blinking
underline (cursorUnderLine, cursorBlink) comes back as it was. The screenshots of a
failing run stay in xterm_screens/ of the folder the test runs in.

With PICTURE, the main menu in direct colour, cut to the xterm's 80x25 cells, must be that
picture pixel for pixel (the front page shows it, so it must show the program as it is);
with --refresh the menu of this run is written there instead. The picture is made with
DejaVu Sans Mono; with another font the comparison is left out, saying so.

Usage: xterm_screen.py PROGRAM [PICTURE [--refresh]]
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

program = os.path.realpath(sys.argv[1])
picture = os.path.realpath(sys.argv[2]) if len(sys.argv) > 2 else None
refresh = sys.argv[3:] == ["--refresh"]
TOOLS = ("Xvfb", "xterm", "xdotool", "import", "convert")
missing = [tool for tool in TOOLS if shutil.which(tool) is None]
if missing:
    print("skipped: not installed: " + ", ".join(missing))
    sys.exit(77)

work = tempfile.mkdtemp()
door = os.path.join(work, "door")
os.mkdir(door)
shots = os.path.join(os.getcwd(), "xterm_screens")
shutil.rmtree(shots, ignore_errors=True)
os.makedirs(shots)
failures = []
processes = []

# The PC's colours (a VGA's) and the 256-colour palette's entries nearest them.
LIGHT_GREY, WHITE, BLUE = (170, 170, 170), (255, 255, 255), (0, 0, 170)
GREEN, YELLOW, LIGHT_CYAN = (0, 170, 0), (255, 255, 85), (85, 255, 255)
NEAREST_256 = {LIGHT_GREY: (168, 168, 168), WHITE: (255, 255, 255), BLUE: (0, 0, 175),
               GREEN: (0, 175, 0), YELLOW: (255, 255, 95), LIGHT_CYAN: (95, 255, 255)}


def end(code):
    for proc in reversed(processes):
        if proc.poll() is None:
            proc.kill()
            proc.wait()
    if code == 0:
        shutil.rmtree(shots, ignore_errors=True)
    shutil.rmtree(work, ignore_errors=True)
    sys.exit(code)


def check(ok, what):
    """Notes a failure and goes on, so that one run shows every case that fails."""
    if not ok:
        failures.append(what)
        print("FAIL: " + what, file=sys.stderr)


def start_display():
    """A virtual display of its own, its number chosen by Xvfb; None where it cannot start."""
    read_end, write_end = os.pipe()
    proc = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "800x600x24",
                             "-nolisten", "tcp"], pass_fds=[write_end],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    processes.append(proc)
    os.close(write_end)
    number = b""
    end_at = time.monotonic() + 20
    while not number.endswith(b"\n") and time.monotonic() < end_at:
        chunk = os.read(read_end, 16)
        if not chunk:
            break
        number += chunk
    os.close(read_end)
    return ":" + number.decode().strip() if number.strip() else None


display = start_display()
if display is None:
    print("skipped: Xvfb cannot start here")
    end(77)
env = dict(os.environ, DISPLAY=display)


def x(*argv):
    return subprocess.run(list(argv), env=env, capture_output=True, text=True).stdout


# The shell in the xterm runs the program once for each file go.N that appears, with the
# environment of settings.N (and the command before it, such as screen, of prefix.N), and
# notes each exit code in code.N.
script = os.path.join(work, "run.sh")
with open(script, "w") as f:
    f.write("""cd '%(door)s'
n=1
while :; do
  while [ ! -e '%(work)s/go.'$n ]; do sleep 0.05; done
  $(cat '%(work)s/prefix.'$n) env $(cat '%(work)s/settings.'$n) LANG=C.UTF-8 LC_ALL=C.UTF-8 \\
    '%(program)s'
  echo $? > '%(work)s/code.'$n
  n=$((n + 1))
done
""" % {"door": door, "work": work, "program": program})
font = ["-fa", "DejaVu Sans Mono:antialias=false", "-fs", "9"]
if "DejaVu" not in x("fc-match", "DejaVu Sans Mono"):
    font = ["-fn", "fixed"]
    if picture:
        print("note: the picture is not compared: DejaVu Sans Mono is not installed")
        picture = None
window = None
cell_w = cell_h = 0
stages = []


def start_xterm(resources):
    """An xterm running the script, with the X resources given; its window is focused."""
    global window, cell_w, cell_h
    for name in os.listdir(work):
        if name.split(".")[0] in ("go", "code", "settings", "prefix"):
            os.remove(os.path.join(work, name))
    xterm = subprocess.Popen(
        ["xterm", "-geometry", "80x25+0+0", "-b", "0", "-bw", "0", "+sb",
         "-xrm", "XTerm*allowWindowOps: false"] + resources + font +
        ["-e", "sh", script], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    processes.append(xterm)
    window = None
    # A loaded machine (the suite runs its tests side by side) may take a while to start it.
    end_at = time.monotonic() + 60
    while window is None and time.monotonic() < end_at and xterm.poll() is None:
        found = x("xdotool", "search", "--pid", str(xterm.pid)).split()
        if found:
            window = found[-1]
        else:
            time.sleep(0.05)
    if window is None:
        print("FAIL: xterm never showed a window", file=sys.stderr)
        end(1)
    x("xdotool", "windowfocus", "--sync", window)
    geometry = x("xdotool", "getwindowgeometry", window)
    size = geometry.split("Geometry:")[1].split()[0].split("x")
    cell_w, cell_h = int(size[0]) // 80, int(size[1]) // 25
    return xterm


def screenshot(name):
    """The screen now, as (width, height, RGB bytes); the last one of each name is kept as
    NN-name.png, numbered in the order the names came."""
    if name not in stages:
        stages.append(name)
    png = os.path.join(shots, "%02d-%s.png" % (stages.index(name) + 1, name))
    x("import", "-window", "root", png)
    rgb = subprocess.run(["convert", png, "-depth", "8", "rgb:-"], capture_output=True).stdout
    return (800, 600, rgb)


def cell_colours(shot, col, row):
    """The colours of the pixels of a cell (counted from 1), each with its count."""
    width, _, rgb = shot
    counts = {}
    for y in range((row - 1) * cell_h, row * cell_h):
        for xx in range((col - 1) * cell_w, col * cell_w):
            at = 3 * (y * width + xx)
            pixel = tuple(rgb[at:at + 3])
            counts[pixel] = counts.get(pixel, 0) + 1
    return counts


def cells_show(shot, row, cols, fg, bg):
    """Every cell of `cols` on `row` has the background `bg` as its most frequent colour,
    and the text in them shows `fg`; else what they show instead."""
    seen_fg = False
    for col in cols:
        counts = cell_colours(shot, col, row)
        most = max(counts, key=counts.get)
        if most != bg:
            return "cell %d,%d has the background %s, not %s" % (col, row, most, bg)
        seen_fg = seen_fg or fg in counts
    return None if seen_fg else "no pixel of the text colour %s on row %d" % (fg, row)


def wait_for(name, holds, seconds=20):
    """Takes screenshots until holds(shot) is None (a problem's text otherwise)."""
    end_at = time.monotonic() + seconds
    while True:
        shot = screenshot(name)
        problem = holds(shot)
        if problem is None or time.monotonic() > end_at:
            return problem
        time.sleep(0.2)


def key(*names):
    x("xdotool", "windowfocus", "--sync", window)
    x("xdotool", "key", "--delay", "80", *names)


def cursor_shots(name):
    """Cell 1,1 (where the cursor stands on the empty screen) in six screenshots over two
    seconds, longer than one blink of xterm's (0.6 s on, 0.3 s off)."""
    looks = []
    for i in range(6):
        looks.append(cell_colours(screenshot("%s-%d" % (name, i)), 1, 1))
        time.sleep(0.35)
    return looks


def menu_picture():
    """The xterm's cells in the last menu screenshot, as PNG bytes without a date or other
    text that would differ from run to run."""
    shot = os.path.join(shots, "%02d-menu-1.png" % (stages.index("menu-1") + 1))
    return subprocess.run(["convert", shot, "-crop", "%dx%d+0+0" % (80 * cell_w, 25 * cell_h),
                           "+repage", "-strip", "png:-"], capture_output=True).stdout


def pixels(png):
    return subprocess.run(["convert", "png:-", "-depth", "8", "rgb:-"], input=png,
                          capture_output=True).stdout


def check_picture():
    """The menu of run 1 against PICTURE: written there with --refresh, else compared, a
    moment given for the last of the frame to be drawn."""
    if refresh:
        with open(picture, "wb") as f:
            f.write(menu_picture())
        print("wrote " + picture)
        return
    with open(picture, "rb") as f:
        wanted = pixels(f.read())
    end_at = time.monotonic() + 5
    while pixels(menu_picture()) != wanted and time.monotonic() < end_at:
        time.sleep(0.2)
        screenshot("menu-1")
    fresh = menu_picture()
    if pixels(fresh) != wanted:
        with open(os.path.join(shots, "menu-now.png"), "wb") as f:
            f.write(fresh)
        check(False, "the main menu is not %s any more (this run's is menu-now.png); if the "
              "change is meant, refresh it: %s %s %s %s --refresh" % (
                  picture, sys.executable, os.path.realpath(__file__), program, picture))


def relative_luminance(rgb):
    def linear(c):
        c = c / 255.0
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    return 0.2126 * linear(rgb[0]) + 0.7152 * linear(rgb[1]) + 0.0722 * linear(rgb[2])


def contrast(a, b):
    la, lb = relative_luminance(a), relative_luminance(b)
    return (max(la, lb) + 0.05) / (min(la, lb) + 0.05)


def cells_contrast(shot, row, cols, fg, bg, share=1.0):
    """The cells' own background and text colours (the most and the next most frequent of
    their pixels) are at least `share` of the contrast of the PC's fg on bg; else what they
    show instead. The PC pairs under test are all at most 4.5:1 or kept exact."""
    counts = {}
    for col in cols:
        for pixel, count in cell_colours(shot, col, row).items():
            counts[pixel] = counts.get(pixel, 0) + count
    ranked = sorted(counts, key=counts.get, reverse=True)
    if len(ranked) < 2:
        return "row %d shows one colour only, %s" % (row, ranked)
    wanted = min(contrast(fg, bg), 4.5) * share
    seen = contrast(ranked[0], ranked[1])
    if seen + 0.005 < wanted:
        return "row %d: %s on %s is %.2f:1, less than %.2f:1" % (row, ranked[1], ranked[0], seen,
                                                                 wanted)
    return None


def row_with_background(shot, rows, cols, not_bg):
    """The first of `rows` whose cells of `cols` have a background that is not `not_bg`."""
    for row in rows:
        most = [max(cell_colours(shot, col, row).items(), key=lambda i: i[1])[0] for col in cols]
        if all(m == most[0] for m in most) and most[0] != not_bg:
            return row
    return None


def run(n, settings, colours, prefix="", share=None, compare_picture=False):
    """Run n of the program: its screens' colours, then the exit. With `share`, each pair
    is checked for its contrast (at least that share of the PC's) instead of its colours."""
    with open(os.path.join(work, "settings.%d" % n), "w") as f:
        f.write(settings)
    with open(os.path.join(work, "prefix.%d" % n), "w") as f:
        f.write(prefix)
    open(os.path.join(work, "go.%d" % n), "w").close()
    what = "run %d (%s%s)" % (n, prefix + " " if prefix else "", settings)
    c = lambda rgb: colours.get(rgb, rgb)  # noqa: E731

    def shows(row, cols, fg, bg):
        if share is not None:
            return lambda s: cells_contrast(s, row, cols, fg, bg, share)
        return lambda s: cells_show(s, row, cols, c(fg), c(bg))
    # The menu bar on item 1: white on light grey.
    problem = wait_for("menu-%d" % n, shows(8, range(19, 35), WHITE, LIGHT_GREY))
    check(problem is None, "%s: the menu bar: %s" % (what, problem))
    if compare_picture and picture:
        check_picture()
    check(shows(9, range(19, 36), WHITE, BLUE)(screenshot("menu-%d" % n)) is None,
          "%s: menu item 2 is not white on blue" % what)
    key("Escape")
    # The exit box's selected button, YES: yellow on green.
    if share is None:
        problem = wait_for("exit-box-%d" % n, lambda s: button(s, c(YELLOW), c(GREEN)), 5)
    else:
        time.sleep(1)
        shot = screenshot("exit-box-%d" % n)
        # YES stands at columns 34-37, on a background of its own in the box's row.
        row = None
        for r in range(18, 25):
            box = max(cell_colours(shot, 31, r).items(), key=lambda i: i[1])[0]
            row = row or row_with_background(shot, [r], range(34, 38), box)
        problem = ("no button found" if row is None else
                   cells_contrast(shot, row, range(34, 38), YELLOW, GREEN, share))
    check(problem is None, "%s: the selected button: %s" % (what, problem))
    key("n", "1")
    # The hint of the first field under the form: light cyan on blue.
    problem = wait_for("field-settings-%d" % n, shows(20, range(15, 19), LIGHT_CYAN, BLUE), 10)
    check(problem is None, "%s: the hint: %s" % (what, problem))
    key("Escape")
    time.sleep(0.5)
    key("n")
    time.sleep(0.5)
    key("Escape")
    time.sleep(0.5)
    key("y")
    code_file = os.path.join(work, "code.%d" % n)
    end_at = time.monotonic() + 10
    while not os.path.exists(code_file) and time.monotonic() < end_at:
        time.sleep(0.1)
    time.sleep(0.2)
    code = open(code_file).read().strip() if os.path.exists(code_file) else "none"
    check(code == "0", "%s: exit code %s after Y in the exit box" % (what, code))


def button(shot, fg, bg):
    """The selected button of the exit box, found on rows 18-24 by its background."""
    for row in range(18, 25):
        cols = [col for col in range(20, 61)
                if max(cell_colours(shot, col, row).items(), key=lambda i: i[1])[0] == bg]
        if len(cols) >= 3:
            return cells_show(shot, row, cols, fg, bg)
    return "no cell with the background %s in the box" % (bg,)


xterm = start_xterm(["-xrm", "XTerm*cursorBlink: false"])
before = cursor_shots("cursor-before")
check(all(look == before[0] for look in before), "the cursor blinks before the program runs")
check(len(before[0]) > 1 or max(before[0]) != (255, 255, 255),
      "no cursor to be seen on the empty screen")
run(1, "TERM=xterm-256color VELDCONF_COLORS=direct", {}, compare_picture=True)
after = cursor_shots("cursor-after")
check(all(look == after[0] for look in after),
      "the cursor blinks after the program, steady before it")
check(after[0] == before[0], "the cursor after the program is not the one before it")
run(2, "TERM=xterm-256color VELDCONF_COLORS=256", NEAREST_256)
# Stock xterm: its TERM has eight colours, and XTERM_VERSION (or, without it, xterm's
# answer to the device attributes) tells that it takes the PC's own.
run(3, "-u COLORTERM TERM=xterm", {})
run(4, "-u COLORTERM -u XTERM_VERSION TERM=xterm", {})
# GNU screen in that xterm passes on xterm's own sixteen colours only.
if shutil.which("screen"):
    run(5, "-u COLORTERM TERM=xterm", {}, prefix="screen -q", share=1.0)
else:
    print("GNU screen not installed: its case is left out")
xterm.kill()
xterm.wait()

# A user's own cursor, a blinking underline, comes back after the program has set shapes.
start_xterm(["-xrm", "XTerm*cursorUnderLine: true", "-xrm", "XTerm*cursorBlink: true"])
before = cursor_shots("underline-before")
check(len(set(map(str, before))) > 1, "the user's cursor does not blink before the program")
run(1, "-u COLORTERM TERM=xterm", {})
after = cursor_shots("underline-after")
check(set(map(str, after)) == set(map(str, before)),
      "the cursor after the program is not the user's blinking underline")

if failures:
    print("%d checks failed; the screenshots are in %s" % (len(failures), shots), file=sys.stderr)
    end(1)
print("ok")
end(0)
