#!/usr/bin/env bash
# The conversion the README and the manual page give for files saved with LF line ends,
# `unix2dos -f *.PRG`, tried on such files as dBase leaves them: the last one ends in the
# Ctrl-Z that plain unix2dos takes for a binary file and skips. Once converted, every call
# of the application is found.
#   line_ends.sh KALTOR
set -u
kaltor=$(realpath "$1")
fail() { echo "FAIL: $*"; exit 1; }
command -v unix2dos >/dev/null || { echo "unix2dos is not installed (Debian: dos2unix)"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

printf 'DO MENU\nDO REPORTS\nRETURN\n' >"$work/MAIN.PRG"
printf 'REPORT FORM SALES\nRETURN\n\032' >"$work/MENU.PRG"
printf 'RETURN\n\032' >"$work/REPORTS.PRG"
printf 'form' >"$work/SALES.FRM"

tree() {
  rm -f "$work/KALTOR.TXT"
  (cd "$work" && printf '\nMAIN\n' | "$kaltor" >/dev/null) || fail "kaltor exited with $?"
  tr -d '\032\000' <"$work/KALTOR.TXT" | sed 's/\r$//' | tail -n +4
}

expected=$'     MENU.PRG\n          SALES.FRM\n     REPORTS.PRG'
before=$(tree) || exit 1
# Read as one long line, the first file calls a program named "MENU<LF>DO".
[ "$before" != "$expected" ] || fail "LF line ends were read as line ends"
(cd "$work" && unix2dos -q -f *.PRG) || fail "unix2dos -f failed"
after=$(tree) || exit 1
[ "$after" = "$expected" ] || fail "tree after unix2dos -f: $after"
cmp -s "$work/MENU.PRG" <(printf 'REPORT FORM SALES\r\nRETURN\r\n\032') || fail "MENU.PRG not converted"
echo "line_ends: passed"
