#!/usr/bin/env bash
# A realistic order-entry application (realistic/app: 25 files in mixed letter case, LF and
# CR LF, Ctrl-Z, a procedure file set on line 16, DO ... IN, ADDITIVE, continuations, macros,
# TEXT blocks, comments full of DO words, a missing program, a self-call, a cycle into the
# menu, a CLOSE ALL in a branch that QUITs, ON ERROR and ON KEY LABEL handlers) through the
# real program: its tree and every query answer byte for byte, as the
# reading rules give them (realistic/expected.*), every START spelling, the formats, the
# exit statuses, failed writes, and generated applications that are deep, recursive or odd.
set -u
kaltor=$1
src=$2
here=$(cd "$(dirname "$0")" && pwd)
expected=$here/realistic
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
run_timeout=60
# shellcheck source=run_helpers.sh
source "$here/run_helpers.sh"

same() {  # expected file, what
  cmp -s "$1" "$work/out" || fail "$2: differs from $(basename "$1"): $(diff "$1" "$work/out" | head -20)"
  no_errors "$2"
}

app=$work/app
cp -a "$here/realistic/app" "$app"

# --- the tree, --full, and each question, from the start program
run_in "$app" MAIN
expect 0 "tree"
same "$expected/expected.tree" "tree"
while IFS='|' read -r args file; do
  read -r -a argv <<<"$args"
  run_in "$app" "${argv[@]}" MAIN
  expect 0 "$args"
  same "$expected/$file" "$args"
done <<'CASES'
--full|expected.full
--xref|expected.xref
-x|expected.xref
--unused|expected.unused
--dynamic|expected.dynamic
--summary|expected.summary
--callers Beep|expected.callers
-r BEEP|expected.callers
--callers=beep|expected.callers
CASES

# Several questions at once: callers, xref, unused, dynamic, summary, one empty line between.
for f in callers xref unused dynamic summary; do
  cat "$expected/expected.$f"
  [ "$f" = summary ] || echo
done >"$work/all.expected"
run_in "$app" --summary --dynamic --unused --xref -r Beep MAIN
expect 0 "all questions"
same "$work/all.expected" "all questions"

# --- every spelling of START: the first line is START as given, the rest the same tree
tail -n +2 "$expected/expected.tree" >"$work/items.expected"
check_start() {  # folder, first line, arguments...
  local dir=$1 first=$2
  shift 2
  run_in "$dir" "$@"
  expect 0 "START $*"
  [ "$(head -n 1 "$work/out")" = "$first" ] || fail "START $*: first line $(head -n 1 "$work/out")"
  tail -n +2 "$work/out" | cmp -s - "$work/items.expected" ||
    fail "START $*: $(tail -n +2 "$work/out" | diff "$work/items.expected" - | head)"
}
check_start "$app" MAIN.PRG MAIN
check_start "$app" main.PRG main
check_start "$app" main.prg main.prg
check_start "$app" Main.Prg Main.Prg
check_start "$app" ./MAIN.PRG ./MAIN
check_start "$app" "$app/MAIN.PRG" "$app/MAIN"
check_start "$work" app/MAIN.PRG app/MAIN
check_start "$work" app//MAIN.PRG app//MAIN
check_start "$work" ./app/./MAIN.PRG ./app/./MAIN
check_start "$work" 'app\MAIN.PRG' 'app\MAIN'
check_start "$work" app/MAIN.PRG -d app/ MAIN
check_start "$work" app/main.PRG --drive=app/ main
check_start "$app/Forms" ../MAIN.PRG ../MAIN
check_start "$work" app/MAIN.PRG -d app MAIN
check_start "$app/Forms" ../MAIN.PRG -d .. MAIN

# --- several STARTs: one tree after the other; Stock runs without the procedure file
{
  cat "$expected/expected.tree"
  printf 'Stock.PRG\n     StockScr.FMT\n     Stock.FRM\n     ErrorMsg.PRG (file not found)\n'
} >"$work/two.expected"
run_in "$app" MAIN Stock
expect 0 "MAIN Stock"
same "$work/two.expected" "MAIN Stock"
# ... and share one list of unused files
grep -v '^Stock' "$expected/expected.unused" >"$work/unused.expected"
run_in "$app" --unused MAIN Stock
expect 0 "--unused MAIN Stock"
same "$work/unused.expected" "--unused MAIN Stock"

# --- exit statuses
while IFS='|' read -r args want; do
  read -r -a argv <<<"$args"
  run_in "$app" "${argv[@]}"
  expect "$want" "$args"
