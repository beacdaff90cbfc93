#!/usr/bin/env bash
# GNU screen with --mouse: while mouse reporting is on, screen holds a lone Esc back until
# the next key and then sends both, so a user presses Esc twice for one. Twice in the menu
# asks to exit and the box stays (the second Esc is not its NO); twice in the box is its NO;
# twice more and Y end the program with 0. Without --mouse under screen, one Esc is enough.
set -euo pipefail
here=$(dirname "$(realpath "$0")")
source "$here/lib/session.bash"
command -v screen >/dev/null || { echo "skipped: GNU screen is not installed"; exit 77; }
esc_twice() {
  tmux -L "$socket" send-keys Escape
  sleep 0.3
  tmux -L "$socket" send-keys Escape
}

# screen's own settings (a ~/.screenrc) are kept out; its windows get TERM=screen.
printf 'startup_message off\n' > "$work/screenrc"
tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 -c "$work" \
  "export LANG=C.UTF-8 LC_ALL=C.UTF-8 TERM=xterm-256color; unset TMUX; screen -c '$work/screenrc' sh -c \"'$program' --mouse; echo \\\$? > '$work/code'\"; sleep 30"
wait_screen "1. Field Settings" 10
esc_twice
wait_screen "Are you sure you want to exit?" 3
sleep 1.5
screen | grep -qF "Are you sure you want to exit?" ||
  fail "Esc pressed twice under screen opened the exit box and closed it again"
esc_twice
wait_screen_gone "Are you sure you want to exit?" 3
sleep 1
esc_twice
wait_screen "Are you sure you want to exit?" 3
sleep 1
tmux -L "$socket" send-keys y
wait_file "$work/code" 5
[ "$(cat "$work/code" 2>/dev/null)" = 0 ] || fail "exit code $(cat "$work/code" 2>/dev/null)"
echo "ok"
