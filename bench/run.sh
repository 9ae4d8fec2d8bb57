#!/usr/bin/env bash
# Times kaltor scanning a generated dBase III application against the floor: `cat` reading
# the very same files in the very same order. The order is taken from the report kaltor
# writes: its heading names the start file, and every listed program or procedure file that
# is not marked "(file not found)" was opened and read at that point of the scan.
#
#   bench/run.sh [--scan-mb M] [--programs N] [--runs R] [--seed S] [--build DIR] [--keep]
#
# --scan-mb   the least number of megabytes (10^6 bytes) the scan is to read (default 200)
# --programs  program files in the application (default 300)
# --runs      timed runs of each side; the best of each is reported (default 3)
# --build     build folder, configured and built here if needed (default build-bench)
# --keep      keep the work folder (application, report, visit list) and print its path
set -euo pipefail

scan_mb=200
programs=300
runs=3
seed=1
keep=0
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-bench
while [ $# -gt 0 ]; do
  case $1 in
    --scan-mb) scan_mb=$2; shift 2 ;;
    --programs) programs=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --seed) seed=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    --keep) keep=1; shift ;;
    *) sed -n '2,/^set -e/p' "$0" | sed '$d' >&2; exit 2 ;;
  esac
done

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKALTOR_BUILD_BENCH=ON \
    -DBUILD_TESTING=OFF >/dev/null
fi
cmake --build "$build" --target kaltor kaltor_appgen -j 4 >/dev/null
build=$(cd "$build" && pwd)
kaltor=$build/kaltor
[ -x /usr/bin/time ] || { echo "run.sh: needs /usr/bin/time (Debian package time)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/kaltor-bench.XXXXXX")
if [ "$keep" -eq 1 ]; then
  echo "work folder: $work"
else
  trap 'rm -rf "$work"' EXIT
fi
cd "$work"

"$build/kaltor_appgen" app --programs "$programs" --scan-mb "$scan_mb" --seed "$seed" >gen.txt
gen() { awk -v k="$1" '$1 == k { print $2 }' gen.txt; }

# The drive prefix "app/" makes every path app/NAME.PRG, relative to the work folder.
answers=$'app/\nMAIN\n'
run_kaltor() { printf '%s' "$answers" | "$kaltor" >/dev/null; }

# A first run, to warm the page cache and to learn the order of the files the scan reads.
run_kaltor
tr -d '\000\032' <KALTOR.TXT | awk -v RS='\r\n' '
  NR == 3 { print; next }
  NR > 3 {
    sub(/^ +/, "")
    if ($0 ~ /\.PRG$/) print "app/" $0
    else if ($0 ~ /\.PRG \(PROC\) $/) { sub(/ \(PROC\) $/, ""); print "app/" $0 }
  }' >visits
cp KALTOR.TXT first-report
(cd app && wc -lc -- *.PRG) | awk '$3 != "total" { print "app/" $3, $1, $2 }' >sizes
read -r visits lines bytes < <(awk '
  FNR == NR { lines[$1] = $2; bytes[$1] = $3; next }
  { n++; l += lines[$1]; b += bytes[$1] }
  END { printf "%d %d %d\n", n, l, b }' sizes visits)
expected=$(gen expected_scan_bytes)
if [ "$bytes" != "$expected" ]; then
  echo "run.sh: the report shows $bytes bytes read, the generator expected $expected" >&2
fi

run_cat() { xargs -d '\n' cat <visits >/dev/null; }
run_cat

now() { date +%s%N; }
best_kaltor=""
best_cat=""
peak_kib=0
for ((i = 0; i < runs; i++)); do
  start=$(now)
  printf '%s' "$answers" | /usr/bin/time -o rss -f '%M' "$kaltor" >/dev/null
  took=$(($(now) - start))
  [ -z "$best_kaltor" ] || [ "$took" -lt "$best_kaltor" ] && best_kaltor=$took
  rss=$(tail -n 1 rss)
  [ "$rss" -gt "$peak_kib" ] && peak_kib=$rss
  cmp -s KALTOR.TXT first-report || { echo "run.sh: the report changed between runs" >&2; exit 1; }

  start=$(now)
  /usr/bin/time -o /dev/null -f '%M' xargs -d '\n' cat <visits >/dev/null
  took=$(($(now) - start))
  [ -z "$best_cat" ] || [ "$took" -lt "$best_cat" ] && best_cat=$took
done

awk -v programs="$programs" -v app="$(gen app_bytes)" -v visits="$visits" -v lines="$lines" \
  -v bytes="$bytes" -v k="$best_kaltor" -v c="$best_cat" -v rss="$peak_kib" \
  -v report="$(wc -c <KALTOR.TXT)" -v runs="$runs" 'BEGIN {
  printf "application       %d programs, %.1f MB\n", programs, app / 1e6
  printf "scan              %d files read, %d lines, %d bytes (%.1f MB)\n", visits, lines, bytes, bytes / 1e6
  printf "report            %d bytes\n", report
  printf "kaltor            %.3f s  %.1f MB/s  %.2f M lines/s  (best of %d)\n", k / 1e9, bytes / (k / 1e9) / 1e6, lines / (k / 1e9) / 1e6, runs
  printf "cat floor         %.3f s  %.1f MB/s  (best of %d)\n", c / 1e9, bytes / (c / 1e9) / 1e6, runs
  printf "ratio             %.2f  (kaltor / floor)\n", k / c
  printf "peak RSS          %d KiB (%.2f MiB)\n", rss, rss / 1024
}'
