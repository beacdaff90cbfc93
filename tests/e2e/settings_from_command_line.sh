#!/usr/bin/env bash
# Values set from the command line are what the screens then show, in a real terminal (a
# tmux pane of 80x25): `veldconf set` in an empty door directory makes the door, and the
# Global Settings and Field Settings screens show the values it stored. While the screens
# run, a set is refused (the door lock) and a get still reads. A value saved on a screen is
# what `veldconf get` then prints. The screens run on the door -C names, from elsewhere.
set -euo pipefail
here=$(dirname "$(realpath "$0")")
source "$here/lib/session.bash"
text() { tmux -L "$socket" send-keys -l "$1"; sleep 0.15; }
cd "$work"

out=$("$program" set --init priv=20 aflag=3 j.required=5 'ulogpath=d:\logs' 'a.text=Geschl.:' \
  c.active=N f.required=12 </dev/null 2>&1) || fail "set: exit code $?: $out"
[ -z "$out" ] || fail "set printed: $out"

# The screens started elsewhere, on the door that -C names.
tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 -c / \
  "export LANG=C.UTF-8 LC_ALL=C.UTF-8 TERM=tmux-256color; '$program' -C '$work'; echo \$? > '$work/code'; sleep 30"
wait_screen "1. Field Settings" 15

keys 2
wait_screen "Path to USERLOG.BBS: D:\\LOGS\\ " 3
for line in "Upgrade Priv Level:  20 " "Auth Field: 0 " "Auth Flag: 3 "; do
  wait_screen "$line" 1
done
keys Escape
wait_screen "Save new information?" 3
keys n
wait_screen "1. Field Settings" 3

keys 1
wait_screen "ONLINE Registration" 3
for line in \
  "A  Geschl.:    x                             Y         N" \
  "C  Home Phone: (###) ###-####                N         N" \
  "F        Name: xxxxxxxxxxxxxxxxxxxxxxxx      Y        12" \
  "J    Your BBS: xxxxxxxxxxxxxxxxxxxxxxxxx     Y         5"; do
  wait_screen "$line" 1
done
keys Escape
wait_screen "Save new information?" 3
keys n
wait_screen "1. Field Settings" 3

# While the screens hold the door, a set is refused with 33 and told which process; a
# command that only reads still reads.
set +e
"$program" set priv=1 </dev/null >out.txt 2>err.txt
got=$?
set -e
[ "$got" = 33 ] || fail "set beside the screens: exit code $got ($(cat err.txt))"
grep -qF "this door is being edited by process" err.txt || fail "set beside the screens: $(cat err.txt)"
got=$("$program" get priv </dev/null) || fail "get beside the screens: exit code $?"
[ "$got" = 20 ] || fail "get priv printed '$got' beside the screens"

# And the other way: a privilege level saved on the screen, then read by a command.
keys 2
wait_screen "Upgrade Priv Level:  20 " 3
keys Enter
text 77
keys Escape
wait_screen "Save new information?" 3
keys y
wait_screen "1. Field Settings" 3
keys Escape
wait_screen "Are you sure you want to exit?" 3
keys y
wait_file code 3
[ "$(cat code 2>/dev/null)" = 0 ] || fail "the screens ended with '$(cat code 2>/dev/null)'"
got=$("$program" get priv </dev/null) || fail "get: exit code $?"
[ "$got" = 77 ] || fail "get priv printed '$got' after the screen saved 77"
got=$("$program" get ulogpath </dev/null) || fail "get: exit code $?"
[ "$got" = 'D:\LOGS\' ] || fail "get ulogpath printed '$got'"
echo "ok"
