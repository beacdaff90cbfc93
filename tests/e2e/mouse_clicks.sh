#!/usr/bin/env bash
# The mouse in a real terminal (a tmux pane of 80x25): clicks arrive as the terminal's SGR
# mouse reports. A click on "3. Quit" asks to exit, a right click in the box answers NO, a
# click on Global Settings opens it, a right click leaves the form (Esc), and a click on YES
# of the exit box ends the program with 0.
set -euo pipefail
here=$(dirname "$(realpath "$0")")
source "$here/lib/session.bash"
# A press and a release of button $1 (0 left, 2 right) at column $2, row $3.
click() {
  tmux -L "$socket" send-keys -l $'\e'"[<$1;$2;$3M"
  sleep 0.1
  tmux -L "$socket" send-keys -l $'\e'"[<$1;$2;$3m"
  sleep 0.2
}

tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 -c "$work" \
  "export LANG=C.UTF-8 LC_ALL=C.UTF-8 TERM=xterm-256color; '$program'; echo \$? > code; sleep 30"
wait_screen "1. Field Settings" 10
click 0 22 10
wait_screen "Are you sure you want to exit?" 3
click 2 40 19
wait_screen_gone "Are you sure you want to exit?" 3
click 0 22 9
wait_screen "Path to USERLOG.BBS:" 3
click 2 60 20
wait_screen "Save new information?" 3
tmux -L "$socket" send-keys n
wait_screen_gone "Path to USERLOG.BBS:" 3
wait_screen "1. Field Settings" 3
click 0 22 10
wait_screen "Are you sure you want to exit?" 3
click 0 35 21
wait_file "$work/code" 5
[ "$(cat "$work/code" 2>/dev/null)" = 0 ] || fail "exit code $(cat "$work/code" 2>/dev/null)"
echo "ok"