done <<'CASES'
--strict MAIN|3
--strict --full MAIN|3
--strict --format report MAIN|3
--strict --summary MAIN|3
--strict STATLIB|0
--strict ordlib.prg|0
--strict Stock|3
--strict NOSUCH|1
STATLIB NOSUCH|1
--strict --format dot --xref MAIN|2
--format report --unused MAIN|2
--format xml MAIN|2
--format html MAIN|0
--strict --format html MAIN|3
--no-such-option MAIN|2
CASES

# --- the report format, and -o over an existing file and over a link
as_report <"$expected/expected.tree" >"$work/report.expected"
run_in "$app" --format report MAIN
expect 0 "--format report"
same "$work/report.expected" "--format report"
printf 'old' >"$work/existing.txt"
chmod 444 "$work/existing.txt"
printf 'keep' >"$work/target.txt"
ln -s "$work/target.txt" "$work/link.txt"
for name in existing.txt link.txt; do
  run_in "$app" --format report -o "$work/$name" MAIN
  expect 0 "-o $name"
  [ -s "$work/out" ] && fail "-o $name: wrote to standard output"
  [ -L "$work/$name" ] && fail "-o $name: left the link"
  cmp -s "$work/$name" "$work/report.expected" || fail "-o $name: file differs"
done
[ "$(cat "$work/target.txt")" = keep ] || fail "-o wrote through a link"
# -o onto a device or a FIFO writes to it and never removes it (as root, -o /dev/null
# must leave /dev/null); a FIFO without a reader fails at once; a socket is left alone.
mkfifo "$work/out.fifo"
cat "$work/out.fifo" >"$work/fifo.got" &
reader=$!
run_in "$app" -o "$work/out.fifo" MAIN
expect 0 "-o a FIFO"
wait "$reader"
cmp -s "$work/fifo.got" "$expected/expected.tree" || fail "-o a FIFO: the reader got $(head -c 200 "$work/fifo.got")"
run_in "$app" -o "$work/out.fifo" MAIN
expect 1 "-o a FIFO without a reader"
[ -p "$work/out.fifo" ] || fail "-o removed a FIFO"
/usr/bin/python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' "$work/out.sock"
run_in "$app" -o "$work/out.sock" MAIN
expect 1 "-o a socket"
[ -S "$work/out.sock" ] || fail "-o removed a socket"
if mknod "$work/null" c 1 3 2>/dev/null; then
  run_in "$app" --strict -o "$work/null" MAIN
  expect 3 "-o a device"
  [ -c "$work/null" ] || fail "-o removed a device"
fi
[ -e "$app/KALTOR.TXT" ] && fail "an analysis run wrote KALTOR.TXT"

# --- DOT that dot draws, JSON that validates against the schema
if command -v dot >/dev/null; then
  run_in "$app" --format dot MAIN
  expect 0 "--format dot"
  dot -Tsvg "$work/out" >/dev/null 2>"$work/dot.err" || fail "dot -Tsvg: $(cat "$work/dot.err")"
else
  echo "dot: skipped (no graphviz)"
fi
if /usr/bin/python3 -c 'import jsonschema' 2>/dev/null; then
  run_in "$app" --format json --xref --unused --dynamic --summary --callers Beep MAIN Stock
  expect 0 "--format json"
  /usr/bin/python3 "$src/tests/queries/validate_json.py" "$src/doc/kaltor.schema.json" "$work/out" ||
    fail "--format json: not valid"
else
  echo "JSON: skipped (no python3-jsonschema)"
fi

# --- failed writes to standard output: exit status 1 and a message, never a signal
for args in "MAIN" "--format report MAIN" "--xref MAIN" "--classic MAIN"; do
  read -r -a argv <<<"$args"
  status=0
  (cd "$app" && timeout 60 "$kaltor" "${argv[@]}" >/dev/full 2>"$work/err") || status=$?
  expect 1 "$args >/dev/full"
  grep -qx "kaltor: cannot write -: disk full" "$work/err" || fail "$args >/dev/full: $(cat "$work/err")"
  # A pipe whose reader is gone: no SIGPIPE death.
  status=0
  (cd "$app" && timeout 60 perl -e 'pipe(my $r, my $w) or die; close $r; open STDOUT, ">&", $w or die;
      close $w; exec @ARGV or die' "$kaltor" "${argv[@]}" 2>"$work/err") || status=$?
  expect 1 "$args into a closed pipe"
  grep -qx "kaltor: cannot write -: .*" "$work/err" || fail "$args into a closed pipe: $(cat "$work/err")"
done

# --- generated applications
gen=$work/gen
mkdir "$gen"
# A chain of 20,000 programs: no stack runs out in any output (the tree is 1 GB, so only
# its end is looked at). Under valgrind a chain of 2,000 shows the same in reasonable time.
depth=20000
[ -n "${KALTOR_UNDER_VALGRIND:-}" ] && depth=2000
last=$((depth - 1))
mkdir "$gen/deep"
perl -e 'for my $i (0 .. '"$last"') { open my $f, ">", "'"$gen"'/deep/P$i.PRG" or die;
  print $f ($i < '"$last"' ? "do p" . ($i + 1) . "\n" : "RETURN\n"); close $f or die; }'
