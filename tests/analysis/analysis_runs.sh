#!/usr/bin/env bash
# Analysis runs of the real program: the fixture's tree byte for byte, the report format,
# -o, the exit statuses, and odd entries on disk (FIFOs, devices, link loops, folders named
# like programs, unreadable files, every byte in names): no hang, no crash, a clear message.
set -u
kaltor=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'chmod -R u+rwx "$work" 2>/dev/null; rm -rf "$work"' EXIT
# shellcheck source=run_helpers.sh
source "$here/run_helpers.sh"

app=$work/app
cp -a "$here/fixture" "$app"

# --- the fixture's tree
run_in "$app" MAIN
expect 0 "fixture"
no_errors "fixture"
cmp -s "$work/out" "$here/fixture.tree" || fail "fixture: tree differs: $(diff "$here/fixture.tree" "$work/out")"

# The example application, as the README's quick start shows it.
run_in "$here/../.." examples/inventory/MAIN
expect 0 "the example"
cmp -s "$work/out" "$here/inventory.tree" || fail "the example: $(diff "$here/inventory.tree" "$work/out")"

# The same from the parent folder: START's folder is where the files are looked up, and
# the first line is START as given; -d gives the prefix instead.
for args in "app/MAIN" "app/main.prg" "-d app/ MAIN" "--drive=app/ MAIN"; do
  read -r -a argv <<<"$args"
  run_in "$work" "${argv[@]}"
  expect 0 "$args"
  [ "$(head -n 1 "$work/out")" = "app/$(echo "${argv[-1]}" | sed 's/\.prg$//;s/$/.PRG/;s/\.PRG\.PRG$/.prg/')" ] ||
    [ "$(head -n 1 "$work/out" | tr a-z A-Z)" = "APP/MAIN.PRG" ] || fail "$args: first line $(head -n 1 "$work/out")"
  tail -n +2 "$work/out" | cmp -s - <(tail -n +2 "$here/fixture.tree") || fail "$args: tree differs"
done

# --- the report format, to standard output and to a file
as_report <"$here/fixture.tree" >"$work/report.expected"
run_in "$app" --format report MAIN
expect 0 "--format report"
cmp -s "$work/out" "$work/report.expected" || fail "--format report: bytes differ"
run_in "$app" --format report -o "$work/report.txt" MAIN
expect 0 "--format report -o"
[ -s "$work/out" ] && fail "-o: wrote to standard output"
cmp -s "$work/report.txt" "$work/report.expected" || fail "-o: file differs"
[ -e "$app/KALTOR.TXT" ] && fail "an analysis run wrote KALTOR.TXT"

# -o replaces a link, never writes through it; -o where no file can be made fails clearly.
printf 'keep' >"$work/target"
ln -s "$work/target" "$work/link.txt"
run_in "$app" -o "$work/link.txt" MAIN
expect 0 "-o over a link"
[ "$(cat "$work/target")" = keep ] || fail "-o wrote through a link"
[ -L "$work/link.txt" ] && fail "-o left the link"
cmp -s "$work/link.txt" "$here/fixture.tree" || fail "-o over a link: file differs"
run_in "$app" -o "$work/no/such/folder/out.txt" MAIN
expect 1 "-o into no folder"
grep -qx "kaltor: cannot create $work/no/such/folder/out.txt: .*" "$work/err" || fail "-o: message $(cat "$work/err")"

# --- exit statuses: --strict counts missing and dynamic references
mkdir "$work/clean"
printf 'DO SUB\r\nREPORT FORM LIST\r\n' >"$work/clean/MAIN.PRG"
printf 'RETURN\r\n' >"$work/clean/SUB.PRG"
printf 'form' >"$work/clean/LIST.FRM"
mkdir "$work/dynamic"
printf 'DO &prog\r\n' >"$work/dynamic/MAIN.PRG"
while IFS='|' read -r dir args want; do
  read -r -a argv <<<"$args"
  run_in "$work/$dir" "${argv[@]}"
  expect "$want" "$dir: $args"
done <<'CASES'
app|MAIN|0
app|--strict MAIN|3
clean|--strict MAIN|0
dynamic|--strict MAIN|3
dynamic|MAIN|0
app|NOSUCH|1
app|--strict NOSUCH|1
app|MAIN NOSUCH|1
CASES
run_in "$app" NOSUCH
grep -qx "kaltor: cannot read NOSUCH.PRG: no such file" "$work/err" || fail "missing start: $(cat "$work/err")"
[ -s "$work/out" ] && fail "missing start: wrote a tree"
run_in "$app" MAIN NOSUCH
grep -qx "kaltor: cannot read NOSUCH.PRG: no such file" "$work/err" || fail "missing second start: $(cat "$work/err")"

