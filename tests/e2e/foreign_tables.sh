#!/usr/bin/env bash
# The door's settings tables as another dBase writer makes them (python-dbf, Debian's
# python3-dbf), with whole-number columns of other widths than the program's (PRIV N(4,0),
# REQUIRED N(3,0)) and headers padded between their end mark and the first record, as
# valid dBase III allows: show reads them, set saves into them, check takes them, and
# python-dbf reads back the new values in the columns it wrote, the header as it was.
# No terminal is involved.
set -euo pipefail
program=$(realpath "$1")
python=/usr/bin/python3
[ -x "$python" ] || python=python3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
cd "$work"
mkdir CTL

"$python" -W ignore - <<'PY' || fail "python-dbf could not write the tables"
import dbf

def padded(path, extra):
    # The header length grows by `extra`, the bytes after the end mark: the records move on.
    b = bytearray(open(path, "rb").read())
    length = b[8] | b[9] << 8
    b[length:length] = bytes(extra)
    length += extra
    b[8], b[9] = length & 0xFF, length >> 8
    open(path, "wb").write(b)

t = dbf.Table("CTL/_GSET.DBF", "ULOGPATH C(45); PRIV N(4,0); AFIELD N(1,0); AFLAG N(1,0)",
              dbf_type="db3")
t.open(dbf.READ_WRITE)
t.append(("D:\\LOG\\", 137, 2, 5))
t.close()
padded("CTL/_GSET.DBF", 263)

labels = ["Sex:", "Birth Date:", "Home Phone:", "Work Phone:", "Fax Phone:", "Name:",
          "Address:", "CTY,ST ZIP:", "Country:", "Your BBS:", "Number:"]
t = dbf.Table("CTL/_FSET.DBF", "TEXT C(11); ACTIVE L; REQUIRED N(3,0)", dbf_type="db3")
t.open(dbf.READ_WRITE)
for row, label in enumerate(labels, 1):
    t.append((label.rjust(11), True, 6 if 6 <= row <= 8 else 0))
t.close()
padded("CTL/_FSET.DBF", 32)
PY
cp CTL/_GSET.DBF gset.before
cp CTL/_FSET.DBF fset.before

"$program" show </dev/null >show.txt 2>show.err || fail "show: exit code $?: $(cat show.err)"
for line in 'ulogpath=D:\LOG\' priv=137 afield=2 aflag=5 'b.text=Birth Date:' f.required=6; do
  grep -qxF -- "$line" show.txt || fail "show has no '$line': $(cat show.txt)"
done
"$program" set priv=200 aflag=8 j.required=25 'k.text=Phone:' </dev/null >set.out 2>&1 ||
  fail "set: exit code $?: $(cat set.out)"
"$program" check </dev/null >check.out 2>&1 || fail "check: exit code $?: $(cat check.out)"

"$python" -W ignore - <<'PY' || fail "python-dbf does not read back what set saved"
import dbf

def header(path):
    b = open(path, "rb").read()
    return b[8] | b[9] << 8, b[32:(b[8] | b[9] << 8)]

for name in ("GSET", "FSET"):
    new, old = header("CTL/_%s.DBF" % name), header("%s.before" % name.lower())
    assert new == old, "the header of _%s.DBF changed" % name

t = dbf.Table("CTL/_GSET.DBF")
t.open(dbf.READ_ONLY)
assert t.field_info("priv")[1] == 4, t.field_info("priv")
r = t[0]
assert (r.ulogpath.rstrip(), r.priv, r.afield, r.aflag) == ("D:\\LOG\\", 200, 2, 8), tuple(r)
t.close()

t = dbf.Table("CTL/_FSET.DBF")
t.open(dbf.READ_ONLY)
assert t.field_info("required")[1] == 3, t.field_info("required")
rows = [(r.text.strip(), r.active, r.required) for r in t]
assert len(rows) == 11, rows
assert rows[9] == ("Your BBS:", True, 25), rows[9]
assert rows[10] == ("Phone:", True, 0), rows[10]
assert rows[5] == ("Name:", True, 6), rows[5]
t.close()
PY
echo ok
