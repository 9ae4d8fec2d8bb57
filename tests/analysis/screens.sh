#!/usr/bin/env bash
# FoxPro screens and menus whose generated programs are not kept: `DO x.SPR` reads x.SCX,
# `DO x.MPR` reads x.MNX, and the report and label tables REPORT FORM and LABEL FORM find,
# through the real program. The tables are the fixtures of
# tests/tables (their contents in make_fixtures.py); the expected answers are written from them.
set -u
kaltor=$1
here=$(cd "$(dirname "$0")" && pwd)
tables=$here/../tables/fixtures
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck source=run_helpers.sh
source "$here/run_helpers.sh"

app=$work/app
cp -a "$here/screens" "$app"
cp "$tables"/CUSTEDIT.SCX "$tables"/CUSTEDIT.SCT "$tables"/orders.scx "$tables"/orders.sct \
  "$tables"/MAINMENU.MNX "$tables"/MAINMENU.MNT "$app/"
cp "$tables/broken/PASTEND.SCX" "$app/BADSCR.SCX"  # a memo pointer past the end of its .SCT
cp "$tables/broken/PASTEND.SCT" "$app/BADSCR.SCT"
cp "$tables/orders.scx" "$app/REAL.SCX"  # beside REAL.SPR, which is what runs
cp "$tables/orders.sct" "$app/REAL.SCT"
cp "$tables/orditems.scx" "$app/orphan.scx"  # a screen nobody calls
cp "$tables/orditems.sct" "$app/orphan.sct"
cp "$tables"/custlist.frx "$tables"/custlist.frt "$tables"/custlbl.lbx "$tables"/custlbl.lbt "$app/"
cp "$tables/broken/hdrlies.frx" "$app/BADREP.FRX"  # its header claims more bytes than it has
cp "$tables/broken/hdrlies.frt" "$app/BADREP.FRT"

# The tree: the WINDOWS records of CUSTEDIT (setup, VALID vldcode() of m.code, WHEN DO
# whencode, the push button's DO CASE, ACTIVATE DO showtop, READ VALID readok(), READ WHEN
# DO checkuser, the cleanup's DO closedb and its procedures); msgtext(), showbal() and
# deleted() name no unit and are no calls. The menu: the Quit pad, the files popup's
# procedure, the Customers bar (its SKIP FOR canedit() names nothing), the Report bar's
# procedure, the cleanup. A pad's or bar's DO runs when it is chosen: QUITAPP's QUIT ends no
# path of the menu. A report's or label's table: the WINDOWS records of custlist.frx (the
# group's custno, the field fullname(first, last), a field's print-when showbal() that names
# nothing, the variable total's initial value startbal(), a FUNCTION of the procedure file
# custedit set) and of custlbl.lbx (lblname(name)); their DOS records' dosname() is not read.
# BADREP.FRX is bad: a leaf. No nosuch.FRX nor .FRM is there.
cat >"$work/tree.expected" <<'TREE'
MAIN.PRG
     custedit.spr (from CUSTEDIT.SCX)
          utils.PRG (PROC)
          opendb (PROC) in utils.PRG
          vldcode (PROC)
               lookup.PRG
          whencode (PROC)
          saverec.PRG
          invoice.spr (file not found)
          showtop.PRG (file not found)
          readok.PRG
          checkuser.PRG (file not found)
          closedb (PROC) in utils.PRG
     ORDERS.SPR (from orders.scx)
          ordsetup.PRG (file not found)
          ordvalid (PROC)
     mainmenu.mpr (from MAINMENU.MNX)
          quitapp.PRG [on selection]
          filesdefault.PRG (file not found) [on selection]
          custedit.spr (from CUSTEDIT.SCX) [on selection] [see 2]
          custlist.FRX [on selection]
               fullname.PRG
               startbal (PROC) in utils.PRG
          logprint.PRG (file not found) [on selection]
          mnuclean.PRG (file not found)
     badscr.spr (from BADSCR.SCX: bad table)
     real.spr
          realwork.PRG (file not found)
     custlbl.LBX
          lblname.PRG
     badrep.FRX
     nosuch.FRX (file not found)
TREE
run_in "$app" MAIN
expect 0 "tree"
no_errors "tree"
cmp -s "$work/out" "$work/tree.expected" || fail "tree: $(diff "$work/tree.expected" "$work/out")"

