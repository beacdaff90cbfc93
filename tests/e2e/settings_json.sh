#!/usr/bin/env bash
# `veldconf show --json` read back by a JSON parser: the same keys as `show`, in the same
# order, numbers as numbers, switches as true/false, texts as strings with their quotes,
# backslashes, leading blanks and accented letters intact. And `--help` lists the commands;
# output that cannot be written ends in 74.
# No terminal is involved.
set -euo pipefail
program=$(realpath "$1")
command -v python3 >/dev/null || { echo "SKIP: no python3"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
cd "$work"

"$program" set --init priv=20 aflag=3 j.required=5 'ulogpath=c:\tbbs\logs' 'k.text=Say "hi"\' \
  'a.text=  Geschl.:' 'b.text=Né le:' c.active=N </dev/null || fail "set: exit code $?"
"$program" show >show.txt </dev/null || fail "show: exit code $?"
"$program" show --json >show.json </dev/null || fail "show --json: exit code $?"

python3 - show.txt show.json <<'PY' || fail "the JSON does not match show"
import json, sys
lines = open(sys.argv[1], encoding="utf-8").read().splitlines()
data = json.load(open(sys.argv[2], encoding="utf-8"), object_pairs_hook=lambda p: p)
keys = [k for k, _ in data]
assert keys == [l.split("=", 1)[0] for l in lines], keys
d = dict(data)
expect = {
    "ulogpath": "C:\\TBBS\\LOGS\\", "priv": 20, "afield": 0, "aflag": 3,
    "a.text": "  Geschl.:", "b.text": "Né le:", "k.text": 'Say "hi"\\',
    "c.active": False, "c.required": False, "a.active": True, "a.required": False,
    "f.required": 6, "i.required": 0, "j.required": 5,
}
for k, v in expect.items():
    assert d[k] == v and type(d[k]) is type(v), (k, d[k], v)
for k, v in d.items():
    kind = k.split(".")[-1]
    want = {"text": str, "active": bool, "ulogpath": str}.get(kind)
    if kind == "required":
        want = int if k[0] in "fghij" else bool
    if want is None:
        want = int
    assert type(v) is want, (k, v)
    # show prints the same value: texts as they are, switches as Y/N.
    shown = dict(l.split("=", 1) for l in lines)[k]
    assert shown == ({True: "Y", False: "N"}[v] if want is bool else str(v)), (k, shown, v)
PY

out=$("$program" --help </dev/null) || fail "--help: exit code $?"
for text in "veldconf show [--json]" "veldconf get KEY" "veldconf set KEY=VALUE" \
  "veldconf set --from FILE" "veldconf check" "veldconf set priv=20 aflag=3 j.required=5"; do
  grep -qF -- "$text" <<<"$out" || fail "--help: no '$text' in: $out"
done
out=$("$program" set --help </dev/null) || fail "set --help: exit code $?"
grep -qF "set [OPTION]... --from FILE" <<<"$out" || fail "set --help printed: $out"

# Output that cannot be written is an error, not a success.
for args in "show" "show --json" "get priv" "set --help"; do
  set +e
  # shellcheck disable=SC2086
  "$program" $args </dev/null >/dev/full 2>err.txt
  got=$?
  set -e
  [ "$got" = 74 ] || fail "$args > /dev/full: exit code $got"
  grep -qF "write error" err.txt || fail "$args > /dev/full: no message: $(cat err.txt)"
done
echo "ok"