for args in "--summary" "--xref" "--format json" "--format dot" "--dynamic --unused"; do
  read -r -a argv <<<"$args"
  run_in "$gen/deep" "${argv[@]}" P0
  expect 0 "deep chain $args"
done
run_in "$gen/deep" --summary P0
grep -q "^deepest call chain: $depth (P0.PRG > p1.PRG > " "$work/out" || fail "deep chain: $(tail -n 1 "$work/out" | head -c 200)"
status=0
(cd "$gen/deep" && timeout 60 "$kaltor" P0 | tail -c 20 >"$work/out") || status=$?
[ "$status" -eq 0 ] || fail "deep chain tree: exit status $status"
[ "$(cat "$work/out")" = "$(printf '%*s' $((14 - ${#last})) '')p$last.PRG" ] || fail "deep chain tree: ends $(od -c "$work/out")"
# Its reverse tree is as large (1 GB) and goes out line by line as the tree does: it runs
# in 1 GB of address space (where its text was once held whole, twice), unless the program is
# built with a sanitizer or runs under valgrind, which need more address space for themselves.
status=0
(set -o pipefail && cd "$gen/deep" && if [ -z "${KALTOR_UNDER_VALGRIND:-}" ] && ! grep -qa __asan_init "$kaltor"; then ulimit -v 1000000; fi &&
  timeout 60 "$kaltor" -r "p$last" P0 | tail -n 1 >"$work/out") || status=$?
[ "$status" -eq 0 ] || fail "deep chain callers: exit status $status"
[ "$(cat "$work/out")" = "$(printf '%*s' $((5 * last)) '')P0.PRG" ] || fail "deep chain callers: ends $(head -c 200 "$work/out")"

# Programs and procedures calling one another in a ring.
mkdir "$gen/ring"
printf 'DO A\r\n' >"$gen/ring/MAIN.PRG"
printf 'DO B\r\nDO A\r\nDO PING\r\nPROCEDURE PING\r\nDO PONG\r\nPROCEDURE PONG\r\nDO PING\r\nDO B\r\n' >"$gen/ring/A.PRG"
printf 'DO A\nDO MAIN\nDO B\n' >"$gen/ring/B.PRG"
cat >"$work/ring.expected" <<'TREE'
MAIN.PRG
     A.PRG
          B.PRG
               A.PRG (recursive)
               MAIN.PRG (recursive)
               B.PRG (recursive)
          A.PRG (recursive)
          PING (PROC)
               PONG (PROC)
                    PING (PROC) (recursive)
                    B.PRG [see 3]
TREE
run_in "$gen/ring" MAIN
expect 0 "ring"
same "$work/ring.expected" "ring"

# A 10 MB line, a 10 MB comment continued onto a call (the call is part of the comment), a
# file of NULs, a call with NULs between its letters.
mkdir "$gen/odd"
mb=10
[ -n "${KALTOR_UNDER_VALGRIND:-}" ] && mb=1
perl -e 'open my $f, ">", "'"$gen"'/odd/MAIN.PRG" or die;
  print $f "DO SUB ", "x" x ('"$mb"' << 20), "\r\nDO SUB2 ;\r\n", "y" x ('"$mb"' << 20), "\r\n* ", "z" x ('"$mb"' << 20),
    ";\r\nDO SUB3\r\nD\0O\0 \0N\0U\0L\0S\r\n"; close $f or die;
  open $f, ">", "'"$gen"'/odd/NULS.PRG" or die; print $f "\0" x ('"$mb"' << 19); close $f or die;
  open $f, ">", "'"$gen"'/odd/SUB.PRG" or die; print $f "RETURN"; close $f or die;'
printf 'MAIN.PRG\n     SUB.PRG\n     SUB2.PRG (file not found)\n     NULS.PRG\n' >"$work/odd.expected"
run_in "$gen/odd" MAIN
expect 0 "odd lines"
same "$work/odd.expected" "odd lines"
exit 0
