#!/usr/bin/env bash
# A FoxPro screen set of two, and a report's functions found in the program that runs it. The
# project tables/fixtures/shop.pjx makes ordentry.spr of orders.scx, then orditems.scx (by
# SCRNORDER; their records are the other way round); no ordentry.spr nor ordentry.scx is there,
# so the set's screens are read one after the other. custlist.frx calls fullname() and
# startbal(): run from PRINTING.PRG, whose own FUNCTION fullname comes before the procedure
# file SHOPUTIL's; run from LISTALL.PRG, both are SHOPUTIL's.
set -u
kaltor=$1
here=$(cd "$(dirname "$0")" && pwd)
tables=$here/../tables/fixtures
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck source=run_helpers.sh
source "$here/run_helpers.sh"

app=$work/app
cp -a "$here/screenset" "$app"
cp "$tables"/shop.pjx "$tables"/shop.pjt "$tables"/orders.scx "$tables"/orders.sct \
  "$tables"/orditems.scx "$tables"/orditems.sct "$tables"/custlist.frx "$tables"/custlist.frt "$app/"

# orders.scx (DOS records): setup DO ordsetup, VALID ordvalid() of m.orderno, its cleanup's
# PROCEDURE ordvalid (the screen's own, before SHOPUTIL's). orditems.scx (WINDOWS records):
# setup DO itemsetup, the list's VALID DO itemvalid (its WHEN itemwhen() names nothing),
# cleanup DO itemclean. The set's program holds both setups first, then both screens'
# clauses, then both cleanups.
cat >"$work/tree.expected" <<'TREE'
SHOP.PRG
     shoputil.PRG (PROC)
     ordentry.spr (from orders.scx, orditems.scx)
          ordsetup.PRG (file not found)
          itemsetup.PRG (file not found)
          ordvalid (PROC)
          itemvalid.PRG (file not found)
          itemclean.PRG (file not found)
     printing.PRG
          custlist.FRX
               fullname (PROC) in printing.PRG
               startbal (PROC) in shoputil.PRG
     listall.PRG
          custlist.FRX
               fullname (PROC) in shoputil.PRG
               startbal (PROC) in shoputil.PRG [see 12]
TREE
run_in "$app" SHOP
expect 0 "tree"
no_errors "tree"
cmp -s "$work/out" "$work/tree.expected" || fail "tree: $(diff "$work/tree.expected" "$work/out")"

# Each statement at its screen's place; the second screen's lines are its own.
run_in "$app" --xref SHOP
for line in \
  "ordvalid  procedure  orders.scx:record 2 (VALID of field m.orderno):1  ordentry.spr" \
  "itemsetup.PRG  missing  orditems.scx:record 1 (setup code):6  ordentry.spr  looked for itemsetup.PRG (also by its DOS name); procedure files: SHOPUTIL.PRG" \
  "itemclean.PRG  missing  orditems.scx:record 1 (cleanup code):1  ordentry.spr  looked for itemclean.PRG (also by its DOS name); procedure files: SHOPUTIL.PRG"; do
  grep -qxF "$line" "$work/out" || fail "--xref: no line '$line' in $(cat "$work/out")"
done

# Both screens are reached (no unused file); the one procedure not run is SHOPUTIL's ordvalid,
# which the screen's own hides.
run_in "$app" --unused SHOP
cat >"$work/unused.expected" <<'UNUSED'
procedures not run:
SHOPUTIL.PRG:1  ordvalid (PROC)
UNUSED
cmp -s "$work/out" "$work/unused.expected" || fail "--unused: $(diff "$work/unused.expected" "$work/out")"
run_in "$app" --summary SHOP
grep -qx 'build list shop.pjx: 4 of 4 programs reached' "$work/out" &&
  ! grep -q 'not on disk' "$work/out" || fail "--summary: $(cat "$work/out")"

run_in "$app" --format json SHOP
/usr/bin/python3 - "$work/out" "$here/../../doc/kaltor.schema.json" <<'PY' || fail "json"
import json, sys
import jsonschema
doc = json.load(open(sys.argv[1]))
jsonschema.validate(doc, json.load(open(sys.argv[2])))
sets = [(n["kind"], n["source"], n["path"].split("/")[-1]) for n in doc["nodes"]
        if n["name"] == "ordentry.spr"]
assert sets == [("screen", "orders.scx, orditems.scx", "orders.scx")], sets
PY

# Without the project each screen stands alone: ordentry.spr is not there.
rm "$app/shop.pjx" "$app/shop.pjt"
run_in "$app" SHOP
grep -qxF "     ordentry.spr (file not found)" "$work/out" || fail "no project: $(cat "$work/out")"
echo "screenset: ok"
