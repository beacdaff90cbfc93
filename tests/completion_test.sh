#!/usr/bin/env bash
# The bash completion, sourced as bash-completion sources it and asked as readline asks it
# (COMP_LINE, COMP_POINT, COMP_WORDBREAKS with and without '='), checked against the program
# itself: every option its --help texts name is offered where it belongs and nothing it
# does not name; the keys are those show prints; each value offered for a key= is one that
# set takes and get then prints.
set -uo pipefail
program=$(realpath "$1")
source "$(dirname "$(realpath "$0")")/../data/bash-completion/veldconf"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

readonly kBreaksWithEquals=$' \t\n"\'><=;|&(:'
readonly kBreaksWithoutEquals=$' \t\n"\'><;|&(:'
breaks=$kBreaksWithEquals

# The lines readline makes of LINE (the cursor at its end), one per completion offered:
# the word it completes (from the last word-break character on) replaced by the reply.
completed() {
  local line=$1 at
  COMP_LINE=$line COMP_POINT=${#line} COMP_WORDBREAKS=$breaks COMPREPLY=()
  _veldconf veldconf
  at=${#line}
  while ((at > 0)) && [[ $breaks != *"${line:at-1:1}"* ]]; do at=$((at - 1)); done
  local reply
  for reply in "${COMPREPLY[@]}"; do printf '%s\n' "${line:0:at}$reply"; done | sort
}

# The options a usage text names: those of its usage lines ("Usage: veldconf [-C DIR] set
# [OPTION]... [--] KEY=VALUE...", "  veldconf show [--json]") and the first column of its
# option table ("  -v, --verbose     a line..."), not those its prose mentions; short
# options written together ([-vn]) are -v and -n.
options_in() {
  local line
  while IFS= read -r line; do
    if [[ $line =~ ^(Usage:|\ +veldconf\ ) ]]; then
      printf '%s\n' "$line"
    elif [[ $line =~ ^\ +-([^ ]| [^ ])* ]]; then
      printf '%s\n' "${BASH_REMATCH[0]}"
    fi
  done <<<"$1" | tr '[],|=()' ' ' | tr -s ' ' '\n' | grep -xE -- '--?[A-Za-z][A-Za-z-]*|--' |
    sed -E '/^-[A-Za-z]{2,}$/{s/^-//; s/(.)/-\1\n/g; s/\n$//}' | sort -u
}

# The option words the completion offers after LINE.
offered_options() {
  completed "$1" | sed "s/^$2//" | sort -u
}

expect() {  # LINE, then the lines expected, in any order
  local line=$1
  shift
  local want got
  want=$(printf '%s\n' "$@" | sed '/^$/d' | sort)
  got=$(completed "$line")
  [ "$got" = "$want" ] || fail "'$line' (breaks ${breaks//[^=]/}): got [${got//$'\n'/|}], want [${want//$'\n'/|}]"
}

complete -p veldconf 2>/dev/null | grep -q -- '-F _veldconf veldconf$' ||
  fail "sourcing it registers no completion for veldconf"

# The options, as the program's own usage texts name them.
top_help=$("$program" --help </dev/null)
top_offered=$(offered_options "veldconf -" "veldconf ")
all_offered=$top_offered
for command in show get set check; do
  help=$("$program" "$command" --help </dev/null) || fail "$command --help ended with $?"
  offered=$(offered_options "veldconf $command -" "veldconf $command ")
  all_offered+=$'\n'$offered
  # -C is written before the command in its usage line; it is not the command's.
  for option in $(options_in "$help" | grep -vx -- -C); do
    grep -qx -- "$option" <<<"$offered" || fail "$command --help names $option; not offered after $command"
  done
  # --help and -h are every command's ("veldconf COMMAND --help" in --help).
  for option in $(grep -vx -e --help -e -h <<<"$offered"); do
    grep -qx -- "$option" <<<"$(options_in "$help")" || fail "$option is offered after $command; $command --help does not name it"
  done
done
for option in $(options_in "$top_help"); do
  grep -qx -- "$option" <<<"$all_offered" || fail "--help names $option; the completion never offers it"
done
for option in $top_offered; do
  grep -qx -- "$option" <<<"$(options_in "$top_help")" || fail "$option is offered; --help does not name it"
done

expect "veldconf " "veldconf check" "veldconf get" "veldconf set" "veldconf show"
expect "veldconf s" "veldconf set" "veldconf show"
expect "veldconf -C /tmp s" "veldconf -C /tmp set" "veldconf -C /tmp show"
expect "veldconf --no-mouse sh" "veldconf --no-mouse show"
expect "veldconf nonsense " ""
expect "veldconf show --js" "veldconf show --json"

# The keys are those show prints, in a door set makes.
mkdir "$work/door"
cd "$work/door"
"$program" set --init priv=0 </dev/null || fail "set in a new door ended with $?"
mapfile -t keys < <("$program" show </dev/null | cut -d= -f1)
[ ${#keys[@]} -gt 30 ] || fail "show printed ${#keys[@]} keys"
expect "veldconf get " "${keys[@]/#/veldconf get }"
expect "veldconf get priv " ""
expect "veldconf set " "$(printf 'veldconf set %s=\n' "${keys[@]}")"
expect "veldconf set priv=1 " "$(printf 'veldconf set priv=1 %s=\n' "${keys[@]}")"
expect "veldconf set a." "veldconf set a.text=" "veldconf set a.active=" "veldconf set a.required="
# Keys are read in any case: typed in upper case, they are offered so.
expect "veldconf set PR" "veldconf set PRIV="
expect "veldconf set Pr" "veldconf set PRIV="
expect "veldconf set K." "veldconf set K.TEXT=" "veldconf set K.ACTIVE=" "veldconf set K.REQUIRED="
expect "veldconf get AFI" "veldconf get AFIELD"
expect "veldconf set AFIELD=" "$(printf 'veldconf set AFIELD=%s\n' 0 1 2 3 4)"
expect "veldconf set -- -" ""

# Every value offered is taken by set and printed back by get; a switch offers Y and N;
# the same with readline breaking words at '=' and without.
for breaks in "$kBreaksWithEquals" "$kBreaksWithoutEquals"; do
  for key in "${keys[@]}"; do
    mapfile -t values < <(completed "veldconf set $key=" | sed "s/^veldconf set $key=//")
    held=$("$program" get "$key" </dev/null)
    if [[ $held == [YN] ]]; then
      [ "${values[*]}" = "N Y" ] || fail "$key holds $held, a switch; offered [${values[*]}]"
    fi
    row=${key%%.*}
    for value in "${values[@]}"; do
      case $key in
        *.active) pairs=("$key=$value" "$row.required=0") ;;
        *.required) pairs=("$row.active=Y" "$key=$value") ;;
        *) pairs=("$key=$value") ;;
      esac
      "$program" set "${pairs[@]}" </dev/null 2>"$work/err" || fail "$key=$value is offered; set refused it: $(cat "$work/err")"
      [ "$("$program" get "$key" </dev/null)" = "$value" ] || fail "$key=$value is offered; get prints another value"
    done
  done
  expect "veldconf set afield=" "$(printf 'veldconf set afield=%s\n' 0 1 2 3 4)"
  expect "veldconf set K.required=" "veldconf set K.required=N" "veldconf set K.required=Y"
  expect "veldconf set f.required=" ""
  expect "veldconf set priv=" ""
done
breaks=$kBreaksWithEquals

# What -C names is a directory; what --from names, a file (after a blank or an '=').
mkdir "$work/doors" "$work/doors/d1"
touch "$work/doors/door.cfg"
cd "$work/doors"
expect "veldconf -C " "veldconf -C d1"
expect "veldconf -C d1 -C " "veldconf -C d1 -C d1"
# The program's own lock and scratch files hold no settings: they are not offered.
touch "$work/doors/.veldconf.lock" "$work/doors/.veldconf.tables.lock" "$work/doors/.veldconf-x1Y2z3"
expect "veldconf set --from " "veldconf set --from d1" "veldconf set --from door.cfg"
expect "veldconf set --from .v" ""
expect "veldconf set --from=.v" ""
expect "veldconf set --from do" "veldconf set --from door.cfg"
for breaks in "$kBreaksWithEquals" "$kBreaksWithoutEquals"; do
  expect "veldconf set --from=do" "veldconf set --from=door.cfg"
done

[ "$failures" = 0 ] || exit 1
echo ok
