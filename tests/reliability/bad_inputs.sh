#!/usr/bin/env bash
# Bad input on the real program: odd bytes in names and answers, start files and report
# names that are not regular files, sources that change while they are read, and a screen
# that is closed or full. No run may hang, crash, end with the wrong exit status (1 only
# after a fatal failure) or touch a file it should not.
#   bad_inputs.sh KALTOR FAIL_CALL_LIBRARY
set -u
kaltor=$(realpath "$1")
library=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
passed=0
failed=0
limit=20  # seconds; a run that takes longer hangs
[ -n "${KALTOR_UNDER_VALGRIND:-}" ] && limit=300
skipped=0

fail() { echo "FAIL: $case_name: $*"; failed=$((failed + 1)); }

# new_case NAME: a fresh, empty working folder $dir.
new_case() {
  case_name=$1
  dir=$work/case$((passed + failed))
  mkdir -p "$dir"
  before=$failed
}
end_case() { [ "$failed" = "$before" ] && passed=$((passed + 1)); }

# run ANSWERS [VAR=VALUE...]: kaltor in $dir with the answers as standard input and the
# variables in its environment; the screen in $dir.screen. A run ends with exit status
# $expect (0 unless a case sets it).
expect=0
run() {
  local answers=$1
  shift
  local status=0
  (cd "$dir" && printf '%b' "$answers" | timeout "$limit" env "$@" "$kaltor" >"$dir.screen" \
    2>"$dir.stderr") || status=$?
  check_status "$status"
}

check_status() {
  case $1 in
    "$expect") ;;
    124) fail "hung (killed after $limit s)" ;;
    *) fail "exit status $1" ;;
  esac
  [ -s "$dir.stderr" ] && fail "standard error: $(head -c 300 "$dir.stderr")"
}

screen_has() { grep -qaF -- "$1" "$dir.screen" || fail "screen lacks '$1'"; }
report_has() { grep -qaF -- "$1" "$dir/KALTOR.TXT" 2>/dev/null || fail "report lacks '$1'"; }
no_report() { [ -e "$dir/KALTOR.TXT" ] && fail "a report was created"; true; }

# A completed report: length a multiple of 128, one end byte, zero filler.
report_complete() {
  perl -e 'local $/; open F, "<", $ARGV[0] or exit 1; $r = <F>;
    exit 2 if length($r) % 128 or $r !~ /^[^\x1a]*\x1a\0*$/; exit 3 if $r =~ /\x1a\0{128}/;' \
    "$dir/KALTOR.TXT" || fail "report is not complete ($?)"
}

# --- Odd bytes in answers and names.
new_case "NUL in the start file name"
run 'X\nMA\0000IN\n'
screen_has "not found....."
no_report
end_case

new_case "ESC, 0xFF and tab in the start file name"
printf 'DO SUB\r\n' >"$dir/"$'\e[2J\xff\t.PRG'
run '\n\e[2J\xff\t\n'
report_has $'\e[2J\xff\t.PRG\r\n'
report_has "     SUB.PRG (file not found)"
report_complete
end_case

new_case "NUL, ESC, 0xFF and tab in called names"
printf 'DO A\0B\r\nDO \e[31mRED\r\nDO \xff\xfe\r\nDO TAB\tBED\r\nREPORT FORM \xff\r\n' >"$dir/MAIN.PRG"
printf 'RETURN\r\n' >"$dir/AB.PRG"
printf '' >"$dir/"$'\xff\xfe.PRG'
printf '' >"$dir/"$'TAB\tBED.PRG'
run '\nMAIN\n'
report_has $'     AB.PRG\r\n'
report_has $'     \e[31mRED.PRG (file not found)\r\n'
report_has $'     \xff\xfe.PRG\r\n'
report_has $'     TAB\tBED.PRG\r\n'
report_has $'     \xff.FRM (file not found)\r\n'
report_complete
end_case

