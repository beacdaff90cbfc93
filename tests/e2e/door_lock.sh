#!/usr/bin/env bash
# Copies of the program in one door directory, each in a tmux window of its own (80x25):
# a second copy is refused with exit code 33 and told which process edits the door, and
# touches nothing; a copy killed with SIGKILL leaves the door free; a copy holding the door
# removes the scratch files that a killed copy left, one that is refused removes nothing;
# a copy started with --wait waits for the holder to leave (--wait=1 gives up after a
# second, with 33); two first runs started together, many times over, make one set of
# tables between them; on a file system without locks the screens run and say so at their
# end.
set -euo pipefail
here=$(dirname "$(realpath "$0")")
source "$here/lib/session.bash"
help_file="$here/../../data/_VELDCON.HLP"
trials=8

tmux -L "$socket" -f /dev/null new-session -d -s door -x 80 -y 25 -n idle "sleep 600"

# Starts a copy named $1 in the directory $2 in a window of its own, with the options $3,
# once the file $work/go exists. It leaves its process id in $work/$1.pid, its stderr in $work/$1.err and
# its exit code in $work/$1.code.
start_copy() {
  rm -f "$work/$1".*
  tmux -L "$socket" kill-window -t "door:$1" 2>/dev/null || true
  tmux -L "$socket" new-window -d -t door -n "$1" -c "$2" \
    "export LANG=C.UTF-8 LC_ALL=C.UTF-8 TERM=tmux-256color; \
     while [ ! -e '$work/go' ]; do sleep 0.01; done; \
     sh -c 'echo \$\$ > \"$work/$1.pid\"; exec \"$program\" ${3:-}' 2> '$work/$1.err'; \
     echo \$? > '$work/$1.code'; sleep 600"
}
pane() { tmux -L "$socket" capture-pane -p -t "door:$1"; }
# Waits up to $3 seconds for copy $1's window to show the text $2.
wait_pane() {
  for _ in $(seq 1 $(($3 * 20))); do
    pane "$1" | grep -qF -- "$2" && return 0
    sleep 0.05
  done
  pane "$1" >"$work/screen"
  fail "copy $1 never showed '$2'"
}
# Waits up to $2 seconds for copy $1 to end; prints its exit code.
wait_code() {
  for _ in $(seq 1 $(($2 * 20))); do
    [ -s "$work/$1.code" ] && cat "$work/$1.code" && return 0
    sleep 0.05
  done
  fail "copy $1 did not end"
}
quit_copy() {
  tmux -L "$socket" send-keys -t "door:$1" Escape
  wait_pane "$1" "Are you sure you want to exit?" 3
  tmux -L "$socket" send-keys -t "door:$1" y
  [ "$(wait_code "$1" 5)" = 0 ] || fail "copy $1 did not end with 0 after Quit"
}
# Copy $1 was refused while copy $2 held the door, and said so.
expect_refused() {
  local code
  code=$(wait_code "$1" 5)
  [ "$code" = 33 ] || fail "copy $1 ended with $code, not 33: $(cat "$work/$1.err")"
  grep -qF "this door is being edited by process $(cat "$work/$2.pid")." "$work/$1.err" ||
    fail "copy $1 did not name copy $2 ($(cat "$work/$2.pid")): $(cat "$work/$1.err")"
}
listing() { (cd "$1" && find . | LC_ALL=C sort); }

touch "$work/go"

# One copy edits the door; a second one is refused and changes nothing.
door="$work/door"
mkdir "$door"
cp "$help_file" "$door/"
start_copy a "$door"
wait_pane a "1. Field Settings" 15
before=$(listing "$door")
start_copy b "$door"
expect_refused b a
[ "$(listing "$door")" = "$before" ] || fail "the refused copy changed the door"

# Killed, the holder leaves the door free for the next copy.
kill -KILL "$(cat "$work/a.pid")"
[ "$(wait_code a 5)" = 137 ] || fail "copy a was not killed"
start_copy c "$door"
wait_pane c "1. Field Settings" 5
quit_copy c

# Scratch files that a killed copy left go when the next copy holds the door; files of
# other names stay.
for f in CTL/.veldconf-AbC123 HELP/.veldconf-x9Y8z7 CTL/.veldconf-kept CTL/NOTES.TXT; do
  echo "half a file" >"$door/$f"
