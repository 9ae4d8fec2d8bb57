#!/usr/bin/env bash
# Times the query outputs against the plain analysis run on a generated dBase III
# application: `kaltor --xref`, `--unused` and `--format json` each beside `kaltor app/MAIN`
# (the tree), output to /dev/null. Runs are paired (plain, then the query, so both see the
# same state of the machine), and the median of the per-pair ratios is reported beside the
# median times.
#
#   bench/queries.sh [--programs N] [--scan-mb M] [--runs R] [--seed S] [--build DIR] [--keep]
#
# --programs  program files in the application (default 3000)
# --scan-mb   the generator's calls: as many as make the dialogue's scan read M megabytes
#             (default 200, as bench/run.sh; more calls reach more of the files)
# --runs      pairs per query (default 11)
# --build     build folder, configured and built here if needed (default build-bench)
# --keep      keep the work folder and print its path
set -euo pipefail

programs=3000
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

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKALTOR_BUILD_BENCH=ON \
    -DBUILD_TESTING=OFF >/dev/null
fi
cmake --build "$build" --target kaltor kaltor_appgen -j 4 >/dev/null
build=$(cd "$build" && pwd)
kaltor=$build/kaltor

work=$(mktemp -d "${TMPDIR:-/tmp}/kaltor-queries.XXXXXX")
if [ "$keep" -eq 1 ]; then
  echo "work folder: $work"
else
  trap 'rm -rf "$work"' EXIT
fi
cd "$work"
"$build/kaltor_appgen" app --programs "$programs" --scan-mb "$scan_mb" --seed "$seed" >gen.txt

# Seconds of one run, from bash's own clock (no fork of a timer).
seconds() {
  local start end
  start=$EPOCHREALTIME
  "$kaltor" "$@" app/MAIN >/dev/null || [ $? -eq 3 ]
  end=$EPOCHREALTIME
  echo "$start $end" | awk '{ printf "%.6f\n", $2 - $1 }'
}
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

seconds >/dev/null  # warm the page cache
files=$(find app -type f | wc -l)
bytes=$(cat app/* | wc -c)
reached=$("$kaltor" --summary app/MAIN | awk '/^program files/ { print $3 }' || true)
printf 'application: %s files, %s bytes, %s program files reached; %s pairs per query\n' \
  "$files" "$bytes" "$reached" "$runs"
printf '%-16s %10s %10s %8s\n' query plain query ratio
for query in --xref --unused "--format json"; do
  : >plain.txt; : >asked.txt; : >ratio.txt
  for _ in $(seq "$runs"); do
    p=$(seconds)
    # shellcheck disable=SC2086 # the query is one or two words on purpose
    q=$(seconds $query)
    echo "$p" >>plain.txt; echo "$q" >>asked.txt
    awk -v p="$p" -v q="$q" 'BEGIN { printf "%.4f\n", q / p }' >>ratio.txt
  done
  printf '%-16s %9.3fs %9.3fs %8.2f\n' "$query" "$(median <plain.txt)" "$(median <asked.txt)" \
    "$(median <ratio.txt)"
done
