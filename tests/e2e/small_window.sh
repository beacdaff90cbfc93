#!/usr/bin/env bash
# Windows of 24 rows, the first size of most terminal programs, in a real terminal (tmux).
# At 80x24 the pane shows rows 2-25 of the program's 25: the menu one row higher than at
# 80x25, the title line on the last row, and a click on the pane's row 9 lands on program
# row 10, "3. Quit". The range message on program row 1 comes into view while it waits.
# A program started at 132x50 keeps working when its window shrinks to
# 80x25 and to 80x24, shows the one-line notice at 80x23 (reading no key meanwhile), worded
# to fit on more rows in narrower windows, and comes back at 80x24.
set -euo pipefail
source "$(dirname "$(realpath "$0")")/lib/session.bash"

# The session under test: what its pane shows, and a press and a release of the left button
# at column $1, row $2 of that pane.
target=small
screen() { tmux -L "$socket" capture-pane -p -t "$target"; }
click() {
  tmux -L "$socket" send-keys -t "$target" -l $'\e'"[<0;$1;$2M"
  sleep 0.1
  tmux -L "$socket" send-keys -t "$target" -l $'\e'"[<0;$1;$2m"
  sleep 0.2
}
shade=$(shade_row 80)
# The pane's row $1 starts with the text $2.
row_is() {
  screen > "$work/screen"
  case "$(sed -n "$1p" "$work/screen")" in
    "$2"*) ;;
    *) fail "pane row $1 does not start with '$2'" ;;
  esac
}
resize() {
  tmux -L "$socket" resize-window -t "$target" -x "$1" -y "$2"
  sleep 0.3
}

tmux -L "$socket" -f /dev/null new-session -d -s small -x 80 -y 24 -c "$work" \
  "export LANG=C.UTF-8 LC_ALL=C.UTF-8 TERM=xterm-256color; stty -g > before; \
   '$program' 2> err; echo \$? > code; stty -g > after; sleep 30"
wait_screen "1. Field Settings" 10
row_is 1 "$shade"
row_is 6 "$(shade_row 16)╔═"
row_is 7 "$(shade_row 16)║ 1. Field Settings"
row_is 9 "$(shade_row 16)║ 3. Quit"
row_is 24 "VELDCONF VER:"
# The range message of a value that YES refuses is written on program row 1, which a
# 24-row window leaves out: while it waits for its key the view moves up to show it.
keys() { tmux -L "$socket" send-keys -t "$target" "$@"; sleep 0.3; }
keys 2
wait_screen "Upgrade Priv Level:" 3
keys Down
keys 3 0 0
keys Escape
wait_screen "Save new information?" 3
keys y
wait_screen "Range = 0 to 255   Press any key..." 3
row_is 1 "                  Range = 0 to 255   Press any key..."
keys Space
row_is 1 "$shade"
row_is 24 "VELDCONF VER:"
keys Escape
wait_screen "Save new information?" 3
keys n
wait_screen "1. Field Settings" 3
row_is 24 "VELDCONF VER:"
click 22 9
wait_screen "Are you sure you want to exit?" 3
screen | grep -qF "Path to USERLOG.BBS:" && fail "the click opened Global Settings, one row too high"
# YES of the exit box: column 35 of program row 21.
click 35 20
wait_file "$work/after" 10
[ "$(cat "$work/code")" = 0 ] || fail "exit code $(cat "$work/code"), stderr $(cat "$work/err")"
cmp -s "$work/before" "$work/after" || fail "terminal modes changed"

tmux -L "$socket" new-session -d -s big -x 132 -y 50 -c "$work" \
  "export LANG=C.UTF-8 LC_ALL=C.UTF-8 TERM=xterm-256color; '$program' 2> big_err; \
   echo \$? > big_code; sleep 30"
target=big
wait_screen "1. Field Settings" 10
resize 80 25
wait_screen "1. Field Settings" 3
screen | grep -qF "please make the window" && fail "80x25 asks for a bigger window"
row_is 25 "VELDCONF VER:"
resize 80 24
wait_screen "1. Field Settings" 3
row_is 24 "VELDCONF VER:"
row_is 7 "$(shade_row 16)║ 1. Field Settings"
resize 80 23
wait_screen "veldconf: please make the window at least 80x24 (it is 80x23)" 3
# A key typed while only the notice shows is not read: 3 would open the exit box unseen.
tmux -L "$socket" send-keys -t "$target" 3
sleep 0.3
# Narrower windows get the notice worded to fit, on as many rows as it takes, the cursor on
# its first character.
notice_is() {
  local want
  want=$(printf '%s\n' "${@:2}")
  for _ in $(seq 1 60); do
    [ "$(screen | sed -n "1,$1p")" = "$want" ] &&
      [ "$(tmux -L "$socket" display-message -p -t "$target" '#{cursor_x},#{cursor_y}')" = 0,0 ] &&
      return 0
    sleep 0.05
  done
  screen > "$work/screen"
  fail "the notice is not: $*"
}
resize 60 20
notice_is 3 "veldconf: please make the window at least 80x24" "(it is 60x20)" ""
resize 40 10
notice_is 3 "veldconf: please make the window at" "least 80x24 (it is 40x10)" ""
resize 20 3
notice_is 3 "veldconf:" "need 80x24," "have 20x3"
resize 80 24
wait_screen "1. Field Settings" 3
screen | grep -qF "Are you sure you want to exit?" && fail "a key typed under the notice was read"
click 22 9
wait_screen "Are you sure you want to exit?" 3
tmux -L "$socket" send-keys -t "$target" y
wait_file "$work/big_code" 10
[ "$(cat "$work/big_code")" = 0 ] || fail "after the resizes: exit code $(cat "$work/big_code")"
echo "ok"