new_case "answers of 255 and 256 characters"
a255=$(printf 'A%.0s' {1..255})
run "${a255}C\n${a255}B\n"
# The 256th character is refused with a beep; the name is too long for the file system.
# The screen wraps at 80 columns, so the check reads it without its line ends.
flat=$(tr -d '\n' <"$dir.screen")
[[ $flat == *"scan :${a255}"$'\a'"Enter filename where scan is to start :${a255}"$'\a'* ]] ||
  fail "the 256th characters were not refused with a beep"
[[ $flat == *$'\a'"${a255}${a255}.PRG not found....." ]] || fail "no not-found message"
no_report
end_case

new_case "a start name of 251 characters (the longest file name)"
a251=$(printf 'M%.0s' {1..251})
printf 'DO %s\r\n' "$a251" >"$dir/$a251.PRG"
run "\n$a251\n"
report_has "$a251.PRG"$'\r\n'"     $a251.PRG"
report_complete
end_case

# --- Start paths and called files that are not regular files.
for kind in directory fifo dev-zero dangling-link link-loop; do
  new_case "start file is a $kind"
  case $kind in
    directory) mkdir "$dir/MAIN.PRG" ;;
    fifo) mkfifo "$dir/MAIN.PRG" ;;
    dev-zero) ln -s /dev/zero "$dir/MAIN.PRG" ;;
    dangling-link) ln -s NOWHERE.PRG "$dir/MAIN.PRG" ;;
    link-loop) ln -s MAIN.PRG "$dir/MAIN.PRG" ;;
  esac
  printf 'old' >"$dir/KALTOR.TXT"
  run '\nMAIN\n'
  screen_has "MAIN.PRG not found....."
  [ "$(cat "$dir/KALTOR.TXT")" = old ] || fail "old report touched"
  end_case
done

new_case "called files that are not regular files"
printf '%s\r\n' 'DO DIR' 'DO FIFO' 'DO ZERO' 'DO DANGLING' 'DO LOOPA' 'REPORT FORM FIFO' \
  'SET FORMAT TO ZERO' 'SET PROCEDURE TO DIR' 'DO GOOD' >"$dir/MAIN.PRG"
mkdir "$dir/DIR.PRG"
mkfifo "$dir/FIFO.PRG" "$dir/FIFO.FRM"
ln -s /dev/zero "$dir/ZERO.PRG"
ln -s /dev/zero "$dir/ZERO.FMT"
ln -s NOWHERE "$dir/DANGLING.PRG"
ln -s LOOPB.PRG "$dir/LOOPA.PRG"
ln -s LOOPA.PRG "$dir/LOOPB.PRG"
printf 'RETURN' >"$dir/GOOD.PRG"
run '\nMAIN\n'
for item in DIR.PRG FIFO.PRG ZERO.PRG DANGLING.PRG LOOPA.PRG FIFO.FRM ZERO.FMT; do
  report_has "     $item (file not found)"$'\r\n'
done
report_has "     DIR.PRG (PROC)  (file not found)"$'\r\n'
report_has "     GOOD.PRG"$'\r\n'
report_complete
end_case

# --- The report name taken by something else.
new_case "KALTOR.TXT is a directory"
printf 'DO X\r\n' >"$dir/MAIN.PRG"
mkdir "$dir/KALTOR.TXT"
printf 'keep' >"$dir/KALTOR.TXT/inside"
expect=1 run '\nMAIN\n'
screen_has $'\nToo many files\n\n'
[ "$(cat "$dir/KALTOR.TXT/inside")" = keep ] || fail "the directory's content changed"
end_case

for link in symbolic hard dangling; do
  new_case "KALTOR.TXT is a $link link"
  printf 'DO X\r\n' >"$dir/MAIN.PRG"
  printf 'precious' >"$dir/victim"
  case $link in
    symbolic) ln -s victim "$dir/KALTOR.TXT" ;;
    hard) ln "$dir/victim" "$dir/KALTOR.TXT" ;;
    dangling) ln -s victim-to-be "$dir/KALTOR.TXT" ;;
  esac
  run '\nMAIN\n'
  [ "$(cat "$dir/victim")" = precious ] || fail "the linked file was changed"
  [ -e "$dir/victim-to-be" ] && fail "the link's target was created"
  [ -L "$dir/KALTOR.TXT" ] && fail "the report is still a link"
  report_has "     X.PRG (file not found)"
  report_complete
  end_case
