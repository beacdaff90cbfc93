#!/usr/bin/env bash
# The main menu in a real terminal (a tmux pane of 80x25): the menu on the backdrop, Alt keys
# sent with an Esc prefix are not Esc, Esc asks to exit, NO leads back to the menu with Quit
# highlighted, 3 asks again, Enter on YES ends the program with 0, and the terminal's modes
# are the same afterwards.
set -euo pipefail
source "$(dirname "$(realpath "$0")")/lib/session.bash"

capture() {
  tmux -L "$socket" capture-pane -p > "$work/screen"
  tmux -L "$socket" capture-pane -p -e > "$work/screen_e"
}

# Waits up to $2 seconds until the pane shows the text $1 (or, with "!", no longer does).
wait_screen() {
  local want=$1 gone=false
  [ "${want:0:1}" = "!" ] && gone=true && want=${want:1}
  for _ in $(seq 1 $(($2 * 10))); do
    capture
    if grep -qF -- "$want" "$work/screen"; then
      $gone || return 0
    else
      $gone && return 0
    fi
    [ -s "$work/code" ] && return 1
    sleep 0.1
  done
  return 1
}

# The colour changes along the menu line that holds $1, as tmux gives them.
line_colours() {
  grep -F -- "$1" "$work/screen_e" | grep -o $'\e\[[0-9;:]*m' | tr -d '\n' || true
}

tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 -c "$work" \
  "export LANG=C.UTF-8 LC_ALL=C.UTF-8; stty -g > before; \
   '$program' 2> err; echo \$? > code; stty -g > after; sleep 30"

wait_screen "VELDMARK Setup" 10 || fail "no main menu (stderr: $(cat "$work/err" 2>/dev/null))"
grep -qF "1. Field Settings" "$work/screen" || fail "no item 1"
grep -qF "2. Global Settings" "$work/screen" || fail "no item 2"
grep -qF "3. Quit" "$work/screen" || fail "no item 3"
[ "$(sed -n 1p "$work/screen")" = "$(shade_row 80)" ] ||
  fail "row 1 is not the backdrop"

# Esc before a key's sequence in one write is that key with Alt (as xterm with
# metaSendsEscape and rxvt send it), which the menu does not answer: no exit box.
before_alt=$(cat "$work/screen")
for alt_key in $'\e\eOP' $'\e\e[11~' $'\e\e[B' $'\e\e[6~'; do
  tmux -L "$socket" send-keys -l "$alt_key"
  sleep 0.3
  capture
  grep -qF "Are you sure you want to exit?" "$work/screen" && fail "an Esc-prefixed Alt key was read as Esc"
  [ "$(cat "$work/screen")" = "$before_alt" ] || fail "an Esc-prefixed Alt key changed the menu"
done

tmux -L "$socket" send-keys Escape
wait_screen "Are you sure you want to exit?" 5 || fail "Esc did not ask to exit"
grep -qF "IMPORTANT!" "$work/screen" || fail "the exit box has no title"

tmux -L "$socket" send-keys Right Enter
wait_screen "!Are you sure you want to exit?" 5 || fail "NO did not close the exit box"
grep -qF "3. Quit" "$work/screen" || fail "the menu is not back"
[ "$(line_colours "1. Field Settings")" = "$(line_colours "2. Global Settings")" ] ||
  fail "item 1 or 2 is highlighted after NO"
[ "$(line_colours "3. Quit")" != "$(line_colours "2. Global Settings")" ] ||
  fail "Quit is not highlighted after NO"

tmux -L "$socket" send-keys 3
wait_screen "Are you sure you want to exit?" 5 || fail "3 did not ask to exit"
tmux -L "$socket" send-keys Enter
wait_file "$work/after" 5

[ "$(cat "$work/code")" = 0 ] || fail "exit code $(cat "$work/code"), expected 0"
cmp -s "$work/before" "$work/after" ||
  fail "terminal modes changed: $(cat "$work/before") -> $(cat "$work/after")"
echo "ok"
