#!/usr/bin/env bash
# The manual page passes mandoc's lint and renders through groff without a warning.
set -euo pipefail
page=$1
command -v mandoc >/dev/null || { echo "SKIP: no mandoc"; exit 77; }
mandoc -Tlint "$page"
# man renders for the locale's character set: UTF-8, and ASCII or Latin-1 in a C or POSIX
# locale, where a glyph that only UTF-8 has comes out blank with a warning.
for device in utf8 ascii latin1; do
  warnings=$(groff -ww -t -man -T"$device" "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || { echo "groff -T$device: $warnings" >&2; exit 1; }
done
# Every command and option the program knows is documented.
text=$(groff -t -man -Tascii -P-c -P-b -P-u "$page" 2>/dev/null)
for word in show get set check --json --from --no-mouse --mouse --help --version NO_COLOR VELDCONF_COLORS ESCDELAY COUNTRY LC_NUMERIC; do
  grep -qF -- "$word" <<<"$text" || { echo "veldconf.1 does not mention $word" >&2; exit 1; }
done
echo ok
