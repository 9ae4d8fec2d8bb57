#!/usr/bin/env bash
# Times kaltor scanning generated dBase III applications against three floors, run
# interleaved round by round and reported as paired medians:
#   replay  the very system calls of a kaltor run, traced with strace and made again by a
#           minimal program (kaltor_replay): what is left of kaltor's time is its own CPU;
#   reader  a minimal reader over the files the scan read, in the same order: open, read
#           64 KiB at a time until 0, find the line ends with memchr, close;
#   cat     `xargs cat` over the same files.
# Each round runs every side once, in an order that turns from round to round; the ratio of
# two sides is taken within each round and the median over the rounds is reported.
#
#   bench/run.sh [--workload W] [--scan-mb M] [--programs N] [--rounds R] [--seed S]
#                [--baseline KALTOR] [--build DIR] [--keep]
#
# --workload  typical (many small programs), probes (programs of 1,000 short lines with a
#             REPORT FORM or SET FORMAT every 100 lines) or both (default)
# --scan-mb   the least number of megabytes (10^6 bytes) each scan is to read (default 200)
# --programs  program files in each application (default 300)
# --rounds    timed rounds, at least 1 (default 7)
# --baseline  another kaltor binary (an earlier build) timed as one more side; its screen
#             and report must be the same bytes as this build's
# --build     build folder, configured and built here if needed (default build-bench)
# --keep      keep the work folder (applications, traces, call lists) and print its path
set -euo pipefail

scan_mb=200
programs=300
rounds=7
seed=1
keep=0
workloads="typical probes"
baseline=""
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-bench
while [ $# -gt 0 ]; do
  case $1 in
    --workload)
      case $2 in both) workloads="typical probes" ;; typical | probes) workloads=$2 ;;
        *) echo "run.sh: --workload typical, probes or both" >&2; exit 2 ;; esac
      shift 2 ;;
    --scan-mb) scan_mb=$2; shift 2 ;;
    --programs) programs=$2; shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    --runs) rounds=$2; shift 2 ;;  # the name of this option before rounds were paired
    --seed) seed=$2; shift 2 ;;
    --baseline) baseline=$(realpath "$2"); shift 2 ;;
    --build) build=$2; shift 2 ;;
    --keep) keep=1; shift ;;
    *) sed -n '2,/^set -e/p' "$0" | sed '$d' >&2; exit 2 ;;
  esac
done
[ "$rounds" -ge 1 ] || { echo "run.sh: --rounds must be at least 1" >&2; exit 2; }

for tool in strace /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "run.sh: needs $tool (Debian packages strace, time)" >&2; exit 1; }
done
[ "${BASH_VERSINFO[0]}" -ge 5 ] || { echo "run.sh: needs bash 5 (EPOCHREALTIME)" >&2; exit 1; }

. "$root/bench/common.sh"
bench_build "$build" kaltor kaltor_appgen kaltor_replay kaltor_floor_reader

bench_work_folder bench

# Microseconds since the epoch, without starting a process.
now_us() { local t=$EPOCHREALTIME; echo $((10#${t/./})); }

# Runs one side once in the current folder; prints its time in microseconds. The floors
# print the time they spent reading their lists ("setup_us N"), which is taken off.
time_side() {
  local side=$1 start took setup=0
  start=$(now_us)
  case $side in
    kaltor) "$kaltor" <answers >/dev/null ;;
    baseline) "$baseline" <answers >/dev/null ;;
    replay) "$build/kaltor_replay" calls >/dev/null 2>replay.err ;;
    reader) "$build/kaltor_floor_reader" visits >/dev/null 2>reader.err ;;
    cat) xargs -d '\n' cat <visits >/dev/null ;;
  esac
  took=$(($(now_us) - start))
  case $side in
    replay) setup=$(awk '{ print $2 }' replay.err) ;;
    reader) setup=$(awk '{ print $2 }' reader.err) ;;
  esac
  echo $((took - setup))
}

# Peak resident memory of one run, in KiB.
peak_kib() {
  case $1 in
    kaltor) /usr/bin/time -o rss -f '%M' "$kaltor" <answers >/dev/null ;;
    baseline) /usr/bin/time -o rss -f '%M' "$baseline" <answers >/dev/null ;;
  esac
  tail -n 1 rss
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

