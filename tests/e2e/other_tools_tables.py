#!/usr/bin/env python3
"""The door's settings tables as other dBase tools write them, one row of fixtures each:
python-dbf (Debian's python3-dbf) and GDAL's ogr2ogr make theirs here, LibreOffice Calc's
are kept in fixtures/libreoffice/ (made by fixtures/make-libreoffice-tables). For every row:
what the screen shows and does with Esc and YES (in tmux, 80x25), what check, show and get
say, what set refuses and saves, and what the same tool reads back of the saved table. A row
whose tool is missing is skipped, saying so; with every row skipped the test is skipped (77).

Usage: other_tools_tables.py PROGRAM
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time
import warnings

PROGRAM = os.path.realpath(sys.argv[1])
HERE = os.path.dirname(os.path.realpath(__file__))
LIBREOFFICE_TABLES = os.path.join(HERE, "fixtures", "libreoffice")
SKIPPED = 77

try:
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        import dbf  # python-dbf
except ImportError:
    dbf = None

failures = []


def fail(row, what):
    failures.append("%s: %s" % (row, what))
    print("FAIL: %s: %s" % (row, what), file=sys.stderr)


def run(door, *args):
    """The program's settings command in the door, without a terminal."""
    p = subprocess.run([PROGRAM, *args], cwd=door, stdin=subprocess.DEVNULL,
                       capture_output=True, encoding="utf-8", errors="replace", timeout=60)
    return p.returncode, p.stdout, p.stderr


def table_path(door, table):
    return os.path.join(door, "CTL", "_%s.DBF" % table)


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


# --- the tools that write the tables and read them back -----------------------------------


def pydbf_write(door, table, spec, rows, codepage=None):
    """Writes CTL/_<table>.DBF with python-dbf as a dBase III table."""
    path = table_path(door, table)
    os.remove(path)
    options = {"dbf_type": "db3"}
    if codepage:
        options["codepage"] = codepage
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        t = dbf.Table(path, spec, **options)
        t.open(dbf.READ_WRITE)
        for row in rows:
            t.append(row)
        t.close()
    # python-dbf names the file as asked, and a memo file beside it in lower case.


def pydbf_read(door, table):
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        t = dbf.Table(table_path(door, table))
        t.open(dbf.READ_ONLY)
        rows = [tuple(v.rstrip() if isinstance(v, str) else v for v in r) for r in t]
        t.close()
    return rows


def ogr_write(door, table, names, types, rows):
    """Writes CTL/_<table>.DBF with ogr2ogr from a CSV whose .csvt gives the column types."""
    work = tempfile.mkdtemp(dir=door)
    csv = os.path.join(work, "t.csv")
    with open(csv, "w") as f:
        f.write(",".join(names) + "\n")
        for row in rows:
            f.write(",".join('"%s"' % v if isinstance(v, str) else str(v) for v in row) + "\n")
    with open(os.path.join(work, "t.csvt"), "w") as f:
        f.write(",".join('"%s"' % t for t in types) + "\n")
    out = os.path.join(work, "out")
    subprocess.run(["ogr2ogr", "-f", "ESRI Shapefile", out, csv], check=True,
                   capture_output=True, timeout=60)
    shutil.move(os.path.join(out, "t.dbf"), table_path(door, table))
    shutil.rmtree(work)


def ogr_read(door, table):
    """The records as ogrinfo reads them: one {column: text} per record."""
    p = subprocess.run(["ogrinfo", "-al", "-q", table_path(door, table)], capture_output=True,
                       text=True, check=True, timeout=60)
    records = []
    for line in p.stdout.splitlines():
        if line.startswith("OGRFeature"):
            records.append({})
        elif records and " = " in line and "(" in line:
            records[-1][line.split("(")[0].strip()] = line.split(" = ", 1)[1]
    return records


def libreoffice_write(door, table, fixture):
    shutil.copyfile(os.path.join(LIBREOFFICE_TABLES, fixture), table_path(door, table))