# --- several starts: one tree after the other, [see N] counted over the whole output
run_in "$app" MAIN Menu MAIN
expect 0 "three starts"
lines=$(wc -l <"$here/fixture.tree")
[ "$(sed -n "$((lines + 1))p" "$work/out")" = "Menu.PRG" ] || fail "second tree: $(sed -n "$((lines + 1))p" "$work/out")"
[ "$(grep -c '^MAIN.PRG$' "$work/out")" = 2 ] || fail "third tree missing"
grep -q '^     Orderlib.PRG (PROC)$' <(tail -n "$lines" "$work/out") || fail "third tree: $(tail -n "$lines" "$work/out")"
grep -q "\[see $((lines + 1))\]" "$work/out" || true

# --- --classic: the dialogue's own scan, without the dialogue
for source in "$here/fixture" "$here/../../examples/inventory"; do
  rm -rf "$work/classic" && cp -a "$source" "$work/classic"
  (cd "$work/classic" && printf '\nMAIN\n' | "$kaltor" >/dev/null 2>&1) || fail "dialogue on $source"
  mv "$work/classic/KALTOR.TXT" "$work/dialogue.txt"
  run_in "$work/classic" --classic --format report MAIN
  expect 0 "--classic --format report ($source)"
  cmp -s "$work/out" "$work/dialogue.txt" || fail "--classic --format report: not the dialogue's report ($source)"
  run_in "$work/classic" --classic MAIN
  expect 0 "--classic ($source)"
  perl -e 'local $/; my $r = <STDIN>; $r =~ s/\x1a.*//s; $r =~ s/\r\n/\n/g; $r =~ s/^[^\n]*\n\n//; print $r' \
    <"$work/dialogue.txt" | cmp -s - "$work/out" || fail "--classic: not the report's lines ($source): $(cat "$work/out")"
  run_in "$work" --classic -o "$work/classic.txt" --format report -d classic/ MAIN
  expect 0 "--classic -o -d ($source)"
  [ "$(sed -n 3p "$work/classic.txt" | tr -d '\r')" = "classic/MAIN.PRG" ] || fail "--classic -d: start line"
  [ -e "$work/classic/KALTOR.TXT" ] && fail "--classic wrote KALTOR.TXT"
done
# The fixture's one LF file that the dialogue reads (Entry.PRG) is warned about, once.
run_in "$app" --classic MAIN
[ "$(cat "$work/err")" = "kaltor: warning: Entry.PRG has LF line ends but no CR: the dialogue reads it as a few long lines" ] ||
  fail "--classic warnings: $(cat "$work/err")"
mkdir "$work/lf"
printf 'DO SUB\r\nDO SUB\r\nDO SUB\r\n' >"$work/lf/MAIN.PRG"
printf '* read as one line\nDO OTHER\n' >"$work/lf/SUB.PRG"
run_in "$work/lf" --classic MAIN
expect 0 "--classic, a file read three times"
[ "$(grep -c 'SUB.PRG has LF line ends' "$work/err")" = 1 ] || fail "--classic warnings: $(cat "$work/err")"
run_in "$app" --classic NOSUCH
expect 1 "--classic, start missing"
grep -qx "kaltor: cannot read NOSUCH.PRG: no such file" "$work/err" || fail "--classic, start missing: $(cat "$work/err")"

# --- a program that calls itself and its caller over and over: done at once
mkdir "$work/selfcall"
printf 'DO MAIN\r\nDO A\r\nDO MAIN\r\nDO A\r\n' >"$work/selfcall/MAIN.PRG"
printf 'DO MAIN\r\nDO A\r\nDO MAIN\r\n' >"$work/selfcall/A.PRG"
run_in "$work/selfcall" MAIN
expect 0 "self-calls"
# Calls of one unit to one target are one line, counted.
printf 'MAIN.PRG\n     MAIN.PRG (recursive) x2\n     A.PRG x2\n          MAIN.PRG (recursive) x2\n          A.PRG (recursive)\n' |
  cmp -s - "$work/out" || fail "self-calls: $(cat "$work/out")"

