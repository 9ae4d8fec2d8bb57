#!/usr/bin/env bash
# CI: build the benchmarks (generator and micro-benchmarks) and make one small timed scan, so
# that bench/run.sh keeps working. The figures of a CI machine are not checked.
set -euo pipefail
cd "$(dirname "$0")/.."

need=()
for pkg in cmake g++ libbenchmark-dev libcli11-dev time; do
  dpkg -s "$pkg" >/dev/null 2>&1 || need+=("$pkg")
done
if [ ${#need[@]} -gt 0 ]; then
  apt-get update
  apt-get install -y --no-install-recommends "${need[@]}"
fi

echo "=== bench"
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DKALTOR_BUILD_BENCH=ON \
  -DBUILD_TESTING=OFF -DKALTOR_WERROR=ON
cmake --build build-bench -j "$(nproc)"
build-bench/kaltor_microbench --benchmark_min_time=0.05
bench/run.sh --build build-bench --scan-mb 20 --programs 60 --runs 1