def libreoffice_read(door, table):
    """The records as LibreOffice reads them (code page 437), as lists of texts."""
    work = tempfile.mkdtemp(dir=door)
    env = dict(os.environ, HOME=os.path.join(work, "home"))
    subprocess.run(["soffice", "--headless", "--infilter=dBase:3", "--convert-to",
                    "csv:Text - txt - csv (StarCalc):9,34,76,1", "--outdir", work,
                    table_path(door, table)], env=env, capture_output=True, check=True,
                   timeout=120)
    with open(os.path.join(work, "_%s.csv" % table), encoding="utf-8") as f:
        rows = [[c.strip('"') for c in line.rstrip("\n").split("\t")] for line in f]
    shutil.rmtree(work)
    return rows[1:]


def has(command):
    return shutil.which(command) is not None


# --- the screens, in a real terminal -------------------------------------------------------


class Terminal:
    """The program on its screens in a tmux server of its own, 80x25."""

    def __init__(self, door):
        self.socket = "veldconf-tools-%d-%d" % (os.getpid(), time.monotonic_ns() % 100000)
        self.tmux("-f", "/dev/null", "new-session", "-d", "-x", "80", "-y", "25", "-c", door,
                  "export LANG=C.UTF-8 LC_ALL=C.UTF-8 TERM=tmux-256color; '%s'; sleep 30"
                  % PROGRAM)

    def tmux(self, *args):
        return subprocess.run(["tmux", "-L", self.socket, *args], capture_output=True,
                              text=True, timeout=30).stdout

    def screen(self):
        return self.tmux("capture-pane", "-p")

    def keys(self, *keys):
        self.tmux("send-keys", *keys)
        time.sleep(0.2)  # read before the next, so that a lone Esc is never a sequence

    def wait(self, text, seconds=5):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if text in self.screen():
                return True
            time.sleep(0.05)
        return False

    def close(self):
        self.tmux("kill-server")


def screen_outcome(row, door, s):
    """Opens the row's screen, checks what it shows, types the row's keys, Esc and YES, and
    checks what follows: the message on the top row that refuses the save, or the menu."""
    before = read_bytes(table_path(door, s["table"]))
    term = Terminal(door)
    try:
        if not term.wait("1. Field Settings", 15):
            return fail(row, "screen: no menu:\n" + term.screen())
        term.keys("1" if s["table"] == "FSET" else "2")
        if "halts" in s:
            for line in s["halts"]:
                if not term.wait(line):
                    fail(row, "screen: no %r in the report:\n%s" % (line, term.screen()))
            if read_bytes(table_path(door, s["table"])) != before:
                fail(row, "screen: the table was written")
            return
        if not term.wait(s["shows"]):
            return fail(row, "screen: does not show %r:\n%s" % (s["shows"], term.screen()))
        for k in s.get("keys", []):
            term.keys(*k) if isinstance(k, tuple) else term.keys("-l", k)
        term.keys("Escape")
        if not term.wait("Save new information?"):
            return fail(row, "screen: no save box:\n" + term.screen())
        for line in s.get("box", []):
            if line not in term.screen():
                fail(row, "screen: the save box lacks %r:\n%s" % (line, term.screen()))
        term.keys("y")
        if "refused" in s:
            if not term.wait(s["refused"]):
                return fail(row, "screen: YES not refused with %r:\n%s"
                            % (s["refused"], term.screen()))
            term.keys("Space")
            term.keys("Escape")
            if term.wait("Save new information?"):
                term.keys("n")
            if read_bytes(table_path(door, s["table"])) != before:
                fail(row, "screen: a refused save wrote the table")
        if not term.wait("1. Field Settings"):
            return fail(row, "screen: the menu does not come back:\n" + term.screen())
        if "refused" not in s and read_bytes(table_path(door, s["table"])) == before:
            fail(row, "screen: YES saved nothing")
    finally:
        term.close()


# --- the rows ------------------------------------------------------------------------------

