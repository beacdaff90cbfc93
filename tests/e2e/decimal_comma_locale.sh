#!/usr/bin/env bash
# A sysop whose terminal runs in a locale that writes numbers with a decimal comma (German):
# the version table still holds " 1.00", as every dBase reader expects, the title line
# shows 1.00, and a second start reads the version back. YES saves the default Field
# Settings with a new label and Global Settings with a new privilege level: no range is
# misread. Skipped (77) where no such locale can be built.
set -euo pipefail
source "$(dirname "$(realpath "$0")")/lib/session.bash"

mkdir "$work/locales"
localedef -i de_DE -f UTF-8 "$work/locales/de_DE.UTF-8" >/dev/null 2>&1 || {
  echo "skipped: no de_DE locale can be built here"
  exit 77
}

# Keys and text typed into the run in progress ($target, which screen reads too).
press() { keys -t "$target" "$@"; }

# Esc and YES on a settings screen: the menu comes back, with no range message before it.
save_with_yes() {
  press Escape
  wait_screen "Save new information?" 3
  press y
  wait_screen "1. Field Settings" 3
  ! screen | grep -qF "Range =" || fail "YES was refused"
}

# Field Settings: row A's label changed. Global Settings: privilege level 20.
edit_both_screens() {
  press 1
  wait_screen "FIELD TEXT:" 3
  press C-y
  press -l "Gender:"
  save_with_yes
  press 2
  wait_screen "Upgrade Priv Level:" 3
  press Enter
  press -l 20
  save_with_yes
}

# One start in a door directory: waits for the menu, runs the steps $2 if given, keeps
# the screen, confirms the exit.
run_once() {
  rm -f "$work/code"
  target="run$1"
  tmux -L "$socket" -f /dev/null new-session -d -s "run$1" -x 80 -y 25 -c "$work/door" \
    "export LOCPATH='$work/locales' LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8 TERM=tmux-256color; \
     '$program'; echo \$? > '$work/code'; sleep 30"
  for _ in $(seq 1 100); do
    tmux -L "$socket" capture-pane -t "run$1" -p > "$work/screen"
    # The menu and the title line are drawn apart: wait for both in one capture.
    grep -q "VELDMARK Setup" "$work/screen" && sed -n 25p "$work/screen" | grep -q "VELDCONF VER:" &&
      break
    sleep 0.1
  done
  grep -q "VELDMARK Setup" "$work/screen" || fail "no main menu within 10 s"
  if [ -n "${2:-}" ]; then "$2"; fi
  tmux -L "$socket" send-keys -t "run$1" Escape
  wait_screen "Are you sure you want to exit?" 3
  tmux -L "$socket" send-keys -t "run$1" y
  wait_file "$work/code" 10
  [ "$(cat "$work/code")" = 0 ] || fail "exit code $(cat "$work/code")"
}

mkdir "$work/door"
run_once 1
# The live-record blank, " 1.00" and the end-of-file mark.
record=$(tail -c 7 "$work/door/CTL/_VER.DBF" | od -An -tx1 | tr -d ' \n')
[ "$record" = 2020312e30301a ] || fail "the version record's bytes are $record"
sed -n 25p "$work/screen" | grep -qF "VELDCONF VER:  1.00 -- by ARBOLT" || fail "first title line"
run_once 2 edit_both_screens
sed -n 25p "$work/screen" | grep -qF "VELDCONF VER:  1.00 -- by ARBOLT" || fail "second title line"
# Row A's label (after the live-record blank) and the privilege level, as the screens wrote.
label=$(dd if="$work/door/CTL/_FSET.DBF" bs=1 skip=130 count=11 2>/dev/null)
[ "$label" = "Gender:    " ] || fail "row A's label is '$label'"
priv=$(dd if="$work/door/CTL/_GSET.DBF" bs=1 skip=$((161 + 46)) count=3 2>/dev/null)
[ "$priv" = " 20" ] || fail "the privilege level is '$priv'"
echo "ok"
