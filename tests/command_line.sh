#!/usr/bin/env bash
# Runs kaltor with command-line arguments: --help and --version print and exit 0 without
# reading the keyboard or touching a file; no argument is the dialogue; an unknown option or
# a missing START is a usage error (standard error, exit status 2) that touches nothing; a
# START is an analysis run, which asks nothing.
set -u
kaltor=$1
version=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

printf '\nMAIN\n' >"$work/answers"
printf 'DO MENU\r\n' >"$work/MAIN.PRG"
old_report='report of an earlier run'

# Runs kaltor in a folder holding MAIN.PRG and an old KALTOR.TXT. Leaves what it printed in
# $work/out and $work/err, what it left unread of standard input in $work/unread and the
# exit status in $status.
run() {
  rm -rf "$work/dir" && mkdir "$work/dir" && cp "$work/MAIN.PRG" "$work/dir/"
  printf '%s' "$old_report" >"$work/dir/KALTOR.TXT"
  status=0
  (cd "$work/dir" && { "$kaltor" "$@" >"$work/out" 2>"$work/err"; s=$?; cat >"$work/unread"; exit $s; }) \
    <"$work/answers" || status=$?
}

untouched() {
  [ "$(cat "$work/dir/KALTOR.TXT")" = "$old_report" ] || fail "$*: KALTOR.TXT was touched"
  [ "$(ls -A "$work/dir" | tr '\n' ' ')" = "KALTOR.TXT MAIN.PRG " ] || fail "$*: files changed"
  cmp -s "$work/unread" "$work/answers" || fail "$*: read standard input"
}

expect_status() {
  [ "$status" -eq "$1" ] || fail "$2: exit status $status, not $1 ($(cat "$work/err"))"
}

# arguments (the word EMPTY for an empty argument) | what happens
while IFS='|' read -r args expect; do
  read -r -a argv <<<"$args"
  for i in "${!argv[@]}"; do [ "${argv[$i]}" = EMPTY ] && argv[$i]=""; done
  run "${argv[@]}"
  case $expect in
    help)
      expect_status 0 "$args"
      untouched "$args"
      [ -s "$work/err" ] && fail "$args: wrote to standard error"
      [ "$(head -n 1 "$work/out")" = "Usage: kaltor [OPTIONS] START..." ] ||
        fail "$args: no usage line"
      grep -q 'kaltor(1)' "$work/out" || fail "$args: help does not name the manual"
      for option in -d,--drive --classic --format -o,--output --strict --full -r,--callers \
        -x,--xref --unused --dynamic --summary --help --version; do
        grep -q -- "$option" "$work/out" || fail "$args: help does not name $option"
      done
      grep -q 'Exit status: 0 when' "$work/out" || fail "$args: help states no exit status"
      grep -q 'always 0' "$work/out" && fail "$args: help says the status is always 0"
      grep -q 'Without any argument kaltor runs the dialogue' "$work/out" ||
        fail "$args: help does not name the dialogue"
      ;;
    version)
      expect_status 0 "$args"
      untouched "$args"
      [ "$(cat "$work/out")" = "kaltor $version" ] || fail "$args: printed $(cat "$work/out")"
      ;;
    usage)
      expect_status 2 "$args"
      untouched "$args"
      [ -s "$work/out" ] && fail "$args: wrote to standard output"
      grep -q "^kaltor: " "$work/err" || fail "$args: no message"
      [ "$(tail -n 1 "$work/err")" = "Try 'kaltor --help' for more information." ] ||
        fail "$args: no hint at --help"
      ;;
    dialogue)
      expect_status 0 "$args"
      help_size=$(wc -c <"$here/help_screen")
      cmp -s -n "$help_size" "$work/out" "$here/help_screen" || fail "$args: no dialogue"
      head -c 19 "$work/dir/KALTOR.TXT" | grep -qx 'KALTOR utility scan' ||
        fail "$args: no new report"
      ;;
    analysis)
      expect_status 0 "$args"
      untouched "$args"
      head -n 1 "$work/out" | grep -qix "\(\./\)\?MAIN.PRG" || fail "$args: no tree: $(cat "$work/out")"
      ;;
    missing)
      # An analysis run whose START names no file.
      expect_status 1 "$args"
      untouched "$args"
      grep -q "^kaltor: cannot read .*: no such file$" "$work/err" || fail "$args: $(cat "$work/err")"
      ;;
    *) fail "unknown expectation $expect" ;;
  esac
done <<'CASES'
|dialogue
--help|help
-h|help
--help MAIN|help
MAIN --help|help
--version|version
x --version y|version
MAIN|analysis
main|analysis
MAIN.PRG|analysis
-d EMPTY MAIN|analysis
--drive=./ MAIN|analysis
--format tree MAIN|analysis
-- --help|missing
help|missing
--bogus|usage
--bogus MAIN|usage
-V|usage
--help=all|help
--versions|usage
--Version|usage
--strict|usage
-d x|usage
-o|usage
--format|usage
--format xml MAIN|usage
--format=Tree MAIN|usage
EMPTY|usage
--xref --format dot MAIN|usage
--summary --format report MAIN|usage
--classic --format json MAIN|usage
--classic --full MAIN|usage
--classic --format report MAIN OTHER|usage
CASES
exit 0
