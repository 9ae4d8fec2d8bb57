#!/usr/bin/env bash
# Runs the real kaltor with one real system call failing at a time: every counted use of
# open, stat, faccessat (the read check of a probe), read, write, close and unlink in a
# whole run, with each errno below, and short writes. Checks the screen, the report file,
# the exit status (1 after a fatal failure, else 0) and that no file is left open. The
# messages come from the table of failure messages that the unit tests read too.
#   fault_calls.sh KALTOR FAIL_CALL_LIBRARY FAILURE_MESSAGES_TABLE
set -u
if [ -n "${KALTOR_UNDER_VALGRIND:-}" ]; then
  echo "fault_calls: a preloaded library can't reach a program run by valgrind"
  echo "0 passed, 0 failed, 1 skipped"
  exit 0
fi
kaltor=$(realpath "$1")
library=$(realpath "$2")
table=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# An instrumented program objects to a library loaded before its runtime; here it is meant.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"

# The errnos tried, by number, and the name of each.
declare -A errno_name
errnos=
for name in ENOENT EIO ENXIO EACCES ENOSPC EROFS EDQUOT; do
  number=$(perl -MErrno -e "print Errno::$name()") || { echo "no errno $name"; exit 1; }
  errno_name[$number]=$name
  errnos="$errnos $number"
done
passed=0
failed=0

# The application: calls, a missing program, forms, a procedure file with enough long
# procedure names for a report of several writes.
app=$work/app
mkdir -p "$app"
printf '%s\r\n' '* MAIN.PRG' 'DO MENU' 'DO BACKUP' 'REPORT FORM SALES TO PRINT' \
  'SET PROCEDURE TO LIB' 'CLOSE PROCEDURE' 'DO LAST' 'RETURN' >"$app/MAIN.PRG"
printf '%s\r\n' 'SET FORMAT TO ENTRY' 'RETURN' >"$app/MENU.PRG"
printf 'form' >"$app/SALES.FRM"
printf 'format' >"$app/ENTRY.FMT"
printf '' >"$app/LAST.PRG"
perl -e 'for $i (0..299) { print "PROCEDURE P${i}_", chr(65 + $i % 26) x 230, "\r\nRETURN\r\n" }' \
  >"$app/LIB.PRG"
head -c 384 /dev/urandom >"$app/KALTOR.TXT"  # left by an earlier run

# Runs kaltor in a fresh copy of the application, less the file $missing if set; the
# results stay in folder $1.
missing=
run() {
  local dir=$1
  shift
  rm -rf "$dir"
  cp -a "$app" "$dir"
  [ -n "$missing" ] && rm -f "$dir/$missing"
  local status=0
  (cd "$dir" && env KALTOR_FAIL_LOG="$dir/.calls" "$@" LD_PRELOAD="$library" "$kaltor" <<<$'\nMAIN' >.screen 2>.stderr) ||
    status=$?
  echo "$status" >"$dir/.status"
}

fail() {
  echo "FAIL: $case_name: $*"
  failed=$((failed + 1))
}

# The message of a fatal failure of operation $1 (create, write or read, as the table names
# them) with errno number $2: the table's kind of failure for that errno, then its message.
message() {
  awk -v operation="$1" -v name="${errno_name[$2]}" '
    $1 == "errno" && $2 == name { kind = $3 }
    $1 == "message" {
      text = $0
      sub(/^[ \t]*[^ \t]+[ \t]+[^ \t]+[ \t]+[^ \t]+[ \t]+/, "", text)
      messages[$2 " " $3] = text
    }
    END {
      if (kind == "" || !((operation " " kind) in messages)) exit 1
      print messages[operation " " kind]
    }' "$table" || echo "(no message for $1 with errno $2 in $table)"
}
create_message() { message create "$1"; }
write_message() { message write "$1"; }
read_message() { message read "$1"; }

