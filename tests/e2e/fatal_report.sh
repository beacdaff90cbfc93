#!/usr/bin/env bash
# A fatal error in a real terminal (a tmux pane of 80x25): a door directory whose CTL is a
# plain file stops the program with error 3; the report stays readable above the shell
# prompt after the program has ended, and the terminal's modes are the same afterwards.
set -euo pipefail
here=$(dirname "$(realpath "$0")")
source "$here/lib/session.bash"

echo "not a directory" > "$work/CTL"
tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 -c "$work" \
  "export LANG=C.UTF-8 LC_ALL=C.UTF-8 TERM=tmux-256color; stty -g > before; \
   '$program'; echo \$? > code; stty -g > after; sleep 30"
wait_file "$work/after" 10
wait_screen "Program halted." 3
screen > "$work/screen"

[ "$(cat "$work/code")" = 3 ] || fail "exit code $(cat "$work/code"), expected 3"
cmp -s "$work/before" "$work/after" || fail "terminal modes changed"
grep -qx "Program halted." "$work/screen" || fail "no report on the normal screen"
grep -qF "Error #   3 (Path not found)" "$work/screen" || fail "no error line"
grep -qF "[OpenDbf]" "$work/screen" || grep -qF "[CreateDbf]" "$work/screen" || fail "no failing operation"
[ "$(cat "$work/CTL")" = "not a directory" ] || fail "the plain file CTL was changed"
echo "ok"