summary=$work/summary
: >"$summary"
for workload in $workloads; do
  dir=$work/$workload
  mkdir -p "$dir"
  cd "$dir"
  "$build/kaltor_appgen" app --programs "$programs" --scan-mb "$scan_mb" --seed "$seed" \
    --workload "$workload" >gen.txt
  gen() { awk -v k="$1" '$1 == k { print $2 }' gen.txt; }
  # The drive prefix "app/" makes every path app/NAME.PRG, relative to the work folder.
  printf 'app/\nMAIN\n' >answers

  # A first run warms the page cache; a traced run gives the calls to replay and the files
  # read, in order.
  "$kaltor" <answers >screen
  cp KALTOR.TXT first-report
  strace -qq -s 0 -e trace=%file,%desc -o trace "$kaltor" <answers >/dev/null
  cmp -s KALTOR.TXT first-report || { echo "run.sh: the traced run wrote another report" >&2; exit 1; }
  awk -v report=KALTOR.RPL -v visits=visits -f "$root/bench/trace_to_calls.awk" trace >calls
  (cd app && wc -lc -- *.PRG) | awk '$3 != "total" { print "app/" $3, $1, $2 }' >sizes
  read -r visits lines bytes < <(awk '
    FNR == NR { lines[$1] = $2; bytes[$1] = $3; next }
    { n++; l += lines[$1]; b += bytes[$1] }
    END { printf "%d %d %d\n", n, l, b }' sizes visits)
  probes=$(grep -c '^a ' calls || true)
  expected=$(gen expected_scan_bytes)
  [ "$bytes" = "$expected" ] ||
    echo "run.sh: $workload: the scan read $bytes bytes, the generator expected $expected" >&2
  [ "$probes" = "$(gen expected_probes)" ] ||
    echo "run.sh: $workload: $probes probes, the generator expected $(gen expected_probes)" >&2

  sides="kaltor replay reader cat"
  if [ -n "$baseline" ]; then
    sides="$sides baseline"
    "$baseline" <answers >baseline-screen
    cmp -s baseline-screen screen && cmp -s KALTOR.TXT first-report ||
      { echo "run.sh: $workload: the baseline's screen or report differs" >&2; exit 1; }
  fi
  for side in $sides; do time_side "$side" >/dev/null; done  # every side warm

  : >times
  read -r -a order <<<"$sides"
  for ((round = 0; round < rounds; round++)); do
    line="$round"
    for ((i = 0; i < ${#order[@]}; i++)); do
      side=${order[$(((i + round) % ${#order[@]}))]}
      line="$line $side=$(time_side "$side")"
    done
    echo "$line" >>times
    cmp -s KALTOR.TXT first-report || { echo "run.sh: the report changed between runs" >&2; exit 1; }
  done
  side_times() { tr ' ' '\n' <times | awk -F= -v s="$1" '$1 == s { print $2 }'; }
  ratio_medians() {  # the median over the rounds of side $1 / side $2
    paste <(side_times "$1") <(side_times "$2") | awk '{ print $1 / $2 }' | median
  }
  rss=$(peak_kib kaltor)
  base_rss=""
  [ -n "$baseline" ] && base_rss=$(peak_kib baseline)
  {
    echo "workload $workload"
    echo "programs $programs"
    echo "app_bytes $(gen app_bytes)"
    echo "visits $visits"
    echo "probes $probes"
    echo "lines $lines"
    echo "bytes $bytes"
    echo "calls $(wc -l <calls)"
    echo "report $(wc -c <KALTOR.TXT)"
    for side in $sides; do echo "time_$side $(side_times "$side" | median)"; done
    echo "ratio_replay $(ratio_medians kaltor replay)"
    echo "ratio_reader $(ratio_medians kaltor reader)"
    echo "ratio_cat $(ratio_medians kaltor cat)"
    [ -n "$baseline" ] && echo "speedup $(ratio_medians baseline kaltor)"
    echo "rss $rss"
    [ -n "$baseline" ] && echo "rss_baseline $base_rss"
    echo "end"
  } >>"$summary"
  cd "$work"
done

awk -v rounds="$rounds" '
  $1 == "end" {
    printf "%s: %d programs (%.1f MB); the scan read %d files (%.1f MB, %.2f M lines) and made %d probes, %d system calls\n",
      v["workload"], v["programs"], v["app_bytes"] / 1e6, v["visits"], v["bytes"] / 1e6, v["lines"] / 1e6, v["probes"], v["calls"]
    printf "  kaltor       %8.3f s  %7.1f MB/s  %6.2f M lines/s  peak RSS %.2f MiB\n",
      v["time_kaltor"] / 1e6, v["bytes"] / v["time_kaltor"], v["lines"] / v["time_kaltor"], v["rss"] / 1024
    printf "  replay floor %8.3f s  kaltor / replay %.2f\n", v["time_replay"] / 1e6, v["ratio_replay"]
    printf "  reader floor %8.3f s  kaltor / reader %.2f\n", v["time_reader"] / 1e6, v["ratio_reader"]
    printf "  cat          %8.3f s  kaltor / cat    %.2f\n", v["time_cat"] / 1e6, v["ratio_cat"]
    if ("time_baseline" in v)
      printf "  baseline     %8.3f s  baseline / kaltor %.2f  peak RSS %.2f MiB\n",
        v["time_baseline"] / 1e6, v["speedup"], v["rss_baseline"] / 1024
    printf "  (medians of %d interleaved rounds; ratios paired within each round)\n", rounds
    delete v
    next
  }
  { v[$1] = $2 }' "$summary"
