#!/usr/bin/python3
"""Holds the table reader to python3-dbfread on every fixture of tests/tables/fixtures: the
records kept (deleted ones left out), each field's value and each memo's text must be what
dbfread reads; every table under broken/ must give an error that names it.

    check_fixtures.py TABLE_DUMP FIXTURES
"""
import os
import subprocess
import sys

try:
    import dbfread
    from dbfread.memo import DB3MemoFile, VFPMemoFile
except ImportError:
    print("needs /usr/bin/python3 with dbfread (Debian package python3-dbfread)")
    sys.exit(1)

TABLES = (".scx", ".mnx", ".frx", ".lbx", ".pjx", ".dbf")


def memo_path(path, version):
    stem, ext = os.path.splitext(path)
    if ext.lower() != ".dbf":
        return stem + ext[:-1] + ("T" if ext[-1] == "X" else "t")
    return stem + (".dbt" if version == 0x83 else ".fpt")


class Table(dbfread.DBF):
    """dbfread's table, with the memo file FoxPro's tools keep beside their tables."""

    def _get_memofilename(self):
        return memo_path(self.filename, self.header.dbversion)

    def _open_memofile(self):
        if self.header.dbversion == 0x83:
            return DB3MemoFile(self.memofilename)
        return VFPMemoFile(self.memofilename)


def expected(path):
    table = Table(path, encoding="latin-1", char_decode_errors="strict")
    raw = Table(path, raw=True)
    lines = []
    for record, raw_record in zip(table, raw):
        lines.append("record")
        for field in table.fields:
            value = record[field.name]
            if field.type in "MGP" or (field.type == "B" and field.length == 10):
                data = value if isinstance(value, bytes) else (value or "").encode("latin-1")
                lines.append("%s M %s" % (field.name, data.hex() or "-"))
            elif field.type == "N":
                lines.append("%s N %d" % (field.name, value or 0))
            elif field.type == "L":
                lines.append("%s L %s" % (field.name, "T" if value else "F"))
            elif field.type == "C":
                lines.append("%s C %s" % (field.name, value.encode("latin-1").hex() or "-"))
            else:
                lines.append("%s R %s" % (field.name, raw_record[field.name].hex() or "-"))
    return lines


def dumped(tool, path):
    run = subprocess.run([tool, path], stdout=subprocess.PIPE, check=False)
    return run.returncode, run.stdout.decode("latin-1")


def main():
    tool, fixtures = sys.argv[1], sys.argv[2]
    failed = 0
    checked = 0
    for name in sorted(os.listdir(fixtures)):
        path = os.path.join(fixtures, name)
        if not name.lower().endswith(TABLES):
            continue
        status, text = dumped(tool, path)
        ours = ["record" if line.startswith("record ") else line for line in text.splitlines()]
        theirs = expected(path)
        if status != 0 or ours != theirs:
            failed += 1
            print("FAIL: %s: the reader and dbfread differ" % name)
            for a, b in zip(ours + [""] * len(theirs), theirs + [""] * len(ours)):
                if a != b:
                    print("  ours:    %s\n  dbfread: %s" % (a, b))
                    break
        checked += 1
    broken = os.path.join(fixtures, "broken")
    for name in sorted(os.listdir(broken)):
        if not name.lower().endswith(TABLES):
            continue
        path = os.path.join(broken, name)
        status, text = dumped(tool, path)
        if status != 1 or not text.startswith("error: ") or os.path.splitext(name)[0] not in text:
            failed += 1
            print("FAIL: broken/%s: no error that names it: %s" % (name, text.strip()[:200]))
        checked += 1
    print("tables: %d checked, %d failed" % (checked, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