# Places: a statement of a table is told by its snippet's place and its line there.
run_in "$app" --xref MAIN
expect 0 "--xref"
for line in \
  "utils.PRG  program  CUSTEDIT.SCX:record 2 (setup code):2  custedit.spr" \
  "vldcode  procedure  CUSTEDIT.SCX:record 3 (VALID of field m.code):1  custedit.spr" \
  "saverec.PRG  program  CUSTEDIT.SCX:record 5 (VALID of push button m.choice):3  custedit.spr" \
  "lookup.PRG  program  CUSTEDIT.SCX:record 2 (cleanup code):5  vldcode" \
  "custedit.spr  program on selection  MAINMENU.MNX:record 6 (command of bar \\<Customers):1  mainmenu.mpr" \
  "quitapp.PRG  program on selection  MAINMENU.MNX:record 4 (command of pad \\<Quit):1  mainmenu.mpr" \
  "fullname.PRG  program  custlist.frx:record 3 (expression of field):1  custlist.FRX" \
  "startbal  procedure  custlist.frx:record 5 (initial value of variable total):1  custlist.FRX" \
  "lblname.PRG  program  custlbl.lbx:record 2 (expression of field):1  custlbl.LBX"; do
  grep -qxF "$line" "$work/out" || fail "--xref: no line '$line' in $(cat "$work/out")"
done
run_in "$app" --lines MAIN
grep -qE "^ +lookup.PRG  CUSTEDIT.SCX:record 2 \(cleanup code\):5$" "$work/out" ||
  fail "--lines: $(grep lookup "$work/out")"
run_in "$app" --explain showtop MAIN
grep -q "^CUSTEDIT.SCX:record 2 (ACTIVATE of the screen):1: showtop.PRG (file not found): " "$work/out" ||
  fail "--explain: $(cat "$work/out")"
# A missing screen was looked for as its program and its table; FoxPro's report as its table
# first, then as dBase's .FRM.
run_in "$app" --explain invoice MAIN
grep -q ": invoice.spr (file not found): looked for invoice.spr, invoice.scx " "$work/out" ||
  fail "--explain invoice: $(cat "$work/out")"
run_in "$app" --explain nosuch MAIN
grep -q ": nosuch.FRX (file not found): looked for nosuch.FRX, nosuch.FRM " "$work/out" ||
  fail "--explain nosuch: $(cat "$work/out")"

# Unused: the screen nobody calls is an unused file; REAL.SCX is not, its REAL.SPR runs; the
# menu's procedure nobody runs is told at its place.
run_in "$app" --unused MAIN
expect 0 "--unused"
cat >"$work/unused.expected" <<'UNUSED'
orphan.scx
MAINMENU.MNX:record 1 (cleanup code):3  mnuhelp (PROC)
UNUSED
cmp -s "$work/out" "$work/unused.expected" || fail "--unused: $(diff "$work/unused.expected" "$work/out")"

run_in "$app" --summary MAIN
for line in 'screens, menus and reports read from their tables: 7 (bad tables: 2)' \
  'forms                   2        2        1' 'labels                  1        1        0'; do
  grep -qxF "$line" "$work/out" || fail "--summary: no line '$line' in $(cat "$work/out")"
done

# JSON: node kinds, the table named, why the bad one gave no code, each statement's place;
# the schema accepts the document.
run_in "$app" --format json MAIN
expect 0 "json"
/usr/bin/python3 - "$work/out" "$here/../../doc/kaltor.schema.json" <<'PY' || fail "json"
import json, sys
import jsonschema
doc = json.load(open(sys.argv[1]))
jsonschema.validate(doc, json.load(open(sys.argv[2])))
tables = {n["name"]: n for n in doc["nodes"] if n["kind"] in ("screen", "menu")}
assert {k: (n["kind"], n["source"]) for k, n in tables.items()} == {
    "custedit.spr": ("screen", "CUSTEDIT.SCX"), "ORDERS.SPR": ("screen", "orders.scx"),
    "mainmenu.mpr": ("menu", "MAINMENU.MNX"), "badscr.spr": ("screen", "BADSCR.SCX")}, tables
assert tables["badscr.spr"]["sourceError"].startswith("BADSCR.SCT: "), tables["badscr.spr"]
assert "sourceError" not in tables["custedit.spr"]
places = {e["place"] for e in doc["edges"] if "place" in e}
assert "CUSTEDIT.SCX:record 3 (VALID of field m.code):1" in places, places
reports = {n["name"]: n for n in doc["nodes"] if "source" in n and n["kind"] in ("report", "label")}
assert {k: (n["kind"], n["source"]) for k, n in reports.items()} == {
    "custlist.FRX": ("report", "custlist.frx"), "custlbl.LBX": ("label", "custlbl.lbx"),
    "badrep.FRX": ("report", "BADREP.FRX")}, reports