done
start_copy d "$door"
wait_pane d "1. Field Settings" 5
[ ! -e "$door/CTL/.veldconf-AbC123" ] && [ ! -e "$door/HELP/.veldconf-x9Y8z7" ] ||
  fail "the holder left the scratch files: $(listing "$door")"
[ -e "$door/CTL/.veldconf-kept" ] && [ -e "$door/CTL/NOTES.TXT" ] ||
  fail "the holder removed files of other names: $(listing "$door")"
# A scratch file of the holder, as its save would be writing it: a refused copy leaves it.
echo "being written" >"$door/CTL/.veldconf-Live01"
start_copy e "$door"
expect_refused e d
[ -e "$door/CTL/.veldconf-Live01" ] || fail "a refused copy removed the holder's scratch file"
quit_copy d
start_copy f "$door"
wait_pane f "1. Field Settings" 5
[ ! -e "$door/CTL/.veldconf-Live01" ] || fail "the next holder kept a scratch file left behind"
quit_copy f

# A copy asked to wait gives up after its time, and one asked to wait for ever shows the
# screens once the holder has left.
start_copy g "$door"
wait_pane g "1. Field Settings" 5
start=$(date +%s%N)
start_copy h "$door" --wait=1
expect_refused h g
[ $((($(date +%s%N) - start) / 1000000)) -ge 900 ] || fail "--wait=1 gave up at once"
start_copy i "$door" --wait
sleep 0.5
[ ! -s "$work/i.code" ] || fail "the waiting copy ended with $(cat "$work/i.code"): $(cat "$work/i.err")"
pane i | grep -qF "1. Field Settings" && fail "the waiting copy showed the screens beside the holder"
quit_copy g
wait_pane i "1. Field Settings" 5
quit_copy i

# A first run alone, to compare with.
mkdir "$work/alone"
cp "$help_file" "$work/alone/"
start_copy alone "$work/alone"
wait_pane alone "1. Field Settings" 15
quit_copy alone

# Two first runs started at the same moment: one makes the door, the other is refused.
for trial in $(seq 1 "$trials"); do
  rm -f "$work/go"
  dir="$work/first$trial"
  mkdir "$dir"
  cp "$help_file" "$dir/"
  start_copy p "$dir"
  start_copy q "$dir"
  sleep 0.3
  touch "$work/go"
  winner=""
  for _ in $(seq 1 300); do
    if [ -s "$work/p.code" ]; then winner=q; fi
    if [ -s "$work/q.code" ]; then winner=p; fi
    [ -n "$winner" ] && break
    sleep 0.05
  done
  [ -n "$winner" ] || fail "trial $trial: neither copy was refused"
  loser=$([ "$winner" = p ] && echo q || echo p)
  expect_refused "$loser" "$winner"
  wait_pane "$winner" "1. Field Settings" 15
  quit_copy "$winner"
  [ "$(listing "$dir")" = "$(listing "$work/alone")" ] ||
    fail "trial $trial: other files than a first run's: $(listing "$dir")"
  for table in _VER.DBF _GSET.DBF _FSET.DBF; do
    cmp -s "$dir/CTL/$table" "$work/alone/CTL/$table" || fail "trial $trial: CTL/$table differs"
  done
done

# On a file system that keeps no locks the screens run as before, and say so once they
# have given the terminal back, where it stays to be read.
dir="$work/nolocks"
mkdir "$dir"
tmux -L "$socket" new-window -d -t door -n nolocks -c "$dir" \
  "export LANG=C.UTF-8 LC_ALL=C.UTF-8 TERM=tmux-256color; \
   /usr/bin/python3 '$here/lib/without_locks.py' '$program' 2> '$work/nolocks.err'; \
   echo \$? > '$work/nolocks.code'; sleep 600"
for _ in $(seq 1 100); do
  pane nolocks | grep -qF "1. Field Settings" && break
  [ "$(cat "$work/nolocks.code" 2>/dev/null)" != 77 ] || { echo "ok (no seccomp filter here)"; exit 0; }
  sleep 0.05
done
wait_pane nolocks "1. Field Settings" 10
[ ! -s "$work/nolocks.err" ] || fail "said while the screens were up: $(cat "$work/nolocks.err")"
quit_copy nolocks
grep -qF "veldconf: the door's file system keeps no locks (No locks available)" "$work/nolocks.err" ||
  fail "the screens did not say that the door has no locks: $(cat "$work/nolocks.err")"
[ -f "$dir/CTL/_GSET.DBF" ] || fail "the screens without locks made no tables"
echo "ok"
