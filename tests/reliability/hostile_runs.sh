#!/usr/bin/env bash
# Analysis runs at the edges: a very deep chain with every option under an address-space
# limit, an exponential tree with --full into a pipe closed after one line, the descriptor
# limit on one and on six processors, and -o on a full file system. No run may crash, hang,
# give another answer by timing, or lose the old -o file.
#   hostile_runs.sh KALTOR
set -u
kaltor=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
passed=0
failed=0
skipped=0
slow=1  # a factor for the time limits: instrumented programs are slower
depth=20000
programs=3000
rounds=3
if [ -n "${KALTOR_UNDER_VALGRIND:-}" ]; then
  slow=30 depth=2000 programs=300 rounds=1
fi

fail() { echo "FAIL: $case_name: $*"; failed=$((failed + 1)); }
skip() { echo "SKIP: $case_name: $*"; skipped=$((skipped + 1)); }
begin() { case_name=$1; before=$failed; }
done_case() { [ "$failed" = "$before" ] && passed=$((passed + 1)); }

# A chain P0 -> P1 -> ... -> P(N-1), each a program file, with a form and a dynamic call at
# the end and a missing program half way.
make_chain() {
  mkdir -p "$1"
  perl -e 'my ($dir, $n) = @ARGV;
    for my $i (0 .. $n - 1) {
      open my $f, ">", "$dir/P$i.PRG" or die;
      print $f $i + 1 < $n ? "DO P" . ($i + 1) . "\n" : "REPORT FORM LAST\nDO &X\n";
      print $f "DO GONE\n" if $i == int($n / 2);
      close $f or die;
    }' "$1" "$2"
  printf 'form' >"$1/LAST.FRM"
}

# Levels of a diamond: each level's two files call both of the next level's, so --full repeats
# 2^N lines (two calls of one file would be one counted line).
make_diamond() {
  mkdir -p "$1"
  perl -e 'my ($dir, $n) = @ARGV;
    for my $i (0 .. $n - 1) {
      for my $side ("D", "E") {
        open my $f, ">", "$dir/$side$i.PRG" or die;
        print $f "DO D" . ($i + 1) . "\nDO E" . ($i + 1) . "\n" if $i + 1 < $n;
        close $f or die;
      }
    }' "$1" "$2"
}

# An application of N programs, each calling a few others by names in mixed case, through a
# procedure file: many files for the workers to read at once.
make_wide() {
  mkdir -p "$1"
  perl -e 'my ($dir, $n) = @ARGV; srand(7);
    open my $m, ">", "$dir/MAIN.PRG" or die;
    print $m "SET PROCEDURE TO LIB\n"; print $m "DO W$_\n" for 1 .. 40; close $m;
    open my $l, ">", "$dir/LIB.PRG" or die; print $l "PROCEDURE HELPER\nRETURN\n"; close $l;
    for my $i (1 .. $n) {
      open my $f, ">", "$dir/W$i.PRG" or die;
      print $f "DO w" . (1 + int(rand($n))) . "\n" for 1 .. 3;
      print $f "DO HELPER\n";
      close $f or die;
    }' "$1" "$2"
}

# --- a deep chain (20,000 calls), every option, under an address-space limit
chain=$work/chain
make_chain "$chain" "$depth"
limit_kb=1048576
begin "deep chain under ulimit -v"
# A sanitizer's runtime needs address space and descriptors of its own: such a build, and
# valgrind, are not run under these limits.
instrumented=no
if [ -n "${KALTOR_UNDER_VALGRIND:-}" ] || ! (ulimit -v "$limit_kb" && "$kaltor" --version >/dev/null 2>&1); then
  instrumented=yes
fi
if [ "$instrumented" = yes ]; then
  skip "the program can't run under ulimit -v (an instrumented build)"
else
  for options in "" "--full" "--format report" "--format dot" "--format json" "-x" "--unused" \
    "--dynamic" "--summary" "-r P$((depth - 1))" "--format json -r P$((depth - 1)) -x --unused --dynamic --summary" \
    "--strict"; do
    status=0
    # shellcheck disable=SC2086
    (cd "$chain" && ulimit -v "$limit_kb" && timeout $((60 * slow)) "$kaltor" $options P0 \
      >"$work/out" 2>"$work/err") || status=$?
    case $status in
      0 | 3) ;;
      1) grep -q "^kaltor: out of memory while" "$work/err" ||
        fail "$options: exit 1 without the out-of-memory message: $(head -c 200 "$work/err")" ;;
      *) fail "$options: exit status $status: $(head -c 200 "$work/err")" ;;
    esac
  done