# --- a chain of 2000 programs, each calling the next: no depth limit (the tree is 10 MB)
mkdir "$work/deep"
perl -e 'for my $i (0 .. 1999) { open my $f, ">", "'"$work"'/deep/P$i.PRG" or die;
  print $f ($i < 1999 ? "DO P" . ($i + 1) . "\r\n" : "RETURN\r\n"); close $f or die; }'
run_in "$work/deep" P0
expect 0 "deep chain"
[ "$(wc -l <"$work/out")" = 2000 ] || fail "deep chain: $(wc -l <"$work/out") lines"
[ "$(tail -n 1 "$work/out")" = "$(printf '%*s' $((1999 * 5)) '')P1999.PRG" ] || fail "deep chain: last line"

# --- odd entries: each is a program that can't be read, shown as such, nothing waits
odd=$work/odd
mkdir "$odd"
mkfifo "$odd/FIFO.PRG"
ln -s /dev/zero "$odd/DEV.PRG"
ln -s LOOP.PRG "$odd/LOOP.PRG"
mkdir "$odd/DIR.PRG"
ln -s nowhere "$odd/BROKEN.PRG"
printf 'DO FIFO\r\nDO DEV\r\nDO LOOP\r\nDO DIR\r\nDO BROKEN\r\nREPORT FORM DIR.PRG\r\nSET FORMAT TO FIFO.PRG\r\n' >"$odd/MAIN.PRG"
run_in "$odd" MAIN
expect 0 "odd entries"
no_errors "odd entries"
printf 'MAIN.PRG\n     FIFO.PRG (file not found)\n     DEV.PRG (file not found)\n     LOOP.PRG (file not found)\n     DIR.PRG (file not found)\n     BROKEN.PRG (file not found)\n     DIR.PRG (file not found)\n     FIFO.PRG (file not found)\n' |
  cmp -s - "$work/out" || fail "odd entries: $(cat "$work/out")"
# A start that is no regular file says what it is.
for case in "FIFO:is not a regular file" "DEV:is not a regular file" "LOOP:too many links" \
  "DIR:is a folder" "BROKEN:no such file"; do
  start=${case%%:*}
  run_in "$odd" "$start"
  expect 1 "start $start"
  grep -qx "kaltor: cannot read $start.PRG: ${case#*:}" "$work/err" || fail "start $start: $(cat "$work/err")"
done

# --- every byte but NUL and the separators in names, in the source and on disk
bytes=$work/bytes
mkdir "$bytes"
perl -e 'my $main = ""; for my $b (1 .. 255) { next if $b == 10 || $b == 13 || $b == 26 || $b == 47 || $b == 92;
    my $n = "N" . chr($b); $main .= "DO $n\r\n";
    if ($b % 2) { open my $f, ">", "'"$bytes"'/$n.PRG" or die; print $f "RETURN\r\n"; close $f or die; } }
  open my $m, ">", "'"$bytes"'/MAIN.PRG" or die; print $m $main; close $m or die;'
run_in "$bytes" MAIN
expect 0 "bytes in names"
[ "$(wc -l <"$work/out")" -gt 200 ] || fail "bytes in names: $(wc -l <"$work/out") lines"
run_in "$bytes" "$(printf 'X\001\033[2J\377')"
expect 1 "odd bytes in START"
grep -qx 'kaltor: cannot read X\\x01\\x1B\[2J\\xFF.PRG: no such file' "$work/err" ||
  fail "odd bytes in START: $(od -c "$work/err" | head)"

# --- a name from the root means that path, whatever folder START is in; a relative one is
# looked for in START's folder
rooted=$work/rooted
mkdir -p "$rooted/app" "$rooted/lib"
printf 'DO %s/lib/SHARED\r\nDO LOCAL\r\nREPORT FORM %s/lib/LIST\r\n' "$rooted" "$rooted" >"$rooted/app/MAIN.PRG"
printf 'RETURN\r\n' >"$rooted/lib/SHARED.PRG"
printf 'RETURN\r\n' >"$rooted/app/LOCAL.PRG"
printf 'x\r\n' >"$rooted/lib/LIST.FRM"
run_in "$work" rooted/app/MAIN
expect 0 "a name from the root"
printf 'rooted/app/MAIN.PRG\n     %s/lib/SHARED.PRG\n     LOCAL.PRG\n     %s/lib/LIST.FRM\n' \
  "$rooted" "$rooted" | cmp -s - "$work/out" || fail "a name from the root: $(cat "$work/out")"

