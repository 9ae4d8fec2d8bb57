#!/usr/bin/env bash
# Runs kaltor on one end-to-end case and compares what it shows and writes.
#
# A case is a folder:
#   files/          the application; copied into an empty working folder
#   answers         the bytes typed at the prompts (fed through a pipe)
#   screen          what the screen shows after the help text
#   report          the expected KALTOR.TXT text before its end byte, LF for CR LF (a last
#                   line without LF was left open); or report.bin, the whole file byte for byte; or no-report, when the run
#                   must leave the folder's KALTOR.TXT as it was (or absent)
#   posix-only or windows-only   (optional) the case runs only there, because it
#                   depends on how that system names files; the file says why
#
# KALTOR_RUNNER, when set, is the command that runs the program (wine for kaltor.exe), and
# KALTOR_SCREEN_EOL=crlf says that the program ends screen lines with CR LF, as on Windows:
# the expected screens are then compared with every LF as CR LF.
set -u
kaltor=$1
case_dir=$2
here=$(cd "$(dirname "$0")" && pwd)
runner=${KALTOR_RUNNER:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

[ -d "$case_dir/files" ] && cp -a "$case_dir/files/." "$work/"
before=""
[ -e "$work/KALTOR.TXT" ] && before=$(od -An -tx1 "$work/KALTOR.TXT")

status=0
(cd "$work" && $runner "$kaltor" <"$case_dir/answers" >"$work/.screen" 2>"$work/.stderr") || status=$?
fail() { echo "FAIL: $*"; exit 1; }
[ "$status" -eq 0 ] || fail "exit status $status"
[ -s "$work/.stderr" ] && fail "wrote to standard error: $(cat "$work/.stderr")"

screen_text() {
  if [ "${KALTOR_SCREEN_EOL:-lf}" = crlf ]; then perl -pe 's/\n/\r\n/' "$1"; else cat "$1"; fi
}
screen_text "$here/help_screen" >"$work/.help"
screen_text "$case_dir/screen" >"$work/.screen.expected"
help_size=$(wc -c <"$work/.help")
cmp -s -n "$help_size" "$work/.screen" "$work/.help" || fail "help text differs"
tail -c +"$((help_size + 1))" "$work/.screen" >"$work/.screen.rest"
if ! cmp -s "$work/.screen.rest" "$work/.screen.expected"; then
  diff <(cat -A "$work/.screen.expected") <(cat -A "$work/.screen.rest")
  fail "screen differs"
fi

if [ -e "$case_dir/no-report" ]; then
  after=""
  [ -e "$work/KALTOR.TXT" ] && after=$(od -An -tx1 "$work/KALTOR.TXT")
  [ "$before" = "$after" ] || fail "KALTOR.TXT was touched"
  exit 0
fi

[ -f "$work/KALTOR.TXT" ] || fail "no KALTOR.TXT"
if [ -f "$case_dir/report.bin" ]; then
  cp "$case_dir/report.bin" "$work/.expected"
else
  # LF becomes CR LF; a last line without LF was left open by the run.
  perl -pe 's/\n/\r\n/' "$case_dir/report" >"$work/.expected"
  printf '\032' >>"$work/.expected"
  size=$(wc -c <"$work/.expected")
  pad=$(( (128 - size % 128) % 128 ))
  head -c "$pad" /dev/zero >>"$work/.expected"
fi
if ! cmp -s "$work/KALTOR.TXT" "$work/.expected"; then
  diff <(od -c "$work/.expected") <(od -c "$work/KALTOR.TXT") | head -20
  fail "KALTOR.TXT differs"
fi
exit 0
