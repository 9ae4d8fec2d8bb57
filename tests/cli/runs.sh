#!/usr/bin/env bash
# Analysis runs through the binary: what -o keeps when a run fails, the messages of STARTs
# that can't be read, -d as a folder, several STARTs, and --strict with --allow.
#   runs.sh KALTOR
set -u
kaltor=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passed=0
failed=0

fail() { echo "FAIL: $case_name: $*"; failed=$((failed + 1)); }
begin() { case_name=$1; before=$failed; }
done_case() { [ "$failed" = "$before" ] && passed=$((passed + 1)); }

# run STATUS ARGS...: kaltor in $work/app; standard output in $work/out, error in $work/err.
run() {
  local expected=$1 status=0
  shift
  (cd "$work/app" && timeout 20 "$kaltor" "$@" >"$work/out" 2>"$work/err") || status=$?
  [ "$status" = "$expected" ] || fail "kaltor $*: exit status $status, not $expected: $(head -c 300 "$work/err")"
}
err_is() { [ "$(cat "$work/err")" = "$1" ] || fail "standard error: '$(cat "$work/err")', not '$1'"; }
old_kept() { [ "$(cat "$work/app/K.TXT")" = old ] || fail "the old -o file changed: $(head -c 100 "$work/app/K.TXT")"; }
only_k() { [ "$(cd "$work/app" && ls -A | grep -c K.TXT)" = 1 ] || fail "files left: $(ls -A "$work/app")"; }

mkdir -p "$work/app/sub"
printf 'DO MENU\nDO NOPE\nDO &PROG\nREPORT FORM GONE\n' >"$work/app/MAIN.PRG"
printf 'RETURN\n' >"$work/app/MENU.PRG"
printf 'RETURN\n' >"$work/app/MEMO.PRG"
printf 'DO MENU\n' >"$work/app/sub/START.PRG"

# --- -o: written whole or not at all
for args in "--classic --format report NOSUCH" "NOSUCH" "MAIN NOSUCH" "--format json NOSUCH"; do
  begin "-o keeps the old file: $args"
  printf old >"$work/app/K.TXT"
  # shellcheck disable=SC2086
  run 1 -o K.TXT $args
  old_kept
  only_k
  done_case
done

begin "-o replaces a link, never follows it"
printf old >"$work/app/K.TXT"
ln -sf K.TXT "$work/app/L.TXT"
run 0 -o L.TXT MAIN
old_kept
[ -L "$work/app/L.TXT" ] && fail "the link is still there"
grep -q '^MAIN.PRG$' "$work/app/L.TXT" || fail "no tree in L.TXT"
rm -f "$work/app/L.TXT"
done_case

begin "-o names what it can't write to"
mkfifo "$work/app/FIFO"
mkdir "$work/app/DIR"
run 1 -o FIFO MAIN
err_is "kaltor: cannot create FIFO: a FIFO that no process reads"
run 1 -o DIR MAIN
err_is "kaltor: cannot create DIR: is a folder"
rm -rf "$work/app/FIFO" "$work/app/DIR"
done_case

begin "a closed standard output"
status=0
(cd "$work/app" && "$kaltor" MAIN >&- 2>"$work/err") || status=$?
[ "$status" = 1 ] || fail "exit status $status"
err_is "kaltor: cannot write -: not open"
done_case

# --- STARTs that can't be read
begin "a START that is a folder"
run 1 sub
err_is "kaltor: sub is a folder: name its start program, e.g. sub/START"
done_case

begin "a START naming no file: the closest names"
run 1 MIAN
err_is "kaltor: cannot read MIAN.PRG: no such file
kaltor: did you mean MAIN.PRG, MEMO.PRG, MENU.PRG?"
run 1 sub/STRAT
err_is "kaltor: cannot read sub/STRAT.PRG: no such file
kaltor: did you mean sub/START.PRG?"
done_case

begin "several STARTs: each readable one gets its tree"
run 1 MENU NOPE sub/START
[ "$(cat "$work/out")" = "MENU.PRG
sub/START.PRG
     MENU.PRG (file not found)" ] || fail "trees: $(cat "$work/out")"
grep -q "^kaltor: cannot read NOPE.PRG: no such file$" "$work/err" || fail "$(cat "$work/err")"
done_case

begin "-d names the application's folder; --classic keeps the prefix"
run 0 -d sub START
[ "$(head -2 "$work/out")" = "sub/START.PRG
     MENU.PRG (file not found)" ] || fail "tree: $(cat "$work/out")"
run 0 -d "$work/app" MENU
[ "$(cat "$work/out")" = "$work/app/MENU.PRG" ] || fail "absolute -d: $(cat "$work/out")"
run 0 --classic -d sub/ START
[ "$(head -1 "$work/out")" = "sub/START.PRG" ] || fail "--classic -d sub/: $(cat "$work/out")"
run 1 --classic -d sub START
grep -q "cannot read subSTART.PRG" "$work/err" || fail "--classic -d sub: $(cat "$work/err")"
done_case

# --- --strict
begin "--strict tells each broken reference"
run 3 --strict MAIN
err_is "MAIN.PRG:2: missing NOPE.PRG
MAIN.PRG:3: dynamic &PROG
MAIN.PRG:4: missing GONE.FRM"
run 3 --strict=missing MAIN
err_is "MAIN.PRG:2: missing NOPE.PRG
MAIN.PRG:4: missing GONE.FRM"
done_case

begin "--allow accepts known references, a new one still fails"
printf '# known\n&PROG\nMAIN.PRG:2\n' >"$work/app/allow"
run 3 --strict --allow allow MAIN
err_is "MAIN.PRG:4: missing GONE.FRM"
printf 'gone.frm\n' >>"$work/app/allow"
run 0 --strict --allow allow MAIN
err_is ""
run 1 --strict --allow nowhere MAIN
err_is "kaltor: cannot read nowhere: no such file"
run 2 --allow allow MAIN
done_case

echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
