#!/usr/bin/env bash
# scripts/ensure-deps where it cannot install: run as a user without root and with a tmux
# too old, it lists what is needed (with the minimum version and what was found) and fails,
# instead of failing on a missing command or saying nothing.
set -euo pipefail
script=$(realpath "$(dirname "$0")/../scripts/ensure-deps")
stub=$(mktemp -d)
trap 'rm -rf "$stub"' EXIT
chmod 755 "$stub"
printf '#!/bin/sh\necho "tmux 2.1"\n' > "$stub/tmux"
chmod 755 "$stub/tmux"
cp "$script" "$stub/ensure-deps"
chmod 755 "$stub/ensure-deps"
run=()
if [ "$(id -u)" = 0 ]; then
  command -v setpriv >/dev/null || { echo "SKIP: no setpriv to drop root"; exit 77; }
  run=(setpriv --reuid=65534 --regid=65534 --clear-groups)
elif command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
  echo "SKIP: this user may install with sudo"
  exit 77
fi
set +e
# In a session of its own, with no terminal for sudo to ask a password on.
out=$(cd "$stub" && setsid -w "${run[@]}" env PATH="$stub:$PATH" HOME="$stub" bash ./ensure-deps test 2>&1 </dev/null)
code=$?
set -e
[ "$code" != 0 ] || { echo "FAIL: ensure-deps ended with 0: $out" >&2; exit 1; }
[ "$code" != 127 ] || { echo "FAIL: command not found: $out" >&2; exit 1; }
for text in "tmux >= 3.0" "found: 2.1" "Debian package tmux" "needs root" "sudo apt-get update &&"; do
  grep -qF -- "$text" <<<"$out" || { echo "FAIL: no '$text' in: $out" >&2; exit 1; }
done
echo ok
