#!/usr/bin/env bash
# Help in a real terminal (a tmux pane of 80x25), inside Global Settings: F1 shows the
# shipped text of the field under the cursor, Alt-F1 edits it and saves it, F1 then shows
# the new text, Esc before F1's sequence is Alt-F1 too (and Esc leaves an untouched text
# without asking), Shift-F1 lists the subjects; each time Esc gives the screen back as it was.
set -euo pipefail
here=$(dirname "$(realpath "$0")")
source "$here/lib/session.bash"

cp "$here/../../data/_VELDCON.HLP" "$work/"
tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 -c "$work" \
  "export LANG=C.UTF-8 LC_ALL=C.UTF-8 TERM=tmux-256color; '$program'; echo \$? > code; sleep 30"
wait_screen "1. Field Settings" 10
keys 2
wait_screen "Path to USERLOG.BBS:" 3
form=$(screen)

keys F1
wait_screen "Help: GLOBAL SETTINGS" 3
screen | grep -qF "The directory that holds the TBBS user log USERLOG.BBS" || fail "F1: not the path's help"
keys Escape
wait_screen "Path to USERLOG.BBS" 3
[ "$(screen)" = "$form" ] || fail "F1: the screen did not come back as it was"

keys M-F1
wait_screen "Edit help: GLOBAL SETTINGS, field 1" 3
tmux -L "$socket" send-keys -l "NEW TEXT. "
wait_screen "NEW TEXT. " 3
keys Escape
wait_screen "Save the new help text?" 3
keys y
wait_screen_is "$form" 3 "Alt-F1: the screen did not come back as it was"
grep -qF "NEW TEXT. Path to USERLOG.BBS." "$work/HELP/_VELDCON.HLP" || fail "Alt-F1: not saved"
keys F1
wait_screen "NEW TEXT. Path to USERLOG.BBS." 3
keys Escape

# Terminals that send Alt as an Esc prefix (xterm with metaSendsEscape, rxvt): Esc and F1's
# sequence in one write is Alt-F1, not Esc and then F1.
for alt_f1 in $'\e\eOP' $'\e\e[11~'; do
  tmux -L "$socket" send-keys -l "$alt_f1"
  wait_screen "Edit help: GLOBAL SETTINGS, field 1" 3
  screen | grep -qF "Save new information?" && fail "Esc-prefixed Alt-F1 was read as Esc"
  # Nothing typed: Esc leaves without asking.
  keys Escape
  wait_screen_is "$form" 3 "Esc-prefixed Alt-F1: the screen did not come back as it was"
done

keys S-F1
wait_screen "Help subjects" 3
screen | grep -qF "FIELD SETTINGS" || fail "Shift-F1: no FIELD SETTINGS"
screen | grep -qF "GLOBAL SETTINGS" || fail "Shift-F1: no GLOBAL SETTINGS"
keys Escape
wait_screen_is "$form" 3 "Shift-F1: the screen did not come back as it was"

keys Escape
wait_screen "Save new information?" 3
keys n
keys 3
keys Enter
wait_file "$work/code" 5
[ "$(cat "$work/code" 2>/dev/null)" = 0 ] || fail "exit code $(cat "$work/code" 2>/dev/null)"
echo "ok"
