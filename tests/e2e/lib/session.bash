# What every end-to-end script needs: the program under test, a scratch door directory,
# a tmux server of its own (so no other session is touched), and a failure report that
# shows the screen. Source it with the program's path as $1.
program=$(realpath "$1")
work=$(mktemp -d)
socket="veldconf-e2e-$$-$RANDOM"
cleanup() {
  tmux -L "$socket" kill-server 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
# Ends the last run's tmux server and moves to a socket of a new name, for a script that
# starts the program again: a new session on the socket of a server that is still going
# down fails with "server exited unexpectedly".
fresh_server() {
  tmux -L "$socket" kill-server 2>/dev/null || true
  socket="veldconf-e2e-$$-$RANDOM"
}
# The backdrop's light shade, repeated $1 times. Written as its UTF-8 bytes: bash's
# printf '\u2591' prints the escape itself in a locale that is not UTF-8 (LANG unset).
shade_row() {
  local row="" i
  for ((i = 0; i < $1; i++)); do row+=$'\xe2\x96\x91'; done
  printf '%s' "$row"
}
fail() {
  echo "FAIL: $*" >&2
  if [ -f "$work/screen" ]; then
    cat "$work/screen" >&2
  else
    tmux -L "$socket" capture-pane -p >&2 2>/dev/null || true
  fi
  exit 1
}

# What the pane shows now: the pane of the session $target when it is set.
screen() { tmux -L "$socket" capture-pane -p ${target:+-t "$target"}; }
# Waits up to $2 seconds for the pane to show the text $1; fails the test if it never does.
wait_screen() {
  for _ in $(seq 1 $(($2 * 20))); do
    screen | grep -qF -- "$1" && return 0
    sleep 0.05
  done
  fail "never saw '$1'"
}
# Waits up to $2 seconds for the pane to show exactly the screen $1 (one that screen gave
# before); fails with the message $3 if it never does.
wait_screen_is() {
  for _ in $(seq 1 $(($2 * 20))); do
    [ "$(screen)" = "$1" ] && return 0
    sleep 0.05
  done
  fail "$3"
}
# Waits up to $2 seconds for the pane no longer to show the text $1.
wait_screen_gone() {
  for _ in $(seq 1 $(($2 * 20))); do
    screen | grep -qF -- "$1" || return 0
    sleep 0.05
  done
  fail "'$1' stayed on the screen"
}
# Waits up to $2 seconds for the file $1 to hold something (what a run writes as it ends);
# fails if it never does.
wait_file() {
  for _ in $(seq 1 $(($2 * 20))); do
    [ -s "$1" ] && return 0
    sleep 0.05
  done
  fail "nothing in $1 after $2 s"
}
# Sends tmux key names, then lets the program read them, so that a lone Esc is never taken
# for the start of a sequence.
keys() {
  tmux -L "$socket" send-keys "$@"
  sleep 0.2
}
