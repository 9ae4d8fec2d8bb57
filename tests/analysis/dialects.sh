#!/usr/bin/env bash
# The dialects through the real program: a small FoxPro and a small Clipper application, each
# written in the style of real code, with their trees (with places), --unused, --summary and
# --xref as the source gives them line by line (dialects/*.tree, ...), the dialect chosen by
# looking at each, and a dBase reading that sees none of their function-style calls.
set -u
kaltor=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck source=run_helpers.sh
source "$here/run_helpers.sh"

for dialect in foxpro clipper; do
  app=$here/dialects/$dialect
  for question in tree unused summary xref; do
    case $question in
      tree) args=(--lines MAIN) ;;
      *) args=("--$question" MAIN) ;;
    esac
    [ "$question" = xref ] && args=(-x MAIN)
    run_in "$app" "${args[@]}"
    expect 0 "$dialect $question"
    no_errors "$dialect $question"
    cmp -s "$work/out" "$here/dialects/$dialect.$question" ||
      fail "$dialect $question: $(diff "$here/dialects/$dialect.$question" "$work/out")"
  done
  # Named, the dialect gives the same tree as chosen by looking.
  run_in "$app" --lines --dialect "$dialect" MAIN
  cmp -s "$work/out" "$here/dialects/$dialect.tree" || fail "--dialect $dialect: tree differs"
done

# The Clipper application's DEMO.RMK is its build list: it names gone.obj, which is not there
# (told by --strict at the build file), and links MENU before OTHER; MAIN.PRG's first line
# includes Clipper's own inkey.ch, which the application does not hold: the compiler's, not
# a missing file.
clipper=$here/dialects/clipper
run_in "$clipper" --strict=missing MAIN
expect 3 "clipper --strict"
[ "$(cat "$work/err")" = "DEMO.RMK: missing gone.obj" ] || fail "clipper --strict: $(cat "$work/err")"
printf 'gone\n' >"$work/allow"
run_in "$clipper" --strict --allow "$work/allow" MAIN
expect 0 "clipper --allow gone"
run_in "$clipper" --format json --unused --summary MAIN
expect 0 "clipper json"
/usr/bin/python3 - "$work/out" "$here/../../doc/kaltor.schema.json" <<'PY' || fail "clipper json"
import json, sys
import jsonschema
doc = json.load(open(sys.argv[1]))
jsonschema.validate(doc, json.load(open(sys.argv[2])))
unused = doc["unused"]
assert unused["buildFile"] == "DEMO.RMK", unused
assert dict(zip(unused["files"], unused["inBuildList"])) == {"OTHER.PRG": True, "UNUSED.PRG": False}, unused
assert doc["summary"]["buildList"] == {
    "file": "DEMO.RMK", "programs": 6, "reached": 4, "notOnDisk": ["gone.obj"]}, doc["summary"]
PY
# The link order is the list's: with OTHER first, Menu() is OTHER's; with no list, every .PRG
# of the folder is linked, in name order.
cp -a "$clipper" "$work/linked"
sed -i 's/menu/@/g; s/other/menu/g; s/@/other/g' "$work/linked/DEMO.RMK"
run_in "$work/linked" MAIN
grep -q "^     Menu (PROC) in OTHER.PRG$" "$work/out" || fail "link order: $(cat "$work/out")"
rm "$work/linked/DEMO.RMK"
run_in "$work/linked" --unused MAIN
[ "$(cat "$work/out")" = "$(printf 'OTHER.PRG\nUNUSED.PRG\nCUST.PRG:34  Add (PROC)')" ] ||
  fail "no build list: $(cat "$work/out")"

# Read as dBase III, FoxPro's calls are no references and its list of procedure files one name.
run_in "$here/dialects/foxpro" --dialect dbase MAIN
expect 0 "--dialect dbase"
grep -q "val_ld\|Beep\|_vldCodigo" "$work/out" && fail "--dialect dbase: a function call was read"
grep -q "utils,.PRG (PROC) (file not found)\|utils,.PRG" "$work/out" ||
  fail "--dialect dbase: SET PROCEDURE TO a, b: $(cat "$work/out")"
# The dialect goes with analysis runs only.
run_in "$here/dialects/foxpro" --classic --dialect foxpro MAIN
expect 2 "--classic --dialect"
echo "dialects: all passed"
