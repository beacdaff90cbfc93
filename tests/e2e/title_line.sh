#!/usr/bin/env bash
# The program in a real terminal (a tmux pane of 80x25): the backdrop and the title line
# are shown under the main menu, the program ends with 0 once the exit is confirmed, and
# the terminal's modes are the same afterwards.
# A window of 70x20, or no terminal at all, is refused with a message on stderr and exit
# code 69.
set -euo pipefail
source "$(dirname "$(realpath "$0")")/lib/session.bash"

# The pane keeps what the program drew after it ends (alternate screen off), and the
# commands around it record the modes and the exit code.
echo "set-option -g alternate-screen off" > "$work/tmux.conf"
tmux -L "$socket" -f "$work/tmux.conf" new-session -d -x 80 -y 25 -c "$work" \
  "export LANG=C.UTF-8 LC_ALL=C.UTF-8; stty -g > before; \
   '$program'; echo \$? > code; stty -g > after; sleep 30"
# The main menu waits on the repainted backdrop; a first run has made the version table.
wait_screen "VELDMARK Setup" 10
screen > "$work/screen"

# Row 25 is the title line; the 24 rows above it are the backdrop, but for the menu
# window on rows 7 to 11 (its shadow keeps the backdrop's characters).
title=$(sed -n 25p "$work/screen")
case "$title" in
  "VELDCONF VER:  1.00 -- by ARBOLT"*) ;;
  *) fail "title row is '$title'" ;;
esac
shade=$(shade_row 80)
for row in $(seq 1 6) $(seq 12 24); do
  [ "$(sed -n "${row}p" "$work/screen")" = "$shade" ] || fail "row $row is not the backdrop"
done

# Quit: Esc asks to exit, y answers YES.
tmux -L "$socket" send-keys Escape
wait_screen "Are you sure you want to exit?" 5
tmux -L "$socket" send-keys y
wait_file "$work/after" 10
[ "$(cat "$work/code")" = 0 ] || fail "exit code $(cat "$work/code"), expected 0"
cmp -s "$work/before" "$work/after" || fail "terminal modes changed: $(cat "$work/before") -> $(cat "$work/after")"

# Too small: the terminal is left alone and the reason goes to stderr.
tmux -L "$socket" new-session -d -s small -x 70 -y 20 -c "$work" \
  "export TERM=xterm-256color; stty -g > small_before; '$program' 2> small_err; \
   echo \$? > small_code; stty -g > small_after; sleep 30"
wait_file "$work/small_after" 10
[ "$(cat "$work/small_code")" = 69 ] || fail "too small: exit code $(cat "$work/small_code")"
grep -q 'needs a terminal of at least 80x24, this one is 70x20' "$work/small_err" ||
  fail "too small: stderr was '$(cat "$work/small_err")'"
cmp -s "$work/small_before" "$work/small_after" || fail "too small: terminal modes changed"

# Not a terminal at all: refused the same way.
code=0
"$program" < /dev/null > /dev/null 2> "$work/pipe_err" || code=$?
[ "$code" = 69 ] || fail "not a terminal: exit code $code, expected 69"
grep -q 'standard input and output must be a terminal' "$work/pipe_err" ||
  fail "not a terminal: stderr was '$(cat "$work/pipe_err")'"
echo "ok"
