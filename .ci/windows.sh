#!/usr/bin/env bash
# CI: the Windows build. Cross-compiles kaltor.exe with MinGW-w64, runs the unit tests and the
# end-to-end cases under wine, then checks that kaltor.exe writes the same KALTOR.TXT for the
# example application, byte for byte, as the Linux build.
set -euo pipefail
cd "$(dirname "$0")/.."
started=$SECONDS

need=()
for pkg in cmake make perl g++ g++-mingw-w64-x86-64-posix googletest libcli11-dev nlohmann-json3-dev wine64; do
  dpkg -s "$pkg" >/dev/null 2>&1 || need+=("$pkg")
done
if [ ${#need[@]} -gt 0 ]; then
  apt-get update
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${need[@]}"
fi

scratch=$(mktemp -d)
export WINEPREFIX=$scratch/wine
wineserver=/usr/lib/wine/wineserver
trap '"$wineserver" -k 2>/dev/null || true; rm -rf "$scratch"' EXIT
# The first program creates the wine prefix; doing it now keeps its messages out of the tests.
# Then a wine server and its services are kept up for the whole step, started with no output
# of ours, so that no test program starts them holding its pipes open.
cmake/wine-run.sh cmd /c exit </dev/null >/dev/null 2>&1 || true
"$wineserver" -k 2>/dev/null || true
"$wineserver" -p </dev/null >/dev/null 2>&1
WINEDEBUG=-all /usr/lib/wine/wine64 cmd /c exit </dev/null >/dev/null 2>&1 || true

jobs=$(nproc)
echo "=== windows"
cmake --preset windows
cmake --build --preset windows -j "$jobs"
ctest --preset windows -j "$jobs"

echo "=== windows: the example application against the Linux build"
linux=build-debug/kaltor
if [ ! -x "$linux" ]; then
  cmake --preset release
  cmake --build --preset release -j "$jobs" --target kaltor
  linux=build/kaltor
fi
for system in linux windows; do
  mkdir "$scratch/$system"
  cp -a examples/inventory/. "$scratch/$system/"
  rm -f "$scratch/$system/KALTOR.TXT"
done
(cd "$scratch/linux" && printf '\nMAIN\n' | "$OLDPWD/$linux" >screen.txt)
(cd "$scratch/windows" && printf '\nMAIN\n' | "$OLDPWD/cmake/wine-run.sh" "$OLDPWD/build-windows/kaltor.exe" >screen.txt)
cmp "$scratch/linux/KALTOR.TXT" "$scratch/windows/KALTOR.TXT"
cmp <(perl -pe 's/\n/\r\n/' "$scratch/linux/screen.txt") "$scratch/windows/screen.txt"
# The same run typed at a console window (wine gives one to a program on a terminal): the
# keys go through the console's key events, Backspace among them.
mkdir "$scratch/console"
cp -a examples/inventory/. "$scratch/console/"
rm -f "$scratch/console/KALTOR.TXT"
(cd "$scratch/console" && { sleep 2; printf '\r'; sleep 1; printf 'MAXX\177\177IN\r'; sleep 3; } |
  script -qec "'$OLDPWD/cmake/wine-run.sh' '$OLDPWD/build-windows/kaltor.exe'" /dev/null >screen.txt)
cmp "$scratch/linux/KALTOR.TXT" "$scratch/console/KALTOR.TXT"
echo "windows: KALTOR.TXT identical ($(wc -c <"$scratch/windows/KALTOR.TXT") bytes); took $((SECONDS - started)) s"
