#!/usr/bin/env bash
# Times an analysis run (kaltor START) against its floor: kaltor_read_all, which opens, reads
# to the end and closes every file of the application once. Runs the two in turn, paired,
# and reports the medians, the median of the paired ratios and the peak resident memory;
# and the same against the checked floor (kaltor_read_all --checked), which opens each file
# as the run does on Linux, its entry checked before it is opened.
# Applications: one of kaltor_appgen (300 programs, calls added until the dialogue's scan
# would read 200 MB), and a generated one of 100 000 programs; then a program that calls
# itself and its caller, which the dialogue can't finish, against the analysis run.
#
#   bench/analysis.sh [--runs R] [--programs N] [--build DIR] [--baseline KALTOR] [--keep]
#
# --runs      paired runs per application (default 11)
# --programs  programs of the large application (default 100000)
# --build     build folder, configured and built here if needed (default build-bench-analysis)
# --baseline  an earlier build's kaltor, run in the same rounds (after checking that it writes
#             the same tree): its median and the median of the paired ratios this / baseline
set -euo pipefail

runs=11
programs=100000
keep=0
baseline=
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-bench-analysis
while [ $# -gt 0 ]; do
  case $1 in
    --runs) runs=$2; shift 2 ;;
    --programs) programs=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    --baseline) baseline=$(realpath "$2"); shift 2 ;;
    --keep) keep=1; shift ;;
    *) sed -n '2,/^set -e/p' "$0" | sed '$d' >&2; exit 2 ;;
  esac
done

. "$root/bench/common.sh"
bench_build "$build" kaltor kaltor_appgen kaltor_read_all
[ -x /usr/bin/time ] || { echo "analysis.sh: needs /usr/bin/time (Debian package time)" >&2; exit 1; }

bench_work_folder analysis
cd "$work"
# The programs run from paths of one length, copied here: the length of a program's path
# moves where its stack starts, and the same build ran 4 to 7 % slower from the build folder
# than from a shorter path.
mkdir this base floor
cp "$kaltor" this/kaltor
kaltor=$work/this/kaltor
cp "$build/kaltor_read_all" floor/kaltor
read_all=$work/floor/kaltor
if [ -n "$baseline" ]; then
  cp "$baseline" base/kaltor
  baseline=$work/base/kaltor
fi

# Seconds a command takes, to the microsecond.
seconds() {
  local start=$EPOCHREALTIME
  "$@" >/dev/null
  echo "$start $EPOCHREALTIME" | awk '{ printf "%.6f\n", $2 - $1 }'
}
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# compare NAME FOLDER START: paired runs, the floor first in odd rounds and second in even,
# the checked floor last in odd rounds and first in even;
# the baseline first where the floor is second, last where it is first.
compare() {
  local name=$1 folder=$2 start=$3
  "$kaltor" "$folder/$start" >/dev/null  # the page cache warm for both
  "$read_all" "$folder" >/dev/null
  : >k.times; : >r.times; : >ratios; : >b.times; : >b.ratios; : >c.times; : >c.ratios
  if [ -n "$baseline" ]; then
    cmp -s <("$kaltor" "$folder/$start") <("$baseline" "$folder/$start") ||
      { echo "analysis.sh: the baseline writes another tree for $name" >&2; exit 1; }
  fi
  for ((i = 0; i < runs; i++)); do
    if [ -n "$baseline" ] && ! ((i % 2)); then b=$(seconds "$baseline" "$folder/$start"); fi
    if ((i % 2)); then
      c=$(seconds "$read_all" --checked "$folder")
      k=$(seconds "$kaltor" "$folder/$start"); r=$(seconds "$read_all" "$folder")
    else
      r=$(seconds "$read_all" "$folder"); k=$(seconds "$kaltor" "$folder/$start")
      c=$(seconds "$read_all" --checked "$folder")
    fi
    echo "$k" >>k.times; echo "$r" >>r.times; echo "$c" >>c.times
    awk -v k="$k" -v r="$r" 'BEGIN { printf "%.4f\n", k / r }' >>ratios
    awk -v k="$k" -v c="$c" 'BEGIN { printf "%.4f\n", k / c }' >>c.ratios
    if [ -n "$baseline" ]; then
      if ((i % 2)); then b=$(seconds "$baseline" "$folder/$start"); fi
      echo "$b" >>b.times
      awk -v k="$k" -v b="$b" 'BEGIN { printf "%.4f\n", k / b }' >>b.ratios
    fi
  done
  local rss lines files bytes
  rss=$(/usr/bin/time -f %M "$kaltor" "$folder/$start" 2>&1 >tree.txt | tail -n 1)
  lines=$(wc -l <tree.txt)
  read -r files bytes < <("$read_all" "$folder" | awk '{ v[$1] = $2 } END { print v["files"], v["bytes"] }')
  printf '%-22s %7s files %11s bytes  tree %8s lines  kaltor %8.4f s  floor %8.4f s  ratio %5.2f (paired %5.2f)  peak RSS %6.1f MiB\n' \
    "$name" "$files" "$bytes" "$lines" "$(median <k.times)" "$(median <r.times)" \
    "$(awk -v k="$(median <k.times)" -v r="$(median <r.times)" 'BEGIN { print k / r }')" \
    "$(median <ratios)" "$(awk -v m="$rss" 'BEGIN { print m / 1024 }')"
  printf '%-22s checked floor %8.4f s  ratio %5.2f (paired %5.2f)\n' "" "$(median <c.times)" \
    "$(awk -v k="$(median <k.times)" -v c="$(median <c.times)" 'BEGIN { print k / c }')" \
    "$(median <c.ratios)"
  if [ -n "$baseline" ]; then
    printf '%-22s baseline %8.4f s  this / baseline (paired) %5.3f\n' "" "$(median <b.times)" \
      "$(median <b.ratios)"
  fi
}

