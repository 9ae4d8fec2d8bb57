#!/usr/bin/env bash
# Runs kaltor with command-line arguments: --help and --version print and exit 0 without
# reading the keyboard or touching a file; any other argument is ignored and the run is the
# usual dialogue.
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
# $work/out, what it left unread of standard input in $work/unread and the exit status in
# $status; fails on anything written to standard error.
run() {
  rm -rf "$work/dir" && mkdir "$work/dir" && cp "$work/MAIN.PRG" "$work/dir/"
  printf '%s' "$old_report" >"$work/dir/KALTOR.TXT"
  status=0
  (cd "$work/dir" && { "$kaltor" "$@" >"$work/out" 2>"$work/err"; s=$?; cat >"$work/unread"; exit $s; }) \
    <"$work/answers" || status=$?
  [ -s "$work/err" ] && fail "$*: wrote to standard error: $(cat "$work/err")"
  [ "$status" -eq 0 ] || fail "$*: exit status $status"
}

untouched() {
  [ "$(cat "$work/dir/KALTOR.TXT")" = "$old_report" ] || fail "$*: KALTOR.TXT was touched"
  [ "$(ls -A "$work/dir" | tr '\n' ' ')" = "KALTOR.TXT MAIN.PRG " ] || fail "$*: files changed"
  cmp -s "$work/unread" "$work/answers" || fail "$*: read standard input"
}

# arguments | what is printed
while IFS='|' read -r args expect; do
  read -r -a argv <<<"$args"
  run "${argv[@]}"
  case $expect in
    help)
      untouched "$args"
      [ "$(head -n 1 "$work/out")" = "Usage: kaltor [--help | --version]" ] ||
        fail "$args: no usage line"
      grep -q 'kaltor(1)' "$work/out" || fail "$args: help does not name the manual"
      grep -q 'exit status is 0, or 1 when' "$work/out" || fail "$args: help misstates the exit status"
      ;;
    version)
      untouched "$args"
      [ "$(cat "$work/out")" = "kaltor $version" ] || fail "$args: printed $(cat "$work/out")"
      ;;
    run)
      help_size=$(wc -c <"$here/help_screen")
      cmp -s -n "$help_size" "$work/out" "$here/help_screen" || fail "$args: no dialogue"
      head -c 19 "$work/dir/KALTOR.TXT" | grep -qx 'KALTOR utility scan' ||
        fail "$args: no new report"
      ;;
  esac
done <<'CASES'
--help|help
--version|version
--help --version|help
--version --help|version
x --version y|version
-- --help|help
--bogus|run
-h|run
-V|run
help|run
--help=all|run
--versions|run
--Version|run
CASES
exit 0