fi
done_case

# --- an exponential tree with --full into a pipe that closes after one line
diamond=$work/diamond
make_diamond "$diamond" 40
begin "--full on a diamond into head -1"
# The whole tree would be 2^40 lines: ended by the timeout, the status would be 124. It must
# end at the first write after head has gone (no time is measured: a loaded machine is slow).
(cd "$diamond" && timeout $((10 * slow)) "$kaltor" --full D0 2>"$work/err" | head -1 >"$work/out"
  echo "${PIPESTATUS[0]}" >"$work/status")
[ "$(cat "$work/status")" = 1 ] || fail "exit status $(cat "$work/status"), not 1"
[ "$(cat "$work/err")" = "kaltor: cannot write -: broken pipe" ] ||
  fail "message: $(head -c 200 "$work/err")"
[ "$(cat "$work/out")" = D0.PRG ] || fail "first line: $(cat "$work/out")"
done_case

begin "--full on a diamond into /dev/full"
status=0
(cd "$diamond" && timeout $((10 * slow)) "$kaltor" --full D0 >/dev/full 2>"$work/err") || status=$?
[ "$status" = 1 ] || fail "exit status $status"
[ "$(cat "$work/err")" = "kaltor: cannot write -: disk full" ] || fail "message: $(cat "$work/err")"
done_case

# --- the descriptor limit, one processor and six: one answer
wide=$work/wide
make_wide "$wide" "$programs"
begin "prlimit --nofile on 1 and 6 processors"
if ! command -v prlimit >/dev/null || ! command -v taskset >/dev/null ||
  [ "$(nproc --all)" -lt 6 ]; then
  skip "needs prlimit, taskset and six processors"
elif [ "$instrumented" = yes ]; then
  skip "an instrumented build needs descriptors of its own"
else
  (cd "$wide" && "$kaltor" MAIN >"$work/expected" 2>"$work/err") || fail "clean run failed"
  for nofile in 5 6 7 8; do
    for cpus in 0 0-5; do
      for ((round = 0; round < rounds; round++)); do
        status=0
        (cd "$wide" && timeout $((60 * slow)) taskset -c "$cpus" prlimit --nofile="$nofile" \
          "$kaltor" MAIN >"$work/out" 2>"$work/err") || status=$?
        [ "$status" = 0 ] || { fail "nofile $nofile cpus $cpus: exit $status: $(head -c 200 "$work/err")"; break; }
        cmp -s "$work/out" "$work/expected" || { fail "nofile $nofile cpus $cpus: another answer"; break; }
      done
    done
  done
fi
done_case

# --- -o on a full file system: the old file stays whole, nothing is left beside it
begin "-o on a full tmpfs"
if ! command -v unshare >/dev/null ||
  ! unshare -rm sh -c "mount -t tmpfs -o size=64k tmpfs '$work' && umount '$work'" 2>/dev/null; then
  skip "no mount namespace here"
else
  mkdir "$work/full"
  head -c 20000 /dev/urandom >"$work/old"
  status=0
  unshare -rm sh -c '
    mount -t tmpfs -o size=64k tmpfs "$1" || exit 90
    cp "$2" "$1/K.TXT"
    cd "$3" && "$4" --full D0 -o "$1/K.TXT" 2>"$5"
    status=$?
    cmp -s "$1/K.TXT" "$2" || exit 91
    [ "$(ls -A "$1")" = K.TXT ] || exit 92
    exit $status' sh "$work/full" "$work/old" "$diamond" "$kaltor" "$work/err" || status=$?
  case $status in
    1) grep -qx "kaltor: cannot write $work/full/K.TXT: disk full" "$work/err" ||
      fail "message: $(cat "$work/err")" ;;
    91) fail "the old file was changed" ;;
    92) fail "a file was left beside it" ;;
    *) fail "exit status $status: $(cat "$work/err")" ;;
  esac
fi
done_case

echo "$passed passed, $failed failed, $skipped skipped"
[ "$failed" = 0 ]
