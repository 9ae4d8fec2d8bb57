#!/usr/bin/env bash
# Runs a Windows program under wine, headless and quiet, in a wine prefix of its own.
# WINEPREFIX may be set by the caller; it defaults to a folder under the temporary folder.
set -eu
export WINEDEBUG=-all
export WINEPREFIX=${WINEPREFIX:-${TMPDIR:-/tmp}/kaltor-wine-$(id -u)}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
unset DISPLAY
wine=$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)
# The first run creates the prefix, which prints its progress; do that apart from the program.
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  "$wine" wineboot --init >/dev/null 2>&1 || true
  "${wine%/*}/wineserver" -w 2>/dev/null || true
fi
# A wine server that lingers a little after its last program, started apart so that it holds
# none of the caller's output open (ctest would wait for it). One already running stays.
"${wine%/*}/wineserver" -p30 </dev/null >/dev/null 2>&1 || true
exec "$wine" "$@"
