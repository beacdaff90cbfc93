#!/usr/bin/env bash
# `cmake --install` into a prefix of its own puts the program, the shipped help file and the
# manual page in place; the installed program, and the same tree moved elsewhere, each find
# their help: a first run in a new door directory copies it into HELP/ and F1 shows it.
set -euo pipefail
here=$(dirname "$(realpath "$0")")
source "$here/lib/session.bash"
build=$(dirname "$program")
source_tree=$(realpath "$here/../..")
if [ ! -f "$build/CMakeCache.txt" ]; then
  echo "SKIP: $program is not in a build directory"
  exit 77
fi

cmake --install "$build" --prefix "$work/prefix" >/dev/null || fail "cmake --install failed"
[ -x "$work/prefix/bin/veldconf" ] || fail "no bin/veldconf"
cmp -s "$work/prefix/share/veldconf/_VELDCON.HLP" "$source_tree/data/_VELDCON.HLP" ||
  fail "share/veldconf/_VELDCON.HLP is not the shipped help file"
ls "$work/prefix/share/man/man1/" | grep -qx 'veldconf.1\(.gz\)\?' || fail "no manual page"
cmp -s "$work/prefix/share/bash-completion/completions/veldconf" \
  "$source_tree/data/bash-completion/veldconf" || fail "no bash completion"
# The outputs are taken whole before they are searched: grep -q stops reading at its match,
# and the program, still writing, would end by SIGPIPE, which pipefail takes for a failure.
version=$("$work/prefix/bin/veldconf" --version </dev/null) || fail "--version: exit code $?"
grep -q '^veldconf ' <<<"$version" || fail "--version"
help=$("$work/prefix/bin/veldconf" --help </dev/null) || fail "--help: exit code $?"
grep -qF "$work/prefix/share/veldconf/_VELDCON.HLP" <<<"$help" ||
  fail "--help does not name the installed help file"

# A first run with the program at $1, in the new door directory $2: F1 on the first field of
# Global Settings shows the shipped text, and HELP/ holds the shipped file.
first_run() {
  local veldconf=$1 door=$2
  mkdir -p "$door"
  fresh_server
  tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 -c "$door" \
    "export LANG=C.UTF-8 LC_ALL=C.UTF-8 TERM=tmux-256color; '$veldconf'; echo \$? > code; sleep 30"
  wait_screen "1. Field Settings" 15
  keys 2
  wait_screen "Path to USERLOG.BBS:" 3
  keys F1
  wait_screen "The directory that holds the TBBS user log USERLOG.BBS" 3
  keys Escape
  keys Escape
  wait_screen "Save new information?" 3
  keys n
  keys 3
  keys Enter
  wait_file "$door/code" 5
  [ "$(cat "$door/code" 2>/dev/null)" = 0 ] || fail "$veldconf: exit code $(cat "$door/code" 2>/dev/null)"
  cmp -s "$door/HELP/_VELDCON.HLP" "$source_tree/data/_VELDCON.HLP" ||
    fail "$veldconf: the first run did not copy the shipped help into HELP/"
}

first_run "$work/prefix/bin/veldconf" "$work/door1"
mv "$work/prefix" "$work/moved"
first_run "$work/moved/bin/veldconf" "$work/door2"

# A door that has help of its own keeps it.
mkdir -p "$work/door3/HELP"
printf '@@ GLOBAL SETTINGS | 1 | 1\nOUR OWN TEXT\n' > "$work/door3/HELP/_VELDCON.HLP"
own=$(cat "$work/door3/HELP/_VELDCON.HLP")
fresh_server
tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 -c "$work/door3" \
  "export LANG=C.UTF-8 LC_ALL=C.UTF-8 TERM=tmux-256color; '$work/moved/bin/veldconf'; sleep 30"
wait_screen "1. Field Settings" 15
keys 2
wait_screen "Path to USERLOG.BBS:" 3
keys F1
wait_screen "OUR OWN TEXT" 3
[ "$(cat "$work/door3/HELP/_VELDCON.HLP")" = "$own" ] || fail "the door's own help was replaced"
echo "ok"
