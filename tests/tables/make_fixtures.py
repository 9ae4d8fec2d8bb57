#!/usr/bin/python3
"""Writes the FoxPro tables of tests/tables/fixtures: a screen, a screen set of two, a menu,
a report, two projects, a dBase III table, and broken tables made from them.

python3-dbf writes the tables; the second screen of the set is written byte by byte as
FoxPro 2.x lays a screen out (a header of 32 bytes a field plus its end, no backlink; memo
blocks of 64 bytes), which python3-dbf does not. The broken tables are good ones with their
bytes changed. check_fixtures.py reads every one with python3-dbfread.

    /usr/bin/python3 tests/tables/make_fixtures.py   # rewrites tests/tables/fixtures
"""
import os
import shutil
import struct
import sys

import dbf

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "fixtures")
CRLF = "\r\n"


def lines(*text):
    return CRLF.join(text) + CRLF


SCREEN_FIELDS = (
    "PLATFORM C(8); UNIQUEID C(10); TIMESTAMP N(10,0); OBJTYPE N(2,0); OBJCODE N(3,0); "
    "NAME M; EXPR M; VPOS N(7,3); HPOS N(7,3); HEIGHT N(7,3); WIDTH N(7,3); "
    "WHENTYPE N(2,0); WHEN M; VALIDTYPE N(2,0); VALID M; ERRORTYPE N(2,0); ERROR M; "
    "MESSTYPE N(2,0); MESSAGE M; SHOWTYPE N(2,0); SHOW M; ACTIVTYPE N(2,0); ACTIVATE M; "
    "DEACTTYPE N(2,0); DEACTIVATE M; PROCTYPE N(2,0); PROCCODE M; SETUPTYPE N(2,0); "
    "SETUPCODE M")

MENU_FIELDS = (
    "OBJTYPE N(2,0); OBJCODE N(2,0); NAME M; PROMPT M; COMMAND M; MESSAGE M; "
    "PROCTYPE N(1,0); PROCEDURE M; SETUPTYPE N(1,0); SETUP M; CLEANTYPE N(1,0); CLEANUP M; "
    "MARK C(1); KEYNAME M; KEYLABEL M; SKIPFOR M; NAMECHANGE L; NUMITEMS N(2,0); "
    "LEVELNAME C(10); ITEMNUM C(3); COMMENT M; LOCATION N(2,0); SCHEME N(2,0)")

REPORT_FIELDS = (
    "PLATFORM C(8); UNIQUEID C(10); TIMESTAMP N(10,0); OBJTYPE N(2,0); OBJCODE N(3,0); "
    "NAME M; EXPR M; VPOS N(9,3); HPOS N(9,3); HEIGHT N(9,3); WIDTH N(9,3); STYLE M; "
    "PICTURE M; TAG M; TAG2 M; FONTFACE M; FONTSIZE N(3,0); SUPEXPR M")

PROJECT_FIELDS = (
    "NAME M; TYPE C(1); TIMESTAMP N(10,0); OUTFILE M; HOMEDIR M; EXCLUDE L; MAINPROG L; "
    "SAVECODE L; DEBUG L; ENCRYPT L; NOLOGO L; CMNTSTYLE N(1,0); OBJREV N(5,0); DEVINFO M; "
    "SYMBOLS M; OBJECT M; CKVAL N(6,0); SETID N(5,0); SCRNORDER N(3,0); ARRANGED M")


def write_table(path, fields, records, deleted=()):
    """Writes a FoxPro table with python3-dbf; its memo file takes the table's name with the
    extension's last letter made T. `records` are dicts of field values."""
    stem, ext = os.path.splitext(path)
    work = stem + "_work"
    table = dbf.Table(work + ".dbf", fields, dbf_type="fp")
    table.open(dbf.READ_WRITE)
    names = table.field_names
    for values in records:
        table.append(tuple(values.get(name.upper(), blank(table, name)) for name in names))
    for index in deleted:
        dbf.delete(table[index])
    table.close()
    os.replace(work + ".dbf", path)
    os.replace(work + ".fpt", stem + ext[:-1] + ("T" if ext[-1] == "X" else "t"))
    fix_date(path)


def blank(table, name):
    kind = table.field_info(name)[0]
    return {ord("C"): "", ord("M"): "", ord("N"): 0, ord("L"): False}[kind]


