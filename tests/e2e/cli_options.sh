#!/usr/bin/env bash
# --help and --version answer on stdout and end with 0, without a terminal and without
# touching the current directory; other arguments are ignored as before (the program then
# starts, and without a terminal it refuses with a non-zero code, still creating nothing).
set -euo pipefail
program=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
cd "$work"

for option in --help -h '/?'; do
  out=$("$program" "$option" </dev/null) || fail "$option: exit code $?"
  for text in "Usage: veldconf" "door's directory" "CTL/_VER.DBF" "CTL/_GSET.DBF" \
    "CTL/_FSET.DBF" "HELP/_VELDCON.HLP" "share/veldconf/_VELDCON.HLP" "F1" "Esc"; do
    grep -qF -- "$text" <<<"$out" || fail "$option: no '$text' in: $out"
  done
done

out=$("$program" --version </dev/null) || fail "--version: exit code $?"
[[ "$out" =~ ^veldconf\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "--version printed '$out'"
out=$("$program" other --version </dev/null) || fail "other --version: exit code $?"
[[ "$out" == veldconf\ * ]] || fail "other --version printed '$out'"

# Not an option it knows: it tries to start, and without a terminal it refuses.
if "$program" --frobnicate </dev/null >out.txt 2>err.txt; then fail "started without a terminal"; fi
rm -f out.txt err.txt

[ -z "$(ls -A)" ] || fail "the directory is not empty: $(ls -A)"
echo "ok"
