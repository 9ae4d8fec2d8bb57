#!/usr/bin/env bash
# Formats the manual page with every warning turned on: any warning fails. Also checks that
# the sections a user looks for are there. Exits 77 (skipped) when groff is not installed.
set -u
page=$1
command -v groff >/dev/null || { echo "groff not installed"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }

warnings=$(groff -ww -man -z "$page" 2>&1) || fail "groff failed: $warnings"
[ -z "$warnings" ] || fail "groff warns: $warnings"
if command -v man >/dev/null; then
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null) || fail "man failed: $warnings"
  [ -z "$warnings" ] || fail "man warns: $warnings"
fi

for section in NAME SYNOPSIS DESCRIPTION OPTIONS DIALOGUE "REPORT FILE" SCRIPTING \
  "LINE ENDS" "DOS FILE NAMES" "EXIT STATUS" EXAMPLES; do
  grep -qx "\.SH $section" "$page" || fail "no section $section"
done
exit 0
