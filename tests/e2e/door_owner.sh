#!/usr/bin/env bash
# The screens started by root in a door that the user nobody owns, as a BBS's door belongs
# to the BBS's own user: the running program is nobody (real, effective and saved ids, no
# group of root's) from before it touched the door, a link that nobody put in the door
# leads to nothing of root's, and everything the first run made belongs to nobody.
set -euo pipefail
source "$(dirname "$(realpath "$0")")/lib/session.bash"
if [ "$(id -u)" != 0 ] || ! id nobody >/dev/null 2>&1; then
  echo "SKIP: root and the user nobody are needed"
  exit 77
fi
nobody_uid=$(id -u nobody)
nobody_gid=$(id -g nobody)

mkdir -m 700 "$work/VICTIM"
printf 'PUBLIC OF ROOT\n' > "$work/VICTIM/pub.txt"
door="$work/DOOR"
mkdir "$door"
ln -s "$work/VICTIM/pub.txt" "$door/_VELDCON.TXT"
chown -hR nobody: "$door"
victim_before=$(stat -c '%U %a %s %Y' "$work/VICTIM" "$work/VICTIM/pub.txt")

tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 -c "$door" \
  "export LANG=C.UTF-8 LC_ALL=C.UTF-8 TERM=tmux-256color; \
   sh -c 'echo \$\$ > \"$work/pid\"; exec \"$program\"' 2> '$work/err'; \
   echo \$? > '$work/code'; sleep 30"
wait_screen "1. Field Settings" 15

pid=$(cat "$work/pid")
ids() { awk -v field="$1" '$1 == field { print $2, $3, $4, $5 }' "/proc/$pid/status"; }
[ "$(ids Uid:)" = "$nobody_uid $nobody_uid $nobody_uid $nobody_uid" ] ||
  fail "the program's user ids are $(ids Uid:), not nobody's"
[ "$(ids Gid:)" = "$nobody_gid $nobody_gid $nobody_gid $nobody_gid" ] ||
  fail "the program's group ids are $(ids Gid:), not nobody's"
groups=$(awk '$1 == "Groups:" { $1 = ""; print }' "/proc/$pid/status")
for g in $groups; do
  [ "$g" != 0 ] || fail "the program kept root's group"
done

keys Escape
wait_screen "Are you sure you want to exit?" 5
keys y
wait_file "$work/code" 10
[ "$(cat "$work/code")" = 0 ] || fail "exit code $(cat "$work/code"): $(cat "$work/err")"

[ "$(stat -c '%U %a %s %Y' "$work/VICTIM" "$work/VICTIM/pub.txt")" = "$victim_before" ] ||
  fail "root's files were changed"
[ "$(ls -A "$work/VICTIM")" = pub.txt ] || fail "a file was made among root's: $(ls -A "$work/VICTIM")"
[ -L "$door/_VELDCON.TXT" ] || fail "the link was moved"
! grep -rqs "PUBLIC OF ROOT" "$door/HELP" "$door/CTL" || fail "root's file was copied into the door"
others=$(find "$door" ! -user nobody)
[ -z "$others" ] || fail "files of another user in the door: $others"
[ -f "$door/CTL/_GSET.DBF" ] || fail "the first run made no tables"