assert reports["badrep.FRX"]["sourceError"].startswith("BADREP.FRX: "), reports["badrep.FRX"]
names = {n["id"]: n["name"] for n in doc["nodes"]}
calls = sorted((names[e["from"]], names[e["to"]], e["kind"], e["place"]) for e in doc["edges"]
               if names[e["from"]] in reports)
assert calls == [
    ("custlbl.LBX", "lblname.PRG", "call", "custlbl.lbx:record 2 (expression of field):1"),
    ("custlist.FRX", "fullname.PRG", "call", "custlist.frx:record 3 (expression of field):1"),
    ("custlist.FRX", "startbal", "call",
     "custlist.frx:record 5 (initial value of variable total):1")], calls
PY

# DOT draws them with their table.
run_in "$app" --format dot MAIN
grep -q 'label="custedit.spr (from CUSTEDIT.SCX)", shape=box, style=rounded' "$work/out" ||
  fail "dot: $(grep -i scx "$work/out")"
# A report is named by its table; a bad one says so; what it calls is drawn from it.
grep -q 'label="custlist.FRX", shape=note\]' "$work/out" || fail "dot: $(grep -i frx "$work/out")"
grep -q 'label="badrep.FRX (bad table)", shape=note\]' "$work/out" ||
  fail "dot: $(grep -i frx "$work/out")"
report=$(sed -n 's/^ *\("n[0-9]*"\) \[label="custlist.FRX".*/\1/p' "$work/out")
fullname=$(sed -n 's/^ *\("n[0-9]*"\) \[label="fullname.PRG".*/\1/p' "$work/out")
grep -q "^ *$report -> $fullname" "$work/out" || fail "dot: no edge $report -> $fullname"

# A project naming MAIN as its main program is the build list (tables/fixtures/app.pjx): its
# screen sets and menu are their programs, read from their tables; ORDERS.SPR is the set of
# orders.scx and orditems.scx, so both are read and reached; old.prg is excluded, so not
# named; custlist.frx is named, and told when it is not there.
project=$work/project
cp -a "$app" "$project"
cp "$tables/app.pjx" "$tables/app.pjt" "$project/"
cp "$tables/orditems.scx" "$tables/orditems.sct" "$project/"
printf 'WAIT\r\n' >"$project/OLD.PRG"
run_in "$project" --unused MAIN
expect 0 "project --unused"
cat >"$work/unused.expected" <<'UNUSED'
not in the build list:
OLD.PRG
orphan.scx
procedures not run:
MAINMENU.MNX:record 1 (cleanup code):3  mnuhelp (PROC)
UNUSED
cmp -s "$work/out" "$work/unused.expected" ||
  fail "project --unused: $(diff "$work/unused.expected" "$work/out")"
# orditems.scx (WINDOWS records) after orders.scx: its setup's DO itemsetup on its sixth
# line, the list's VALID DO itemvalid (its WHEN itemwhen() names nothing), the cleanup's DO
# itemclean. custedit.spr is a set of one, read as without the project.
run_in "$project" MAIN
cat >"$work/set.expected" <<'TREE'
     ORDERS.SPR (from orders.scx, orditems.scx)
          ordsetup.PRG (file not found)
          itemsetup.PRG (file not found)
          ordvalid (PROC)
          itemvalid.PRG (file not found)
          itemclean.PRG (file not found)
TREE
sed -n '/^     ORDERS.SPR/,/^     mainmenu/p' "$work/out" | sed '$d' >"$work/set.out"
cmp -s "$work/set.out" "$work/set.expected" || fail "project tree: $(diff "$work/set.expected" "$work/set.out")"
grep -qxF "$(sed -n 2p "$work/tree.expected")" "$work/out" || fail "project tree: $(cat "$work/out")"
run_in "$project" --xref MAIN
grep -qxF "itemsetup.PRG  missing  orditems.scx:record 1 (setup code):6  ORDERS.SPR  looked for itemsetup.PRG (also by its DOS name); procedure files: UTILS.PRG" "$work/out" ||
  fail "project --xref: $(grep item "$work/out")"
run_in "$project" --summary MAIN
grep -qx 'build list app.pjx: 5 of 5 programs reached' "$work/out" &&
  ! grep -q 'not on disk' "$work/out" || fail "project --summary: $(cat "$work/out")"
rm "$project/custlist.frx" "$project/custlist.frt"
run_in "$project" --summary MAIN
grep -qx 'named by the build list, not on disk: custlist.frx' "$work/out" ||
  fail "project --summary without custlist.frx: $(cat "$work/out")"
# A project whose main program is another names nothing of this application.
run_in "$project" --unused --dialect foxpro UTILS
grep -q "build list" "$work/out" && fail "project of another main: $(cat "$work/out")"
echo "screens: ok"
