#!/usr/bin/env bash
# The options, without a terminal and without touching the current directory: --help and
# --version answer on stdout with 0, or 74 when their answer cannot be written; an argument
# the program does not know is refused with 64 and a short usage on stderr; --no-mouse
# starts the screens with mouse reporting never switched on.
set -euo pipefail
here=$(dirname "$(realpath "$0")")
source "$here/lib/session.bash"
cd "$work"

# --help is short: the keys of the screens, the environment and the exit statuses are the
# manual's (and the statuses a script reads, set --help's).
for option in --help -h '/?'; do
  out=$("$program" "$option" </dev/null) || fail "$option: exit code $?"
  for text in "Usage: veldconf" "door's directory" "CTL/_VER.DBF" "CTL/_GSET.DBF" \
    "CTL/_FSET.DBF" "HELP/_VELDCON.HLP" "--no-mouse" "--mouse" "F1" "Esc" "veldconf(1)"; do
    grep -qF -- "$text" <<<"$out" || fail "$option: no '$text' in: $out"
  done
  [ "$(wc -l <<<"$out")" -le 40 ] || fail "$option: $(wc -l <<<"$out") lines, not a short usage"
done
out=$("$program" set --help </dev/null) || fail "set --help: exit code $?"
for text in "Exit status:" "  65 " "  80 " "  33 " "a.required" "ulogpath (a DOS path)"; do
  grep -qF -- "$text" <<<"$out" || fail "set --help: no '$text' in: $out"
done

out=$("$program" --version </dev/null) || fail "--version: exit code $?"
[[ "$(head -n1 <<<"$out")" =~ ^veldconf\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "--version printed '$out'"
grep -q '^License MIT' <<<"$out" || fail "--version names no licence: $out"

# option | exit code | text on stderr
while IFS='|' read -r args code text; do
  set +e
  # shellcheck disable=SC2086
  "$program" $args </dev/null >out.txt 2>err.txt
  got=$?
  set -e
  [ "$got" = "$code" ] || fail "'$args': exit code $got, not $code ($(cat err.txt))"
  grep -qF -- "$text" err.txt || fail "'$args': no '$text' on stderr: $(cat err.txt)"
  [ "$code" != 64 ] || [ ! -s out.txt ] || fail "'$args': a refusal wrote to stdout"
  rm -f out.txt err.txt
done <<'CASES'
--verison|64|unrecognized option '--verison'
--verison|64|Usage: veldconf
-x|64|unrecognized option '-x'
frobnicate|64|unrecognized argument 'frobnicate'
--no-mouse --frobnicate|64|unrecognized option '--frobnicate'
--no-mouse show|64|the command 'show' must come first
SHOW|64|unrecognized argument 'SHOW'
-C|64|option '-C' needs a directory
--wait=soon|64|--wait takes a whole number of seconds
-- --no-mouse|64|unrecognized option '--no-mouse'
-C nowhere show|3|cannot change to directory 'nowhere'
-C nowhere|3|cannot change to directory 'nowhere'
--no-mouse|69|must be a terminal
-C . --wait=2 --no-mouse|69|must be a terminal
CASES

for option in --version --help; do
  set +e
  "$program" "$option" </dev/null >/dev/full 2>err.txt
  got=$?
  set -e
  [ "$got" = 74 ] || fail "$option > /dev/full: exit code $got"
  grep -qF "write error" err.txt || fail "$option > /dev/full: no message: $(cat err.txt)"
  rm -f err.txt
done

[ -z "$(ls -A)" ] || fail "the directory is not empty: $(ls -A)"

# --no-mouse in a real terminal: the menu comes up and no mouse mode is ever asked for.
cd /
tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 -c "$work" \
  "export LANG=C.UTF-8 LC_ALL=C.UTF-8 TERM=xterm-256color; script -qfc '$program --no-mouse' '$work/tty.out'; echo \$? > '$work/ended'; sleep 30"
wait_screen "1. Field Settings" 15
keys Escape
wait_screen "Are you sure you want to exit?" 3
keys y
wait_file "$work/ended" 5
grep -qaF $'\e[?1000h' "$work/tty.out" && fail "--no-mouse: mouse reporting was switched on"
fresh_server
tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 -c "$work" \
  "export LANG=C.UTF-8 LC_ALL=C.UTF-8 TERM=xterm-256color; script -qfc '$program' '$work/tty2.out'; echo \$? > '$work/ended2'; sleep 30"
wait_screen "1. Field Settings" 15
keys Escape
wait_screen "Are you sure you want to exit?" 3
keys y
wait_file "$work/ended2" 5
grep -qaF $'\e[?1000h' "$work/tty2.out" || fail "without --no-mouse the mouse is never switched on (the check is blind)"
echo "ok"