LABELS = ["       Sex:", "Birth Date:", "Home Phone:", "Work Phone:", " Fax Phone:",
          "      Name:", "   Address:", "CTY,ST ZIP:", "   Country:", "  Your BBS:",
          "    Number:"]
GSET_SPEC = "ULOGPATH C(45); PRIV N(%d,0); AFIELD N(1,0); AFLAG N(1,0)"
MEMO_REFUSED = "CTL\\_FSET.DBF is a table with memo fields (version byte 0x83) [USE]"
FSET_ACTIVE_MISFIT = "The field ACTIVE of the table is N(1,0), the program keeps it as L."


def fset_rows(required_of=lambda i: 6 if 6 <= i <= 8 else (1 if i == 3 else 0)):
    return [(LABELS[i - 1], True, required_of(i)) for i in range(1, 12)]


ROWS = [
    {
        "name": "python-dbf, PRIV N(2,0): a column narrower than the field",
        "tool": "python-dbf",
        "make": lambda d: pydbf_write(d, "GSET", GSET_SPEC % 2, [("C:\\TBBS\\", 7, 1, 2)]),
        "screen": {"table": "GSET", "shows": "Upgrade Priv Level:   7",
                   "keys": [("Enter",), ("C-y",), "255"], "refused": "Range = 0 to 99"},
        "check": (0, ""),
        "show": (0, ["priv=7"]),
        "get": ("priv", 0, "7\n"),
        "sets": [(["priv=255"], 65, "priv: 255 is outside 0-99 (PRIV is N(2,0) in the table)"),
                 (["priv=99"], 0, "")],
        "reads_back": lambda d: pydbf_read(d, "GSET") == [("C:\\TBBS\\", 99, 1, 2)],
    },
    {
        "name": "python-dbf, PRIV N(5,0) holding 12345: beyond the field's range",
        "tool": "python-dbf",
        "make": lambda d: pydbf_write(d, "GSET", GSET_SPEC % 5, [("C:\\TBBS\\", 12345, 1, 2)]),
        "screen": {"table": "GSET", "shows": "Upgrade Priv Level: ***",
                   "refused": "Holds 12345: Range = 0 to 255"},
        "check": (65, "veldconf: CTL/_GSET.DBF: priv: 12345 is outside 0-255"),
        "show": (0, ["priv=12345"]),
        "get": ("priv", 0, "12345\n"),
        "sets": [(["afield=3"], 65, "priv: 12345 is outside 0-255"),
                 (["priv=5", "afield=3"], 0, "")],
        "reads_back": lambda d: pydbf_read(d, "GSET") == [("C:\\TBBS\\", 5, 3, 2)],
    },
    {
        "name": "python-dbf, REQUIRED N(3,0) and a memo column: a memo table",
        "tool": "python-dbf",
        "make": lambda d: pydbf_write(d, "FSET", "TEXT C(11); ACTIVE L; REQUIRED N(3,0); NOTE M",
                                      [r + ("",) for r in fset_rows()]),
        "check": (255, MEMO_REFUSED),
        "show": (255, []),
        "get": ("a.text", 255, ""),
        "sets": [(["a.text=Gender:"], 255, MEMO_REFUSED)],
        # python-dbf strips the blanks around a text it reads.
        "reads_back": lambda d: [r[:3] for r in pydbf_read(d, "FSET")] == [
            (label.strip(), a, q) for label, a, q in fset_rows()],
    },
    {
        "name": "python-dbf, code page 850 declared",
        "tool": "python-dbf",
        "make": lambda d: pydbf_write(d, "FSET", "TEXT C(11); ACTIVE L; REQUIRED N(2,0)",
                                      fset_rows(), codepage="cp850"),
        "screen": {"table": "FSET", "shows": "Home Phone:", "keys": [("C-y",), "Gender:"],
                   "box": ["This table is marked for code page 850",
                           "and is saved as code page 437, the door's."]},
        "check": (0, "CTL/_FSET.DBF: marked for code page 850; its text is read and saved as "
                     "code page 437, the door's"),
        "show": (0, ["b.text=Birth Date:"]),
        "get": ("f.required", 0, "6\n"),
        # The yen sign is 0x9D in code page 437, which code page 850 reads as a slashed O.
        "sets": [(["b.text=\u00a5 Born:"], 0, "")],
        "reads_back": lambda d: pydbf_read(d, "FSET")[1][0] == "\u00d8 Born:",
    },
    {
        "name": "ogr2ogr, PRIV Integer(4) and GDAL's code page 1252",
        "tool": "ogr2ogr",
        "make": lambda d: ogr_write(d, "GSET", ["ULOGPATH", "PRIV", "AFIELD", "AFLAG"],
                                    ["String(45)", "Integer(4)", "Integer(1)", "Integer(1)"],
                                    [("D:\\LOG\\", 137, 2, 5)]),
        "screen": {"table": "GSET", "shows": "Upgrade Priv Level: 137",
                   "keys": [("Enter",), ("C-y",), "200", ("Enter",)],
                   "box": ["This table is marked for code page 1252"]},
        "check": (0, "CTL/_GSET.DBF: marked for code page 1252"),
        "show": (0, ["ulogpath=D:\\LOG\\", "priv=200", "afield=2", "aflag=5"]),
        "get": ("priv", 0, "200\n"),
        "sets": [(["priv=300"], 65, "priv: 300 is outside 0-255"), (["aflag=8"], 0, "")],
        "reads_back": lambda d: ogr_read(d, "GSET") == [
            {"ULOGPATH": "D:\\LOG\\", "PRIV": "200", "AFIELD": "2", "AFLAG": "8"}],
    },
    {
        "name": "ogr2ogr, ACTIVE as GDAL writes a boolean (N(1,0)): a table of another shape",
        "tool": "ogr2ogr",
        "make": lambda d: ogr_write(d, "FSET", ["TEXT", "ACTIVE", "REQUIRED"],
                                    ["String(11)", "Integer(Boolean)", "Integer(1)"],
                                    [(label, int(a), q) for label, a, q in fset_rows()]),
        "screen": {"table": "FSET", "halts": ["Error # 216 (Invalid size)", FSET_ACTIVE_MISFIT]},
        "check": (216, FSET_ACTIVE_MISFIT),
        "show": (216, ["a.text=       Sex:", "f.required=6", "c.required=Y"]),
        "get": ("b.text", 216, "Birth Date:\n"),
        "sets": [(["a.text=Gender:"], 216, FSET_ACTIVE_MISFIT)],
        "reads_back": lambda d: [(r["TEXT"], r["ACTIVE"], r["REQUIRED"]) for r in
                                 ogr_read(d, "FSET")] == [
            (label.strip(), str(int(a)), str(q)) for label, a, q in fset_rows()],
    },
    {
        "name": "LibreOffice, REQUIRED N(1,0)",
        "tool": "soffice",
        "make": lambda d: libreoffice_write(d, "FSET", "fset_required_n1.dbf"),
        "screen": {"table": "FSET", "shows": "Home Phone:",
                   "keys": [("Down",)] * 17 + [("C-y",), "30"], "refused": "Range = 0 to 9"},
        "check": (0, ""),
        "show": (0, ["h.required=6"]),
        "get": ("h.required", 0, "6\n"),
        "sets": [(["i.required=24"], 65, "i.required: 24 is outside 0-9"),
                 (["i.required=4"], 0, "")],
        "reads_back": lambda d: libreoffice_read(d, "FSET")[8] == ["   Country:", "TRUE", "4"],
    },
    {
        "name": "LibreOffice, PRIV N(5,0) holding 300",
        "tool": "soffice",
        "make": lambda d: libreoffice_write(d, "GSET", "gset_priv_n5.dbf"),
        "screen": {"table": "GSET", "shows": "Upgrade Priv Level: 300",
                   "refused": "Range = 0 to 255"},
        "check": (65, "priv: 300 is outside 0-255"),
        "show": (0, ["priv=300"]),
        "get": ("priv", 0, "300\n"),
        "sets": [(["aflag=1"], 65, "priv: 300 is outside 0-255"), (["priv=255"], 0, "")],
        "reads_back": lambda d: libreoffice_read(d, "GSET") == [["D:\\LOG\\", "255", "2", "5"]],
    },
]

