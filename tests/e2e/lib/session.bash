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
fail() {
  echo "FAIL: $*" >&2
  if [ -f "$work/screen" ]; then
    cat "$work/screen" >&2
  else
    tmux -L "$socket" capture-pane -p >&2 2>/dev/null || true
  fi
  exit 1
}
