#!/usr/bin/env bash
# Runs a Windows program under wine, headless and quiet, in a wine prefix of its own.
# WINEPREFIX may be set by the caller; it defaults to a folder under the temporary folder.
set -eu
export WINEDEBUG=-all
export WINEPREFIX=${WINEPREFIX:-${TMPDIR:-/tmp}/kaltor-wine-$(id -u)}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
unset DISPLAY
wine=$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)
wineserver=${wine%/*}/wineserver
[ -x "$wineserver" ] || wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)

# The wine server, and the services that the first program of a session starts, outlive the
# program. Started here, one caller at a time and with no output of ours, they hold none of
# the caller's pipes open (ctest would wait for them). The first run also creates the prefix,
# which prints its progress. The server lingers a little after its last program.
mkdir -p "$WINEPREFIX"
exec 9>"$WINEPREFIX/.kaltor-start.lock"
flock 9
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  "$wine" wineboot --init </dev/null >/dev/null 2>&1 9>&- || true
fi
if "$wineserver" -p30 </dev/null >/dev/null 2>&1 9>&-; then
  "$wine" cmd /c exit </dev/null >/dev/null 2>&1 9>&- || true
fi
exec 9>&-
# Wine maps its shared user data at a fixed address, which its preloader would keep free; this
# wine comes without one. With the address space randomised, something else is mapped there
# now and then, and wine gives up at once ("failed to map the shared user data", exit status 1,
# nothing shown). Where the system lets a program run unrandomised, it runs so.
arch=$(uname -m)
if setarch "$arch" -R true 2>/dev/null; then
  exec setarch "$arch" -R "$wine" "$@"
fi
exec "$wine" "$@"