# Common to every run: the exit status ($2: 0 for a completed run, 1 after a fatal failure),
# nothing on standard error, no file left open.
check_common() {
  local dir=$1 status=$2
  [ "$(cat "$dir/.status")" = "$status" ] ||
    { fail "exit status $(cat "$dir/.status"), not $status"; return 1; }
  [ -s "$dir/.stderr" ] && { fail "standard error: $(head -c 200 "$dir/.stderr")"; return 1; }
  grep -q '^left-open' "$dir/.calls" && { fail "$(grep '^left-open' "$dir/.calls")"; return 1; }
  return 0
}

# The screen of a fatal failure: the clean screen up to a point, then the message.
check_fatal_screen() {
  local dir=$1 message=$2
  local tail=$'\n'"$message"$'\n\n'
  local size
  size=$(wc -c <"$dir/.screen")
  [ "$(tail -c ${#tail} "$dir/.screen")" = "$(printf '%s' "$tail")" ] ||
    { fail "screen does not end with the message '$message'"; return 1; }
  cmp -s <(head -c $((size - ${#tail})) "$dir/.screen") \
    <(head -c $((size - ${#tail})) "$work/clean/.screen") ||
    { fail "screen before the message differs from the clean run"; return 1; }
}

# A completed report: text, one 0x1A, zero filler to a record boundary; its text a prefix of
# the clean report's.
check_completed_report() {
  local dir=$1
  perl -e '
    local $/; open F, "<", $ARGV[0] or exit 1; $r = <F>; open G, "<", $ARGV[1]; $c = <G>;
    exit 2 if length($r) % 128;
    ($t, $f) = $r =~ /^([^\x1a]*)\x1a(\0*)$/ or exit 3;
    exit 4 if length($f) >= 128;
    ($ct) = $c =~ /^([^\x1a]*)/;
    exit 5 if substr($ct, 0, length $t) ne $t;
    exit 6 if $t !~ /^KALTOR utility scan\r\n\r\nMAIN\.PRG\r\n/;
  ' "$dir/KALTOR.TXT" "$work/clean/KALTOR.TXT" || fail "report not a completed prefix ($?)"
}

run "$work/clean"
cp "$work/clean/.calls" "$work/clean.log"
case_name=clean
check_common "$work/clean" 0 || exit 1
grep -q 'BACKUP.PRG (file not found)' "$work/clean/KALTOR.TXT" || { fail "clean report"; exit 1; }
[ "$(grep -c '^write ' "$work/clean.log")" -ge 2 ] || { fail "fewer than two report writes"; exit 1; }
# Forms and formats are probed (stat, then the read check), never opened.
[ "$(grep -c '^faccessat .*\.F[RM][MT]$' "$work/clean.log")" = 2 ] || { fail "not one read check per probe"; exit 1; }
grep -q '^open .*\.F[RM][MT]$' "$work/clean.log" && { fail "a form or format was opened"; exit 1; }

declare -A oracle  # runs with one file missing, by name

opened=
entry_close=
while read -r call n name size; do
  # A file taken by its entry first (O_PATH) is opened for reading through /proc: a failure
  # there, or of the close of the entry's descriptor after it, fails the open of that file.
  kind=$call
  if [ "$call" = open ] && [[ $name == /proc/self/fd/* ]]; then
    name=$opened
    entry_close=$name
  elif [ "$call" = open ]; then
    opened=$name
  elif [ "$call" = close ] && [ "$name" = "$entry_close" ]; then
    kind=open
    entry_close=
  fi
  for errno in $errnos; do
    case_name="$call #$n ($name) errno $errno"
    dir=$work/run
    run "$dir" KALTOR_FAIL_CALL="$call" KALTOR_FAIL_NTH="$n" KALTOR_FAIL_ERRNO="$errno"
    # A failed open of a source is no failure of the run; all the others are fatal.
    case "$kind:$name" in
      open:KALTOR.TXT) status=1 ;;
      open:* | stat:* | faccessat:*) status=0 ;;
      *) status=1 ;;
    esac
    check_common "$dir" "$status" || continue
    before=$failed
    case "$kind:$name" in
      open:KALTOR.TXT)
        check_fatal_screen "$dir" "$(create_message "$errno")"
        [ -e "$dir/KALTOR.TXT" ] && fail "a report exists that was never created"
        ;;
      unlink:KALTOR.TXT)
        # No entry (ENOENT) is no failure; the exclusive creation then meets the old file.
        check_fatal_screen "$dir" "$(create_message "$errno")"
        cmp -s "$dir/KALTOR.TXT" "$app/KALTOR.TXT" || fail "the old report was changed"
        ;;
      open:* | stat:* | faccessat:*)
        # Any failed open or probe is a missing file: the same run as without that file. A name that
        # is no file of the application (the folder read to look for a name in DOS form, a
        # file that is missing anyway) stays missing; and a name that seems missing is looked
        # for in its folder, which finds it.
        if [ ! -f "$app/$name" ] || [ "$call:${errno_name[$errno]}" = stat:ENOENT ]; then
          cmp -s "$dir/.screen" "$work/clean/.screen" || fail "screen differs from the clean run"
          cmp -s "$dir/KALTOR.TXT" "$work/clean/KALTOR.TXT" || fail "report differs from the clean run"
        else
          if [ -z "${oracle[$name]:-}" ]; then
            oracle[$name]=$work/without-$name
            missing=$name run "${oracle[$name]}"
          fi
          cmp -s "$dir/.screen" "${oracle[$name]}/.screen" || fail "screen differs from a missing $name"
          cmp -s "$dir/KALTOR.TXT" "${oracle[$name]}/KALTOR.TXT" || fail "report differs from a missing $name"
        fi
        ;;
      read:*)
        check_fatal_screen "$dir" "$(read_message "$errno")"
        check_completed_report "$dir"
        ;;
      close:KALTOR.TXT)
        check_fatal_screen "$dir" "$(write_message "$errno")"
        cmp -s "$dir/KALTOR.TXT" "$work/clean/KALTOR.TXT" || fail "a failed close lost data"
        ;;
      close:*)
        check_fatal_screen "$dir" "$(read_message "$errno")"
        check_completed_report "$dir"
        ;;
      write:KALTOR.TXT)
        check_fatal_screen "$dir" "$(write_message "$errno")"
        expected=$(grep '^write ' "$work/clean.log" | head -n $((n - 1)) | awk '{s += $4} END {print s + 0}')
        cmp -s "$dir/KALTOR.TXT" <(head -c "$expected" "$work/clean/KALTOR.TXT") ||
          fail "report is not the $expected bytes written before the failure"
        [ "${errno_name[$errno]}" = ENOSPC ] && {
          # A short write: one record and a part reach the file, the part is taken back.
          case_name="$call #$n short, then ENOSPC"
          run "$dir" KALTOR_SHORT_WRITE="$n:200" KALTOR_FAIL_ERRNO=28
          check_common "$dir" 1 && check_fatal_screen "$dir" "Disk full"
          cmp -s "$dir/KALTOR.TXT" <(head -c $((expected + 128)) "$work/clean/KALTOR.TXT") ||
            fail "short write not cut back to $((expected + 128)) bytes"
          passed=$((passed + 1))
        }
        ;;
      *)
        fail "unexpected call"
        ;;
    esac
    [ "$failed" = "$before" ] && passed=$((passed + 1))
  done
done <"$work/clean.log"

# A short write whose cutting back fails too: the run still ends as a fatal failure.
case_name="short write, ftruncate fails"
run "$work/run" KALTOR_SHORT_WRITE=1:200 KALTOR_FAIL_ERRNO=28 KALTOR_FAIL_CALL=ftruncate KALTOR_FAIL_NTH=1
before=$failed
check_common "$work/run" 1 && check_fatal_screen "$work/run" "Disk full"
size=$(wc -c <"$work/run/KALTOR.TXT")
echo "fault_calls: with ftruncate failing the report keeps $size bytes"
[ "$failed" = "$before" ] && passed=$((passed + 1))

echo "fault_calls: $(wc -l <"$work/clean.log") calls counted"
echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
