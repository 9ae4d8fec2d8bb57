#!/usr/bin/env bash
# Times `kaltor --format html` against the plain analysis run (the tree) on a generated dBase
# III application, paired run by run, output to /dev/null; prints the median ratio, the
# page's size, and (with Chromium and python3-selenium) the page's load time to its tree
# shown and the time of a search, in headless Chromium.
#
#   bench/html_page.sh [--programs N] [--scan-mb M] [--runs R] [--seed S] [--build DIR] [--keep]
#
# --programs  program files in the application (default 400)
# --scan-mb   the generator's calls (default 200, as bench/run.sh)
# --runs      pairs (default 11) and page loads (5)
# --build     build folder, configured and built here if needed (default build-bench)
# --keep      keep the work folder and print its path
set -euo pipefail

programs=400
scan_mb=200
runs=11
seed=1
keep=0
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-bench
while [ $# -gt 0 ]; do
  case $1 in
    --programs) programs=$2; shift 2 ;;
    --scan-mb) scan_mb=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --seed) seed=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    --keep) keep=1; shift ;;
    *) sed -n '2,/^set -e/p' "$0" | sed '$d' >&2; exit 2 ;;
  esac
done

. "$root/bench/common.sh"
bench_build "$build" kaltor kaltor_appgen

bench_work_folder html
cd "$work"
"$build/kaltor_appgen" app --programs "$programs" --scan-mb "$scan_mb" --seed "$seed" >gen.txt

seconds() {
  local start end
  start=$EPOCHREALTIME
  "$kaltor" "$@" app/MAIN >/dev/null || [ $? -eq 3 ]
  end=$EPOCHREALTIME
  echo "$start $end" | awk '{ printf "%.6f\n", $2 - $1 }'
}
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

seconds >/dev/null  # warm the page cache
: >plain.txt; : >page.txt; : >ratio.txt
for _ in $(seq "$runs"); do
  p=$(seconds)
  q=$(seconds --format html)
  echo "$p" >>plain.txt; echo "$q" >>page.txt
  awk -v p="$p" -v q="$q" 'BEGIN { printf "%.4f\n", q / p }' >>ratio.txt
done
"$kaltor" --format html -o page.html app/MAIN || [ $? -eq 3 ]
"$kaltor" app/MAIN >tree.txt || [ $? -eq 3 ]
reached=$("$kaltor" --summary app/MAIN | awk '/^program files / && NF == 5 { print $3 }' || true)
printf 'application: %s files, %s program files reached, tree %s lines\n' \
  "$(find app -type f | wc -l)" "$reached" "$(wc -l <tree.txt)"
printf 'plain %.3fs  html %.3fs  ratio %.2f  page %s bytes\n' "$(median <plain.txt)" \
  "$(median <page.txt)" "$(median <ratio.txt)" "$(wc -c <page.html)"
if command -v chromium >/dev/null && /usr/bin/python3 -c 'import selenium' 2>/dev/null; then
  /usr/bin/python3 "$root/bench/html_load.py" page.html "$(sed -n 2p tree.txt | awk '{ print $1 }')" 5
fi
