#!/usr/bin/env bash
# Reliability checks beyond the build presets: the test suite under valgrind, then each
# libFuzzer target for a bounded time (KALTOR_FUZZ_SECONDS, 60 by default).
#
# Under valgrind the gtest programs run whole, and every other test runs its script with the
# program replaced by a valgrind wrapper, so that any error or leak shows on standard error
# and fails the test. Tests that preload a library into the program can't go through the
# wrapper (the library would be loaded into valgrind itself); they run under the sanitize
# preset instead.
set -euo pipefail
cd "$(dirname "$0")/.."

need=()
for pkg in valgrind clang-14 libclang-rt-14-dev util-linux; do
  dpkg -s "$pkg" >/dev/null 2>&1 || need+=("$pkg")
done
if [ ${#need[@]} -gt 0 ]; then
  apt-get update
  apt-get install -y --no-install-recommends "${need[@]}"
fi
jobs=$(nproc)

echo "=== valgrind"
start=$SECONDS
cmake --preset debug >/dev/null
cmake --build --preset debug -j "$jobs"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"  # a test may run the wrapper as another user
kaltor=$(realpath build-debug/kaltor)
cat >"$work/kaltor" <<WRAPPER
#!/bin/sh
exec valgrind -q --error-exitcode=99 --leak-check=full --show-leak-kinds=definite,indirect \
  --errors-for-leak-kinds=definite,indirect "$kaltor" "\$@"
WRAPPER
chmod +x "$work/kaltor"

# One line per test: "gtest BINARY" or "script ARG..." (fields separated by 0x1f).
ctest --preset debug --show-only=json-v1 | perl -MJSON::PP -e '
  my ($kaltor, $wrapper) = @ARGV; my %seen;
  for my $t (@{decode_json(join "", <STDIN>)->{tests}}) {
    my @c = @{$t->{command}};
    if (grep { /^--gtest_filter=/ } @c) { print "gtest\x1f$c[0]\n" unless $seen{$c[0]}++; next }
    print join("\x1f", "script", map { $_ eq $kaltor ? $wrapper : $_ } @c), "\n";
  }' "$kaltor" "$work/kaltor" >"$work/tests"

vg_passed=0
vg_failed=0
vg_skipped=0
while IFS=$'\x1f' read -r -a test; do
  if [ "${test[0]}" = gtest ]; then
    cmd=(valgrind -q --error-exitcode=99 --leak-check=full --show-leak-kinds=definite,indirect
      --errors-for-leak-kinds=definite,indirect "${test[1]}")
  else
    cmd=("${test[@]:1}")
  fi
  status=0
  (cd build-debug/tests && KALTOR_UNDER_VALGRIND=1 "${cmd[@]}") >"$work/out" 2>&1 || status=$?
  if [ "$status" = 0 ]; then
    vg_passed=$((vg_passed + 1))
  elif [ "$status" = 77 ]; then  # the test's own way of saying it can't run here
    vg_skipped=$((vg_skipped + 1))
  else
    vg_failed=$((vg_failed + 1))
    echo "valgrind: FAILED: ${cmd[*]}"
    tail -n 40 "$work/out"
  fi
done <"$work/tests"
echo "valgrind: $((SECONDS - start)) s"
echo "valgrind: $vg_passed passed, $vg_failed failed, $vg_skipped skipped"

echo "=== fuzz"
start=$SECONDS
cxx=$(command -v clang++ || command -v clang++-14)
cmake --preset fuzz -DCMAKE_CXX_COMPILER="$cxx" >/dev/null
cmake --build --preset fuzz -j "$jobs"
seconds=${KALTOR_FUZZ_SECONDS:-60}
fuzz_failed=0
fuzz_passed=0
for target in line_reader statement session dbase_reader graph_walk table_reader; do
  corpus=$work/corpus-$target
  mkdir -p "$corpus"
  cp fuzz/corpus/$target/* "$corpus/"
  if build-fuzz/fuzz/${target}_fuzz -max_total_time="$seconds" -timeout=25 -print_final_stats=1 \
    -artifact_prefix="$work/" "$corpus" >"$work/fuzz.log" 2>&1; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/fuzz.log" | grep -o '[0-9]*$')
    echo "fuzz: $target: $runs executions in $seconds s, no finding"
    fuzz_passed=$((fuzz_passed + 1))
  else
    fuzz_failed=$((fuzz_failed + 1))
    echo "fuzz: $target: FINDING"
    tail -n 60 "$work/fuzz.log"
    for crash in "$work"/crash-* "$work"/leak-* "$work"/timeout-*; do
      [ -e "$crash" ] && { echo "input $(basename "$crash"):"; od -c "$crash" | head -20; }
    done
  fi
done
echo "fuzz: $((SECONDS - start)) s"
echo "reliability: $((vg_passed + fuzz_passed)) passed, $((vg_failed + fuzz_failed)) failed"
[ "$vg_failed" = 0 ] && [ "$fuzz_failed" = 0 ]