def fix_date(path):
    """The date of the last update (bytes 1-3) fixed, so the fixtures are the same each time."""
    with open(path, "r+b") as f:
        f.seek(1)
        f.write(bytes([94, 6, 1]))  # 1994-06-01


def foxpro2_table(table_path, memo_path, fields, records, block_size=64):
    """Writes a table and its memo file as FoxPro 2.x does: version 0xF5, a header of 32 bytes
    a field plus its 0x0D end, memo pointers of 10 digits, memo blocks of `block_size` bytes
    after a 512-byte header. `fields` are (name, type, length, decimals)."""
    memo = bytearray(512)
    def put_memo(text):
        if not text:
            return 0
        while len(memo) % block_size:
            memo.append(0)
        block = len(memo) // block_size
        data = text.encode("latin-1")
        memo.extend(struct.pack(">II", 1, len(data)) + data)
        return block

    body = bytearray()
    for values in records:
        body += b" "
        for name, kind, length, decimals in fields:
            value = values.get(name, "")
            if kind == "M":
                block = put_memo(value)
                body += (b" " * length if block == 0 else str(block).rjust(length).encode())
            elif kind == "N":
                body += str(value or 0).rjust(length).encode()
            elif kind == "L":
                body += b"T" if value else b"F"
            else:
                body += str(value).ljust(length).encode("latin-1")
    while len(memo) % block_size:
        memo.append(0)
    struct.pack_into(">IHH", memo, 0, len(memo) // block_size, 0, block_size)
    header_length = 32 + 32 * len(fields) + 1
    record_length = 1 + sum(f[2] for f in fields)
    header = bytearray(struct.pack("<B3BIHH20x", 0xF5, 94, 6, 1, len(records), header_length,
                                   record_length))
    offset = 1
    for name, kind, length, decimals in fields:
        header += struct.pack("<11scIBB14x", name.encode(), kind.encode(), offset, length,
                              decimals)
        offset += length
    header += b"\r"
    with open(table_path, "wb") as f:
        f.write(header + body + b"\x1a")
    with open(memo_path, "wb") as f:
        f.write(memo)


def custedit_screen():
    """A screen kept for DOS and WINDOWS: setup code, cleanup code with procedures, VALID and
    WHEN clauses of both kinds, a deleted object."""
    windows = [
        {"PLATFORM": "WINDOWS", "OBJTYPE": 1, "OBJCODE": 63, "NAME": "custedit",
         "SETUPTYPE": 1, "SETUPCODE": lines("#REGION 0", "SET PROCEDURE TO utils", "DO opendb"),
         "PROCTYPE": 1,
         "PROCCODE": lines("DO closedb", "", "PROCEDURE vldcode", "IF !SEEK(m.code)",
                           "  DO lookup", "ENDIF", "RETURN .T.", "", "FUNCTION whencode",
                           "RETURN canedit()"),
         "VALIDTYPE": 0, "VALID": "readok()", "WHENTYPE": 1, "WHEN": lines("DO checkuser"),
         "ACTIVTYPE": 1, "ACTIVATE": lines("DO showtop"), "SHOWTYPE": 0, "SHOW": "showbal()"},
        {"PLATFORM": "WINDOWS", "OBJTYPE": 15, "OBJCODE": 1, "NAME": "m.code",
         "VALIDTYPE": 0, "VALID": "vldcode()", "WHENTYPE": 1, "WHEN": lines("DO whencode"),
         "MESSTYPE": 0, "MESSAGE": "msgtext(1)", "ERRORTYPE": 0, "ERROR": "'Bad code'"},
        {"PLATFORM": "WINDOWS", "OBJTYPE": 15, "OBJCODE": 1, "NAME": "m.gone",
         "VALIDTYPE": 0, "VALID": "deleted()"},
        {"PLATFORM": "WINDOWS", "OBJTYPE": 12, "OBJCODE": 1, "NAME": "m.choice",
         "VALIDTYPE": 1,
         "VALID": lines("DO CASE", "CASE m.choice = 1", "  DO saverec",
                        "CASE m.choice = 2", "  DO invoice.spr", "ENDCASE")},
        {"PLATFORM": "WINDOWS", "OBJTYPE": 5, "OBJCODE": 0, "EXPR": '"Customer"'},
    ]
    dos = [dict(r, PLATFORM="DOS") for r in windows]
    dos[0]["SETUPCODE"] = lines("DO dossetup")
    dos[1]["VALID"] = "dosvalid()"
    records = dos[:1] + windows + dos[1:]  # DOS first: WINDOWS is read all the same
    write_table(os.path.join(OUT, "CUSTEDIT.SCX"), SCREEN_FIELDS, records, deleted=(3,))


def screen_set():
    """orders.scx and orditems.scx: one screen set of the project. orditems is written as
    FoxPro 2.x lays it out."""
    write_table(os.path.join(OUT, "orders.scx"), SCREEN_FIELDS, [
        {"PLATFORM": "DOS", "OBJTYPE": 1, "SETUPTYPE": 1, "SETUPCODE": lines("DO ordsetup"),
         "PROCTYPE": 1, "PROCCODE": lines("PROCEDURE ordvalid", "RETURN chkorder()")},
        {"PLATFORM": "DOS", "OBJTYPE": 15, "OBJCODE": 1, "NAME": "m.orderno",
         "VALIDTYPE": 0, "VALID": "ordvalid()"},
    ])
    fields = [("PLATFORM", "C", 8, 0), ("UNIQUEID", "C", 10, 0), ("OBJTYPE", "N", 2, 0),
              ("OBJCODE", "N", 3, 0), ("NAME", "M", 10, 0), ("WHENTYPE", "N", 2, 0),
              ("WHEN", "M", 10, 0), ("VALIDTYPE", "N", 2, 0), ("VALID", "M", 10, 0),
              ("PROCTYPE", "N", 2, 0), ("PROCCODE", "M", 10, 0), ("SETUPTYPE", "N", 2, 0),
              ("SETUPCODE", "M", 10, 0)]
    long_setup = lines(*("* line %d of a setup longer than one block" % i for i in range(1, 6)),
                       "DO itemsetup")
    foxpro2_table(os.path.join(OUT, "orditems.scx"), os.path.join(OUT, "orditems.sct"), fields, [
        {"PLATFORM": "WINDOWS", "OBJTYPE": 1, "SETUPTYPE": 1, "SETUPCODE": long_setup,
         "PROCTYPE": 1, "PROCCODE": lines("DO itemclean")},
        {"PLATFORM": "WINDOWS", "OBJTYPE": 11, "OBJCODE": 1, "NAME": "m.item",
         "WHENTYPE": 0, "WHEN": "itemwhen()", "VALIDTYPE": 1, "VALID": lines("DO itemvalid")},
    ])


def main_menu():
    records = [
        {"OBJTYPE": 1, "OBJCODE": 22, "NAME": "_MSYSMENU", "SETUPTYPE": 1,
         "SETUP": lines("PUSH MENU _MSYSMENU"), "CLEANTYPE": 1,
         "CLEANUP": lines("DO mnuclean", "", "PROCEDURE mnuhelp", "DO helpscr.spr")},
        {"OBJTYPE": 2, "OBJCODE": 1, "NAME": "_MSYSMENU", "LEVELNAME": "_MSYSMENU",
         "NUMITEMS": 2},
        {"OBJTYPE": 3, "OBJCODE": 77, "NAME": "files", "PROMPT": "\\<Files",
         "LEVELNAME": "_MSYSMENU", "ITEMNUM": "1"},
        {"OBJTYPE": 3, "OBJCODE": 67, "PROMPT": "\\<Quit", "COMMAND": "DO quitapp",
         "LEVELNAME": "_MSYSMENU", "ITEMNUM": "2"},
        {"OBJTYPE": 2, "OBJCODE": 77, "NAME": "files", "LEVELNAME": "files", "NUMITEMS": 2,
         "PROCTYPE": 1, "PROCEDURE": lines("DO filesdefault")},
        {"OBJTYPE": 3, "OBJCODE": 67, "PROMPT": "\\<Customers", "COMMAND": "DO custedit.spr",
         "SKIPFOR": "!canedit()", "LEVELNAME": "files", "ITEMNUM": "1"},
        {"OBJTYPE": 3, "OBJCODE": 80, "PROMPT": "\\<Report", "PROCTYPE": 1,
         "PROCEDURE": lines("REPORT FORM custlist", "DO logprint"), "LEVELNAME": "files",
         "ITEMNUM": "2"},
    ]
    write_table(os.path.join(OUT, "MAINMENU.MNX"), MENU_FIELDS, records)


def customer_report():
    windows = [
        {"PLATFORM": "WINDOWS", "OBJTYPE": 1, "OBJCODE": 53},
        {"PLATFORM": "WINDOWS", "OBJTYPE": 9, "OBJCODE": 3, "EXPR": "custno"},
        {"PLATFORM": "WINDOWS", "OBJTYPE": 8, "OBJCODE": 0, "EXPR": "fullname(first, last)"},
        {"PLATFORM": "WINDOWS", "OBJTYPE": 8, "OBJCODE": 0, "EXPR": "balance",
         "SUPEXPR": "showbal()"},
        {"PLATFORM": "WINDOWS", "OBJTYPE": 18, "OBJCODE": 0, "NAME": "total", "EXPR": "balance",
         "TAG": "startbal()"},
        {"PLATFORM": "WINDOWS", "OBJTYPE": 5, "OBJCODE": 0, "EXPR": '"Customers"'},
    ]
    dos = [dict(r, PLATFORM="DOS") for r in windows]
    dos[2]["EXPR"] = "dosname()"
    write_table(os.path.join(OUT, "custlist.frx"), REPORT_FIELDS, windows + dos)


def customer_labels():
    write_table(os.path.join(OUT, "custlbl.lbx"), REPORT_FIELDS, [
        {"PLATFORM": "WINDOWS", "OBJTYPE": 1, "OBJCODE": 53},
        {"PLATFORM": "WINDOWS", "OBJTYPE": 8, "OBJCODE": 0, "EXPR": "lblname(name)"},
    ])


def visual_foxpro_types():
    """A Visual FoxPro table with a field of each type it adds: memo pointers of 4 bytes."""
    import datetime
    work = os.path.join(OUT, "types")
    table = dbf.Table(work + ".dbf", "NAME C(10); QTY N(5,0); OK L; DAY D; NOTE M; "
                      "RATE F(8,2); CNT I; AMT B; PRICE Y; STAMP T; PIC G; BLOB P",
                      dbf_type="vfp")
    table.open(dbf.READ_WRITE)
    table.append(("abc", 5, True, datetime.date(1994, 6, 1), lines("DO vfpnote"), 1.5, 42,
                  2.25, 3, datetime.datetime(1994, 6, 1, 12, 0, 0), b"", b"pic"))
    table.append(("def", -7, False, None, "", 0, -1, 0, 0, None, b"", b""))
    table.close()
    fix_date(work + ".dbf")


def project():
    z = "\0"
    records = [
        {"NAME": "c:\\app\\" + z, "TYPE": "H", "HOMEDIR": "c:\\app" + z},
        {"NAME": "main.prg" + z, "TYPE": "P", "MAINPROG": True},
        {"NAME": "utils.prg" + z, "TYPE": "P"},
        {"NAME": "old.prg" + z, "TYPE": "P", "EXCLUDE": True},
        {"NAME": "custedit.scx" + z, "TYPE": "S", "OUTFILE": "custedit.spr" + z, "SETID": 1},
        {"NAME": "custedit.scx" + z, "TYPE": "s", "SETID": 1, "SCRNORDER": 0},
        {"NAME": "orders.scx" + z, "TYPE": "S", "OUTFILE": "orders.spr" + z, "SETID": 2},
        {"NAME": "orditems.scx" + z, "TYPE": "s", "SETID": 2, "SCRNORDER": 1},
        {"NAME": "orders.scx" + z, "TYPE": "s", "SETID": 2, "SCRNORDER": 0},
        {"NAME": "mainmenu.mnx" + z, "TYPE": "M", "OUTFILE": "mainmenu.mpr" + z},
        {"NAME": "custlist.frx" + z, "TYPE": "R"},
    ]
    write_table(os.path.join(OUT, "app.pjx"), PROJECT_FIELDS, records)


def shop_project():
    """A project whose screen set of two (orders.scx, then orditems.scx, their records written
    the other way round) makes ordentry.spr, a name neither screen has."""
    z = "\0"
    records = [
        {"NAME": "c:\\shop\\" + z, "TYPE": "H", "HOMEDIR": "c:\\shop" + z},
        {"NAME": "shop.prg" + z, "TYPE": "P", "MAINPROG": True},
        {"NAME": "printing.prg" + z, "TYPE": "P"},
        {"NAME": "shoputil.prg" + z, "TYPE": "P"},
        {"NAME": "orders.scx" + z, "TYPE": "S", "OUTFILE": "ordentry.spr" + z, "SETID": 1},
        {"NAME": "orditems.scx" + z, "TYPE": "s", "SETID": 1, "SCRNORDER": 1},
        {"NAME": "orders.scx" + z, "TYPE": "s", "SETID": 1, "SCRNORDER": 0},
        {"NAME": "custlist.frx" + z, "TYPE": "R"},
    ]
    write_table(os.path.join(OUT, "shop.pjx"), PROJECT_FIELDS, records)


def dbase3_notes():
    """A dBase III table with its .DBT: 512-byte blocks, memos ended by 0x1A 0x1A."""
    work = os.path.join(OUT, "notes")
    table = dbf.Table(work + ".dbf", "TITLE C(10); BODY M", dbf_type="db3")
    table.open(dbf.READ_WRITE)
    table.append(("first", lines("DO first")))
    table.append(("second", "x" * 600 + CRLF + "DO second"))
    table.close()
    fix_date(work + ".dbf")


def broken(source, target, change, memo_change=None):
    """Copies a fixture and its memo file to broken/`target`, changing the bytes."""
    folder = os.path.join(OUT, "broken")
    os.makedirs(folder, exist_ok=True)
    stem, ext = os.path.splitext(source)
    memo_ext = ext[:-1] + ("T" if ext[-1] == "X" else "t")
    t_stem, t_ext = os.path.splitext(target)
    with open(os.path.join(OUT, source), "rb") as f:
        data = bytearray(f.read())
    with open(os.path.join(folder, target), "wb") as f:
        f.write(change(data))
    with open(os.path.join(OUT, stem + memo_ext), "rb") as f:
        memo = bytearray(f.read())
    with open(os.path.join(folder, t_stem + t_ext[:-1] + t_ext[-1].translate(
            str.maketrans("Xx", "Tt"))), "wb") as f:
        f.write(memo_change(memo) if memo_change else memo)


def memo_pointer(data, record, field_offset, value):
    header_length, record_length = struct.unpack_from("<HH", data, 8)
    at = header_length + record * record_length + field_offset
    data[at:at + 10] = str(value).rjust(10).encode()
    return data


def record_field(data, record, name):
    header_length, record_length = struct.unpack_from("<HH", data, 8)
    at = header_length + record * record_length + field_offset(data, name)
    return data[at:at + 10].decode()


def field_offset(data, name):
    at, offset = 32, 1
    while data[at] != 0x0D:
        if data[at:at + 11].rstrip(b"\0") == name.encode():
            return offset
        offset += data[at + 16]
        at += 32
    raise KeyError(name)


def broken_tables():
    broken("CUSTEDIT.SCX", "TRUNCHDR.SCX", lambda d: d[:20])
    broken("CUSTEDIT.SCX", "PASTEND.SCX",
           lambda d: memo_pointer(d, 2, field_offset(d, "VALID"), 99999))
    broken("MAINMENU.MNX", "BLOCK0.MNX", lambda d: d, lambda m: m[:6] + b"\0\0" + m[8:])
    broken("custlist.frx", "hdrlies.frx", lambda d: d[:8] + struct.pack("<H", 60000) + d[10:])
    broken("app.pjx", "reclen.pjx", lambda d: d[:10] + struct.pack("<H", 
           struct.unpack_from("<H", d, 10)[0] + 1) + d[12:])
    with open(os.path.join(OUT, "custlist.frx"), "rb") as f:
        report = f.read()
    block = int(record_field(report, 2, "EXPR"))
    def long_memo(memo):
        block_size = struct.unpack_from(">H", memo, 6)[0]
        return memo[:block * block_size + 4] + struct.pack(">I", 1000000) + \
            memo[block * block_size + 8:]
    broken("custlist.frx", "memocut.frx", lambda d: d, long_memo)
    broken("orders.scx", "reccut.scx", lambda d: d[:len(d) - 30])


def main():
    if os.path.isdir(OUT):
        shutil.rmtree(OUT)
    os.makedirs(OUT)
    custedit_screen()
    screen_set()
    main_menu()
    customer_report()
    customer_labels()
    project()
    shop_project()
    dbase3_notes()
    visual_foxpro_types()
    broken_tables()
    return 0


if __name__ == "__main__":
    sys.exit(main())
