#!/usr/bin/env bash
# A settings table written by another program, its path column one character wider, in a
# real terminal (a tmux pane of 80x25): opening Global Settings stops the program with error
# 216; after its end the report stays readable above the shell prompt, the engine's own
# lines of the record and buffer sizes, and on the rows under its dashes the remedy: the
# column at fault, how to keep the table, and that show reads what it still can of it.
set -euo pipefail
here=$(dirname "$(realpath "$0")")
source "$here/lib/session.bash"

mkdir "$work/CTL"
# CTL/_GSET.DBF as a first run writes it, but with a path column of 46 characters.
/usr/bin/python3 - "$work/CTL/_GSET.DBF" <<'EOF'
import struct, sys
columns = [(b"ULOGPATH", b"C", 46), (b"PRIV", b"N", 3), (b"AFIELD", b"N", 1), (b"AFLAG", b"N", 1)]
header = struct.pack("<B3BIHH20x", 3, 126, 12, 22, 1, 32 + 32 * len(columns) + 1, 52)
for name, kind, width in columns:
    header += name.ljust(11, b"\0") + kind + bytes(4) + bytes([width, 0]) + bytes(14)
record = b" " + b"C:\\TBBS\\".ljust(46) + b"  000"
open(sys.argv[1], "wb").write(header + b"\r" + record + b"\x1a")
EOF
cp "$work/CTL/_GSET.DBF" "$work/damaged"

tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 -c "$work" \
  "export LANG=C.UTF-8 LC_ALL=C.UTF-8 TERM=tmux-256color; '$program'; echo \$? > code; sleep 30"
wait_screen "1. Field Settings" 10
keys 2
wait_file "$work/code" 10
wait_screen "Program halted." 3
screen > "$work/screen"

[ "$(cat "$work/code")" = 216 ] || fail "exit code $(cat "$work/code"), expected 216"
dashes=$(printf '%80s' '' | tr ' ' -)
# The report from "Program halted." down to the remedy, line for line.
expected=$(printf '%s\n' "Program halted." "Error # 216 (Invalid size)" \
  "Database record/buffer size mismatch: CTL\\_GSET.DBF [USE]" "Record Size=60, Buffer Size=59" \
  "$dashes" "The field ULOGPATH of the table is C(46), the program keeps it as C(45)." \
  "Rename it to keep it (mv CTL/_GSET.DBF CTL/_GSET.BAD); a start makes a new one." \
  "veldconf show prints what can still be read of it, for veldconf set --from.")
report=$(grep -xA7 "Program halted." "$work/screen" | sed 's/ *$//') || fail "no report"
[ "$report" = "$expected" ] || fail "the report reads:
$report"
cmp -s "$work/CTL/_GSET.DBF" "$work/damaged" || fail "the damaged table was changed"
echo "ok"