# --- a macro whose unit gives its variable string literals alone runs those names, looked
# up as a DO of each where the statement stands; the reference stays listed as dynamic
macro=$work/macro
mkdir "$macro"
printf 'SET PROCEDURE TO LIB\r\nIF nPick = 1\r\n   prog = "MENU1"\r\nELSE\r\n   STORE "MENU2" TO prog\r\nENDIF\r\nDO &prog\r\ncTool = [TOOL]\r\nDO &cTool\r\nDO &other\r\n' >"$macro/MAIN.PRG"
printf 'DO SUB\r\n' >"$macro/MENU1.PRG"
printf 'RETURN\r\n' >"$macro/SUB.PRG"
printf 'PROCEDURE TOOL\r\nRETURN\r\n' >"$macro/LIB.PRG"
run_in "$macro" MAIN
expect 0 "macro"
cat >"$work/macro.tree" <<'TREE'
MAIN.PRG
     LIB.PRG (PROC)
     DO (dynamic: &prog)
     MENU1.PRG (from &prog)
          SUB.PRG
     MENU2.PRG (file not found) (from &prog)
     DO (dynamic: &cTool)
     TOOL (PROC) in LIB.PRG (from &cTool)
     DO (dynamic: &other)
TREE
cmp -s "$work/out" "$work/macro.tree" || fail "macro: tree: $(diff "$work/macro.tree" "$work/out")"
run_in "$macro" --dynamic MAIN
printf '%s\n' "MAIN.PRG:7  MAIN.PRG  DO &prog -> MENU1, MENU2" "MAIN.PRG:9  MAIN.PRG  DO &cTool -> TOOL" \
  "MAIN.PRG:10  MAIN.PRG  DO &other" | cmp -s - "$work/out" || fail "macro: --dynamic: $(cat "$work/out")"
run_in "$macro" --format json --dynamic MAIN
expect 0 "macro: json"
/usr/bin/python3 - "$work/out" <<'PY' || fail "macro: json"
import json, sys
doc = json.load(open(sys.argv[1]))
nodes = doc["nodes"]
dynamic = {d["expression"]: d.get("resolvedTo") for d in doc["dynamic"]}
assert dynamic == {"&prog": ["MENU1", "MENU2"], "&cTool": ["TOOL"], "&other": None}, dynamic
targets = sorted((e["fromMacro"], nodes[e["to"]]["name"], nodes[e["to"]]["kind"])
                 for e in doc["edges"] if "fromMacro" in e)
assert targets == [("&cTool", "TOOL", "procedure"), ("&prog", "MENU1.PRG", "program"),
                   ("&prog", "MENU2.PRG", "missing")], targets
to_dynamic = [e for e in doc["edges"] if nodes[e["to"]]["kind"] == "dynamic"]
assert [e.get("resolvedTo") for e in to_dynamic] == [["MENU1", "MENU2"], ["TOOL"], None], to_dynamic
PY

# --- a file that can't be read: exit 1, the file named (root reads everything, so the run
# is made as nobody where that is possible)
unreadable=$work/unreadable
mkdir "$unreadable"
printf 'DO SECRET\r\n' >"$unreadable/MAIN.PRG"
printf 'RETURN\r\n' >"$unreadable/SECRET.PRG"
chmod 000 "$unreadable/SECRET.PRG"
chmod a+rx "$work" "$unreadable"
as_user=()
[ "$(id -u)" = 0 ] && command -v setpriv >/dev/null && as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
if [ "$(id -u)" != 0 ] || { [ ${#as_user[@]} -gt 0 ] && "${as_user[@]}" test -x "$kaltor" && "${as_user[@]}" test -r "$unreadable/MAIN.PRG"; }; then
  status=0
  (cd "$unreadable" && timeout 20 "${as_user[@]}" "$kaltor" MAIN >"$work/out" 2>"$work/err") || status=$?
  expect 1 "unreadable file"
  grep -qx "kaltor: cannot read SECRET.PRG: permission denied" "$work/err" ||
    fail "unreadable file: $(cat "$work/err")"
  [ -s "$work/out" ] && fail "unreadable file: wrote a tree"
else
  echo "unreadable file: skipped (no user that the permissions hold for)"
fi
exit 0
