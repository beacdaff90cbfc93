#!/usr/bin/env bash
# A sysop's first session in a real terminal (a tmux pane of 80x25) in an empty door
# directory: the five initialisation messages, the menu, Global Settings edited and saved,
# an edit discarded with Esc/NO, an edit kept through Esc/CANCEL, Field Settings edited and
# saved, Quit; then the three tables byte for byte and the terminal's modes unchanged.
set -euo pipefail
here=$(dirname "$(realpath "$0")")
source "$here/lib/session.bash"
text() { tmux -L "$socket" send-keys -l "$1"; sleep 0.15; }

cp "$here/../../data/_VELDCON.HLP" "$work/"
tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 -c "$work" \
  "export LANG=C.UTF-8 LC_ALL=C.UTF-8 TERM=tmux-256color; stty -g > before; \
   '$program'; echo \$? > code; stty -g > after; sleep 30"

# The initialisation messages, each shown for 600 ms.
seen=""
for _ in $(seq 1 200); do
  s=$(screen)
  for m in "Creating HELP directory..." "Creating CTL directory..." "Creating _VER.DBF..." \
    "Creating _GSET.DBF..." "Creating _FSET.DBF..."; do
    if grep -qF "$m" <<<"$s" && ! grep -qF "$m" <<<"$seen"; then seen="$seen$m;"; fi
  done
  grep -qF "1. Field Settings" <<<"$s" && break
  sleep 0.05
done
[ "$seen" = "Creating HELP directory...;Creating CTL directory...;Creating _VER.DBF...;Creating _GSET.DBF...;Creating _FSET.DBF...;" ] ||
  fail "initialisation messages seen: $seen"
wait_screen "VELDCONF VER:  1.00 -- by ARBOLT" 5
[ -f "$work/HELP/_VELDCON.HLP" ] && [ ! -f "$work/_VELDCON.HLP" ] || fail "help file not moved"

# Global Settings: a new path and privilege level, saved.
keys 2
wait_screen "Path to USERLOG.BBS: C:\\TBBS\\" 3
keys C-y
text 'e:\door'
keys Enter
text 77
keys Escape
wait_screen "Save new information?" 3
keys y
wait_screen "1. Field Settings" 3

# An edit discarded with NO.
keys 2
wait_screen "Path to USERLOG.BBS: E:\\DOOR\\" 3
keys Enter
text 12
keys Escape
wait_screen "Save new information?" 3
keys n
wait_screen "1. Field Settings" 3

# An edit resumed with CANCEL on the same field, then saved.
keys 2
wait_screen "Upgrade Priv Level:  77" 3
keys Enter
text 9
keys Escape
keys c
wait_screen "Boost user to this level after registration [0-255]." 3
wait_screen "Upgrade Priv Level:   9" 3
keys Escape
keys y
wait_screen "1. Field Settings" 3

# Field Settings: Home Phone switched off, saved.
keys 1
wait_screen "Home Phone:" 3
for _ in $(seq 1 7); do keys Enter; done
text N
keys Escape
keys y
wait_screen "1. Field Settings" 3

keys 3
wait_screen "Are you sure you want to exit?" 3
keys Enter
wait_file "$work/after" 5
[ "$(cat "$work/code" 2>/dev/null)" = 0 ] || fail "exit code $(cat "$work/code" 2>/dev/null)"
cmp -s "$work/before" "$work/after" || fail "terminal modes changed"

python3 - "$work" <<'PY' || fail "table bytes"
import sys, datetime, os
work = sys.argv[1]
d = datetime.date.today()
def header(count, hlen, rlen, fields):
    h = bytes([3, d.year - 1900, d.month, d.day]) + count.to_bytes(4, "little")
    h += hlen.to_bytes(2, "little") + rlen.to_bytes(2, "little") + bytes(20)
    for name, kind, width, dec in fields:
        h += name.encode().ljust(11, b"\0") + kind.encode() + bytes(4) + bytes([width, dec]) + bytes(14)
    return h + b"\r"
def check(name, expected):
    got = open(os.path.join(work, "CTL", name), "rb").read()
    if got != expected:
        print(name, "differs:\n", got, "\n", expected)
        sys.exit(1)
check("_VER.DBF", header(1, 65, 6, [("NUM", "N", 5, 2)]) + b"  1.00" + b"\x1a")
check("_GSET.DBF", header(1, 161, 51, [("ULOGPATH", "C", 45, 0), ("PRIV", "N", 3, 0),
                                       ("AFIELD", "N", 1, 0), ("AFLAG", "N", 1, 0)])
      + b" " + b"E:\\DOOR\\".ljust(45) + b"  9" + b"0" + b"0" + b"\x1a")
rows = [("       Sex:", 0), ("Birth Date:", 0), ("Home Phone:", 1), ("Work Phone:", 0),
        (" Fax Phone:", 0), ("      Name:", 6), ("   Address:", 6), ("CTY,ST ZIP:", 6),
        ("   Country:", 0), ("  Your BBS:", 0), ("    Number:", 0)]
body = b""
for i, (label, req) in enumerate(rows, 1):
    active, req = (b"F", 0) if i == 3 else (b"T", req)
    body += b" " + label.encode() + active + str(req).rjust(2).encode()
check("_FSET.DBF", header(11, 129, 15, [("TEXT", "C", 11, 0), ("ACTIVE", "L", 1, 0),
                                        ("REQUIRED", "N", 2, 0)]) + body + b"\x1a")
PY
echo "ok"
