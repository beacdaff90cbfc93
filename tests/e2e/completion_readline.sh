#!/usr/bin/env bash
# The bash completion in an interactive bash, through readline itself, in a tmux pane: a key
# completed with its '=' and no blank after it, the choices of the key listed after the
# '=', and the completed lines run as typed.
set -euo pipefail
here=$(dirname "$(realpath "$0")")
source "$here/lib/session.bash"
mkdir -p "$work/bin" "$work/door"
ln -s "$program" "$work/bin/veldconf"
"$program" -C "$work/door" set --init priv=0 </dev/null || fail "set --init ended with $?"
tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 -c "$work/door" \
  "env -i HOME='$work' TERM=tmux-256color LANG=C.UTF-8 HISTFILE=/dev/null PATH='$work/bin:/usr/bin:/bin' \
   PS1='$ ' bash --norc --noprofile -i"
keys "source '$here/../../data/bash-completion/veldconf'" Enter
keys "veldconf s" Tab Tab
wait_screen "set   show" 3
keys "et afi" Tab
wait_screen '$ veldconf set afield=' 3
keys Tab Tab
wait_screen "0  1  2  3  4" 3
# A blank after the '=' would make the value empty and the 3 a second argument.
keys 3 Enter
keys "veldconf get afi" Tab
wait_screen '$ veldconf get afield' 3
keys Enter
for _ in $(seq 1 40); do
  screen | grep -qx '3' && break
  sleep 0.05
done
screen | grep -qx '3' || fail "the completed set and get did not store and print 3"
echo ok