# Which tool each row needs, and whether this machine has it.
TOOLS = {
    "python-dbf": (dbf is not None, "python3-dbf is not installed"),
    "ogr2ogr": (has("ogr2ogr") and has("ogrinfo"), "gdal-bin (ogr2ogr) is not installed"),
    # LibreOffice's tables are kept as files: only reading them back needs it.
    "soffice": (True, ""),
}
READS_BACK = {"soffice": (has("soffice"), "LibreOffice (soffice) is not installed")}


def check_row(row):
    name = row["name"]
    door = tempfile.mkdtemp(prefix="veldconf-tools-")
    try:
        code, _, err = run(door, "set", "--init", "aflag=0")  # the door, as a first run makes it
        if code != 0:
            return fail(name, "the door could not be made: " + err)
        row["make"](door)
        made = {t: read_bytes(table_path(door, t)) for t in ("GSET", "FSET")}
        if "screen" in row and not has("tmux"):
            print("%s: the screen not tried: tmux is not installed" % name)
        elif "screen" in row:
            screen_outcome(name, door, row["screen"])
        code, _, err = run(door, "check")
        if (code, True) != (row["check"][0], row["check"][1] in err):
            fail(name, "check: %d %r" % (code, err))
        code, out, err = run(door, "show")
        lines = out.splitlines()
        if code != row["show"][0] or any(l not in lines for l in row["show"][1]):
            fail(name, "show: %d %r %r" % (code, out, err))
        key, want_code, want_out = row["get"]
        code, out, err = run(door, "get", key)
        if (code, out) != (want_code, want_out):
            fail(name, "get %s: %d %r %r" % (key, code, out, err))
        for args, want_code, want_err in row["sets"]:
            before = {t: read_bytes(table_path(door, t)) for t in ("GSET", "FSET")}
            code, _, err = run(door, "set", *args)
            if code != want_code or want_err not in err:
                fail(name, "set %s: %d %r" % (" ".join(args), code, err))
            after = {t: read_bytes(table_path(door, t)) for t in ("GSET", "FSET")}
            if want_code != 0 and after != before:
                fail(name, "set %s: refused, but wrote a table" % " ".join(args))
            for t in ("GSET", "FSET"):
                if b"*" in after[t][after[t][8] | after[t][9] << 8:]:
                    fail(name, "set %s: asterisks were written in _%s.DBF" % (" ".join(args), t))
        for t in ("GSET", "FSET"):
            now = read_bytes(table_path(door, t))
            if now[32:now[8] | now[9] << 8] != made[t][32:made[t][8] | made[t][9] << 8]:
                fail(name, "the columns of _%s.DBF changed" % t)
            if now[29] != made[t][29]:
                fail(name, "the language byte of _%s.DBF changed" % t)
        able, why = READS_BACK.get(row["tool"], (True, ""))
        if not able:
            print("%s: not read back: %s" % (name, why))
        elif not row["reads_back"](door):
            fail(name, "the tool does not read back what was saved")
    finally:
        shutil.rmtree(door, ignore_errors=True)


def main():
    ran = 0
    for row in ROWS:
        able, why = TOOLS[row["tool"]]
        if not able:
            print("skipped: %s: %s" % (row["name"], why))
            continue
        ran += 1
        check_row(row)
    if ran == 0:
        print("skipped: none of python-dbf, ogr2ogr is installed")
        return SKIPPED
    if failures:
        return 1
    print("ok: %d rows" % ran)
    return 0


sys.exit(main())
