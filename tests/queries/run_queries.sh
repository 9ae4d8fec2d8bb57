#!/usr/bin/env bash
# End-to-end runs of the query options and the DOT and JSON formats through the real program.
#
#   run_queries.sh KALTOR SOURCE_DIR
#
# Each line of cases.txt is `name|arguments`, run from SOURCE_DIR; its output must equal
# expected/NAME byte for byte, and its exit status expected/NAME.status when there is one
# (0 otherwise). Every DOT output must be accepted by `dot -Tsvg`, every JSON output must
# validate against doc/kaltor.schema.json. KALTOR_UPDATE=1 writes the expected files instead.
# Then --unused on a folder made here (letter cases, a folder named like a program, links),
# and doc/inventory.dot against what the program prints for the example today.
set -u
kaltor=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
src=$(cd "$2" && pwd)
here=$src/tests/queries
fail=0
failed() { echo "FAIL: $*"; fail=1; }
command -v dot >/dev/null || { echo "needs dot (Debian package graphviz)"; exit 1; }
/usr/bin/python3 -c 'import jsonschema' 2>/dev/null ||
  { echo "needs /usr/bin/python3 with jsonschema (Debian package python3-jsonschema)"; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/kaltor-queries.XXXXXX")
trap 'rm -rf "$work"' EXIT

# Checks one output: the DOT or JSON it claims to be.
check_format() {
  local name=$1 args=$2 file=$3
  case " $args " in
    *" --format dot "*)
      dot -Tsvg "$file" >/dev/null 2>"$work/dot.err" || failed "$name: dot -Tsvg: $(cat "$work/dot.err")" ;;
    *" --format json "*)
      /usr/bin/python3 "$here/validate_json.py" "$src/doc/kaltor.schema.json" "$file" ||
        failed "$name: not valid against the schema" ;;
  esac
}

cases=0
while IFS='|' read -r name args; do
  case $name in '' | '#'*) continue ;; esac
  cases=$((cases + 1))
  # shellcheck disable=SC2086 # the arguments are words on purpose
  (cd "$src" && "$kaltor" $args >"$work/out" 2>"$work/err")
  status=$?
  expected=$here/expected/$name
  if [ "${KALTOR_UPDATE:-0}" = 1 ]; then
    cp "$work/out" "$expected"
    if [ "$status" -ne 0 ]; then echo "$status" >"$expected.status"; else rm -f "$expected.status"; fi
  fi
  want=0
  [ -f "$expected.status" ] && want=$(cat "$expected.status")
  [ "$status" -eq "$want" ] || failed "$name: exit status $status, expected $want ($(cat "$work/err"))"
  cmp -s "$work/out" "$expected" || { failed "$name: output differs"; diff "$expected" "$work/out" | head -20; }
  check_format "$name" "$args" "$work/out"
done <"$here/cases.txt"

# --unused on a folder of its own.
app=$work/app
mkdir -p "$app/GHOST.PRG"
printf 'DO Menu\r\nDO GHOST\r\nREPORT FORM rep\r\n' >"$app/MAIN.PRG"
printf '* the menu\n' >"$app/menu.prg"
for f in OLD.prg old2.PRG Rep.Frm unused.FRM x.lbl y.FmT notes.txt; do printf '* %s\n' "$f" >"$app/$f"; done
ln -s menu.prg "$app/alias.prg"     # a second name of a file reached
ln -s OLD.prg "$app/oldlink.PRG"    # a second name of a file nothing reaches
ln -s nowhere.prg "$app/broken.prg" # no file at all
(cd "$app" && "$kaltor" --unused MAIN >"$work/unused.out" 2>"$work/err")
printf '%s\n' OLD.prg old2.PRG oldlink.PRG unused.FRM x.lbl y.FmT >"$work/unused.want"
cmp -s "$work/unused.out" "$work/unused.want" ||
  { failed "--unused on a folder of links and letter cases"; diff "$work/unused.want" "$work/unused.out"; }

# Names of any bytes (code page 437, quotes, backslashes, control bytes) still give a DOT
# file that dot draws and JSON that validates, the names as UTF-8.
odd=$work/odd
mkdir -p "$odd/SUB"
printf 'DO SUB\\UTIL\r\nDO CAF\202\r\nDO Q"UO\\TE\r\nDO (cName)\r\nREPORT FORM R\377\001\r\n' >"$odd/MAIN.PRG"
printf '* util\r\n' >"$odd/SUB/util.prg"
printf '* caf\r\n' >"$odd/"$'CAF\202.PRG'
(cd "$odd" && "$kaltor" --format dot MAIN >"$work/odd.dot")
check_format odd-names "--format dot" "$work/odd.dot"
(cd "$odd" && "$kaltor" --format json -x --dynamic --unused --summary MAIN >"$work/odd.json")
check_format odd-names "--format json" "$work/odd.json"
grep -qF $'"CAF\xc3\xa9.PRG"' "$work/odd.json" || failed "odd names: CAF\\x82 is not CAF\\u00e9 in JSON"
grep -qF 'label="Q\"UO\\TE.PRG"' "$work/odd.dot" || failed "odd names: a quote and a backslash not escaped in DOT"

# Control bytes of names are escaped in the text outputs, through a pipe too: each entry
# stays one line.
printf '* unused\r\n' >"$odd/"$'OLD\nONE.PRG'
printf 'DO &p\001q\r\n' >>"$odd/MAIN.PRG"
(cd "$odd" && "$kaltor" MAIN >"$work/odd.tree" && "$kaltor" -x MAIN >"$work/odd.xref" &&
  "$kaltor" --unused MAIN >"$work/odd.unused" && "$kaltor" --dynamic MAIN >"$work/odd.dynamic")
grep -qxF '     R'$'\377''\x01.FRM (file not found)' "$work/odd.tree" ||
  failed "odd names: the tree does not escape a control byte: $(cat -v "$work/odd.tree")"
grep -qF 'R'$'\377''\x01.FRM  missing  MAIN.PRG:5  MAIN.PRG' "$work/odd.xref" ||
  failed "odd names: --xref does not escape a control byte: $(cat -v "$work/odd.xref")"
grep -qxF 'OLD\x0AONE.PRG' "$work/odd.unused" ||
  failed "odd names: --unused does not escape a line feed: $(cat -v "$work/odd.unused")"
grep -qxF 'MAIN.PRG:6  MAIN.PRG  DO &p\x01q' "$work/odd.dynamic" ||
  failed "odd names: --dynamic does not escape a control byte: $(cat -v "$work/odd.dynamic")"

# A document written before `format` and `version` were is still valid.
check_format before-version "--format json" "$here/expected/before-version-inventory.json"

# The picture in the README is today's graph of the example.
(cd "$src" && "$kaltor" --format dot examples/inventory/MAIN >"$work/inventory.dot")
cmp -s "$work/inventory.dot" "$src/doc/inventory.dot" ||
  failed "doc/inventory.dot is not what kaltor --format dot examples/inventory/MAIN prints"
check_format inventory.dot "--format dot" "$src/doc/inventory.dot"

# So is the picture of the realistic test application.
(cd "$src" && "$kaltor" --format dot tests/analysis/realistic/app/MAIN >"$work/realistic.dot")
cmp -s "$work/realistic.dot" "$src/doc/realistic.dot" ||
  failed "doc/realistic.dot is not what kaltor --format dot tests/analysis/realistic/app/MAIN prints"

[ "$cases" -gt 0 ] || failed "no case in cases.txt"
[ "$fail" -eq 0 ] && echo "all $cases cases and the folder checks passed"
exit "$fail"
