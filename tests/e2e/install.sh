#!/usr/bin/env bash
# `cmake --install` puts the program under bin/ and the shipped help file under
# share/veldconf/, and the installed program answers --version.
set -euo pipefail
program=$(realpath "$1")
build=$(dirname "$program")
source=$(realpath "$(dirname "$0")/../..")
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
[ -f "$build/CMakeCache.txt" ] || { echo "SKIP: $program is not in a build directory"; exit 0; }
cmake --install "$build" --prefix "$prefix" >/dev/null || fail "cmake --install failed"
[ -x "$prefix/bin/veldconf" ] || fail "no bin/veldconf"
cmp -s "$prefix/share/veldconf/_VELDCON.HLP" "$source/data/_VELDCON.HLP" ||
  fail "share/veldconf/_VELDCON.HLP is not the shipped help file"
"$prefix/bin/veldconf" --version </dev/null | grep -q '^veldconf ' || fail "installed program"
echo "ok"
