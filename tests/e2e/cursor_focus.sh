#!/usr/bin/env bash
# Where the terminal's cursor stands, in a real terminal (a tmux pane of 80x25), over one walk
# through every screen: on the focus in each state, shown or hidden as that screen has it,
# for a braille display or a screen reader that follows the cursor. Each row of the table is
# the keys typed, a text the screen then shows, and the cursor's column and row (from 0, as
# tmux counts) with 1 for a cursor shown and 0 for one hidden.
set -euo pipefail
source "$(dirname "$(realpath "$0")")/lib/session.bash"

# Waits up to $2 seconds for the cursor to be at $1 ("x,y,shown"); fails with $3 otherwise.
wait_cursor() {
  local at=""
  for _ in $(seq 1 $(($2 * 20))); do
    at=$(tmux -L "$socket" display-message -p '#{cursor_x},#{cursor_y},#{cursor_flag}')
    [ "$at" = "$1" ] && return 0
    sleep 0.05
  done
  screen > "$work/screen"
  fail "$3: the cursor is at $at, not at $1"
}

tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 -c "$work" \
  "export LANG=C.UTF-8 LC_ALL=C.UTF-8 TERM=xterm-256color; '$program' 2> err; \
   echo \$? > code; sleep 30"
wait_screen "1. Field Settings" 10

# keys (tmux key names, or text after "text:")|what the screen shows then|cursor|the state
states=(
  "|1. Field Settings|18,7,0|menu: item 1"
  "Down|2. Global Settings|18,8,0|menu: item 2"
  "Down|3. Quit|18,9,0|menu: item 3"
  "Enter|Are you sure you want to exit?|34,20,0|exit box: YES"
  "Right|Are you sure you want to exit?|41,20,0|exit box: NO"
  "n|3. Quit|18,9,0|menu again, item 3"
  "Up Up|1. Field Settings|18,7,0|menu: item 1 again"
  "Enter|Sex:|14,5,1|Field Settings: the first field"
  "F1|Help: FIELD SETTINGS|7,4,0|help text: its top line"
  "Escape|Sex:|14,5,1|back in the field"
  "S-F1|Help subjects|9,4,0|help subjects: the first"
  "Down|Help subjects|9,5,0|help subjects: the second"
  "Escape|Sex:|14,5,1|back in the field"
  "M-F1|Esc Finish|7,4,1|help editor: its edit position"
  "text:x|xRow A, Sex|8,4,1|help editor: after a typed x"
  "Escape|Save the new help text?|29,13,0|help's save box: YES"
  "Right|Save the new help text?|36,13,0|help's save box: NO"
  "Right|Save the new help text?|42,13,0|help's save box: CANCEL"
  "Enter|Esc Finish|8,4,1|CANCEL: editing again"
  "Escape n|Sex:|14,5,1|NO: back in the field"
  "Escape|Save new information?|29,13,0|save box: YES"
  "n|1. Field Settings|18,7,0|menu: item 1"
  "2|Path to USERLOG.BBS:|28,8,1|Global Settings: the path"
  "Down|Upgrade Priv Level:|28,9,1|Global Settings: the privilege level"
  "text:300|Upgrade Priv Level: 300|28,9,1|a value out of range, unchecked till the save"
  "Escape|Save new information?|29,13,0|save box: YES"
  "y|Range = 0 to 255   Press any key...|18,0,1|the range message: its first character"
  "Space|Upgrade Priv Level:|28,9,1|back on the refused field"
  "text:0|Upgrade Priv Level: 0 |29,9,1|the privilege level put right: after its 0"
  "Up C-y|Path to USERLOG.BBS:    |28,8,1|the path cleared"
  "text:qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqq|USERLOG.BBS: QQQQQQQQQQ|28,8,1|a full path without its backslash"
  "Escape|Save new information?|29,13,0|save box: YES"
  "y|must end with a backslash   Press any key...|12,0,1|the path message: its first character"
  "Space|Path to USERLOG.BBS:|28,8,1|back on the refused field"
  "Escape n|2. Global Settings|18,8,0|menu: item 2"
  "3|Are you sure you want to exit?|34,20,0|exit box: YES"
)
for state in "${states[@]}"; do
  IFS='|' read -r typed shows cursor name <<< "$state"
  if [[ $typed == text:* ]]; then
    tmux -L "$socket" send-keys -l "${typed#text:}"
    sleep 0.2
  elif [ -n "$typed" ]; then
    for key in $typed; do keys "$key"; done
  fi
  wait_screen "$shows" 5
  wait_cursor "$cursor" 5 "$name"
done

keys y
wait_file "$work/code" 10
[ "$(cat "$work/code")" = 0 ] || fail "exit code $(cat "$work/code"), stderr $(cat "$work/err")"
echo "ok"