# 1. kaltor_appgen's application.
"$build/kaltor_appgen" appgen --programs 300 --scan-mb 200 --seed 1 >/dev/null
compare "appgen, 300 programs" appgen MAIN

# 2. A large application, shaped as real ones are: menus over menus (each program calls the
# three of its next level, about ten levels deep), shared utility programs (the last tenth)
# called from everywhere, a call back into the caller now and then, and in each fifty one
# that sets a procedure file of its own and calls its procedures. Comments, code, CR LF.
perl - "$programs" large <<'PERL'
use strict; use warnings;
my ($n, $dir) = @ARGV;
mkdir $dir or die "$dir: $!";
srand(7);
my $utilities = int($n / 10);
my $menus = $n - $utilities;
for my $i (0 .. $n - 1) {
  my $name = $i == 0 ? "MAIN" : sprintf("P%d", $i);
  my @calls;
  if ($i < $menus) {
    push @calls, grep { $_ < $menus } (3 * $i + 1 .. 3 * $i + 3);
    push @calls, $menus + int(rand($utilities)) for 1 .. 2;
    push @calls, int(($i - 1) / 3) if $i > 0 && $i % 7 == 0;  # back to the menu above
  }
  my $text = "* $name.PRG - generated program $i\r\n* keeps the records of part $i\r\n"
    . "SET TALK OFF\r\nUSE PARTS INDEX PARTNO\r\nSTORE 0 TO nCount\r\n";
  if ($i % 50 == 0) {
    my $lib = sprintf("LIB%d", $i / 50);
    $text .= "SET PROCEDURE TO $lib\r\nDO OPEN$i\r\n";
    open my $l, '>', "$dir/$lib.PRG" or die;
    print $l "* $lib.PRG - procedures\r\n";
    print $l "PROCEDURE OPEN$i\r\n   SELECT 1\r\n   USE PARTS\r\nRETURN\r\n";
    print $l "PROCEDURE CLOSE$_\r\n   CLOSE DATABASES\r\nRETURN\r\n" for 1 .. 4;
    close $l or die;
  }
  for my $c (@calls) {
    my $callee = $c == 0 ? "MAIN" : "P$c";
    $text .= "DO WHILE .NOT. EOF()\r\n   IF nCount > 10\r\n      DO $callee WITH nCount\r\n"
      . "   ENDIF\r\n   SKIP\r\nENDDO\r\n";
  }
  $text .= "REPORT FORM PARTS TO PRINT\r\n" if $i % 20 == 0;
  $text .= "CLOSE DATABASES\r\nRETURN\r\n";
  open my $f, '>', "$dir/$name.PRG" or die; print $f $text; close $f or die;
}
open my $f, '>', "$dir/PARTS.FRM" or die; print $f "form\r\n"; close $f or die;
PERL
compare "$programs programs" large MAIN

# 3. A program that calls itself and its caller: the dialogue follows every call to a depth
# of 14 and does not finish; the analysis run shows each call once.
mkdir selfcall
printf 'DO MAIN\r\nDO SUB\r\nDO MAIN\r\nDO SUB\r\n' >selfcall/MAIN.PRG
printf 'DO MAIN\r\nDO SUB\r\nDO MAIN\r\nDO SUB\r\n' >selfcall/SUB.PRG
(cd selfcall && start=$EPOCHREALTIME && status=0 &&
  { printf '\nMAIN\n' | timeout 10 "$kaltor" >/dev/null || status=$?; } &&
  echo "self-calling: the dialogue after $(echo "$start $EPOCHREALTIME" | awk '{ printf "%.1f", $2 - $1 }') s: $([ "$status" = 124 ] && echo "stopped, not finished" || echo "finished ($status)"), KALTOR.TXT $(du -m KALTOR.TXT | cut -f1) MB")
echo "self-calling: the analysis run $(seconds "$kaltor" selfcall/MAIN) s, $("$kaltor" selfcall/MAIN | wc -l) lines"