done

# --- Sources that change while they are read (a big start file read in several pieces).
big() {
  perl -e 'print "* filler line number $_ of the start file, long enough to matter\r\n" for 1..3000;
    print "DO LAST\r\n"' >"$dir/MAIN.PRG"
  printf 'RETURN' >"$dir/LAST.PRG"
}
for change in vanishes truncated grows; do
  new_case "start file $change during the scan"
  if [ -n "${KALTOR_UNDER_VALGRIND:-}" ]; then
    echo "SKIP: $case_name: a preloaded library can't reach a program run by valgrind"
    skipped=$((skipped + 1))
    continue
  fi
  big
  case $change in
    vanishes) hook="rm '$dir/MAIN.PRG'" ;;
    truncated) hook="truncate -s 70000 '$dir/MAIN.PRG'" ;;
    grows) hook="printf 'DO EXTRA\r\n' >>'$dir/MAIN.PRG'" ;;
  esac
  run '\nMAIN\n' KALTOR_BEFORE_READ="2:$hook" LD_PRELOAD="$library"
  report_complete
  case $change in
    vanishes) report_has "     LAST.PRG"$'\r\n' ;;
    truncated) grep -qa LAST "$dir/KALTOR.TXT" && fail "read past the new end" ;;
    grows) report_has "     EXTRA.PRG (file not found)" ;;
  esac
  end_case
done

# --- A screen that can't take the output.
bigscreen() {
  printf '%s\r\n' 'SET PROCEDURE TO LIB' >"$dir/MAIN.PRG"
  perl -e 'print "PROCEDURE P${_}_", "N" x 200, "\r\n" for 1..1000' >"$dir/LIB.PRG"
}
new_case "standard output closed"
bigscreen
status=0
(cd "$dir" && printf '\nMAIN\n' | timeout "$limit" "$kaltor" >&- 2>"$dir.stderr") || status=$?
check_status "$status"
report_has "P1000_"
report_complete
end_case

new_case "standard output and standard error closed"
# The files then get the lowest descriptors, 1 and 2: the screen must not reach the report.
# (valgrind itself can't start without a standard error.)
if [ -n "${KALTOR_UNDER_VALGRIND:-}" ]; then
  echo "SKIP: $case_name: valgrind needs its standard error"
  skipped=$((skipped + 1))
else
  bigscreen
  status=0
  (cd "$dir" && printf '\nMAIN\n' | timeout "$limit" "$kaltor" >&- 2>&-) || status=$?
  check_status "$status"
  report_has "P1000_"
  report_complete
  grep -qa "Enter logical drive" "$dir/KALTOR.TXT" && fail "the screen went into the report"
  grep -qa "Enter logical drive" "$dir/LIB.PRG" "$dir/MAIN.PRG" && fail "the screen went into a source"
  end_case
fi

new_case "standard output is /dev/full"
bigscreen
status=0
(cd "$dir" && printf '\nMAIN\n' | timeout "$limit" "$kaltor" >/dev/full 2>"$dir.stderr") || status=$?
check_status "$status"
report_has "P1000_"
report_complete
end_case

new_case "standard output a full pipe whose reader goes away"
bigscreen
# The reader takes nothing for a second, then closes the pipe: the program must go on.
status=$(cd "$dir" && printf '\nMAIN\n' | { timeout "$limit" "$kaltor" 2>"$dir.stderr"; echo $? >"$dir.status"; } | (sleep 1; exit 0); cat "$dir.status")
check_status "$status"
report_has "P1000_"
report_complete
end_case

new_case "standard input closed"
printf 'DO X\r\n' >"$dir/MAIN.PRG"
status=0
(cd "$dir" && timeout "$limit" "$kaltor" <&- >"$dir.screen" 2>"$dir.stderr") || status=$?
check_status "$status"
no_report
end_case

echo "$passed passed, $failed failed, $skipped skipped"
[ "$failed" = 0 ]
