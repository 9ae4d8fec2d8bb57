#!/usr/bin/env bash
# CI: build the release preset, install it to a temporary prefix and run the installed
# binary on the example application; then build the Debian package, install it with dpkg,
# run it, remove it and check that it is gone. Needs root for dpkg.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

need=()
for pkg in cmake g++ libcli11-dev dpkg-dev file man-db groff-base; do
  dpkg -s "$pkg" >/dev/null 2>&1 || need+=("$pkg")
done
if [ ${#need[@]} -gt 0 ]; then
  apt-get update
  apt-get install -y --no-install-recommends "${need[@]}"
fi

work=$(mktemp -d)
installed_by_us=no
cleanup() {
  [ "$installed_by_us" = yes ] && dpkg -r kaltor >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

echo "=== package: release build"
# The release preset (the program alone), in a folder of its own.
build=build-package
cmake --preset release -B "$build"
cmake --build "$build" -j "$(nproc)"
version=$(sed -n 's/^#define KALTOR_VERSION "\(.*\)"$/\1/p' "$build/src/generated/cli/version.h")
[ -n "$version" ] || fail "no version in the build"

# Maps a copy of the example application with the given binary; the report's text is left
# in $work/<name>.report and the screen in $work/<name>.screen.
map_example() {
  local binary=$1 name=$2
  rm -rf "$work/$name" && cp -a "$root/examples/inventory" "$work/$name"
  rm -f "$work/$name/KALTOR.TXT"
  (cd "$work/$name" && printf '\nMAIN\n' | "$binary" >"$work/$name.screen" 2>"$work/$name.stderr") ||
    fail "$binary exited with $?"
  [ -s "$work/$name.stderr" ] && fail "$binary wrote to standard error"
  [ -f "$work/$name/KALTOR.TXT" ] || fail "$binary wrote no KALTOR.TXT"
  [ $(($(wc -c <"$work/$name/KALTOR.TXT") % 128)) -eq 0 ] || fail "report is not whole records"
  tr -d '\032\000' <"$work/$name/KALTOR.TXT" | sed 's/\r$//' >"$work/$name.report"
}

# The installed binary must map the example exactly as the one in the build folder does, and
# find the start program and at least one file it calls.
check_example() {
  local binary=$1 name=$2
  map_example "$binary" "$name"
  cmp -s "$work/$name.screen" "$work/built.screen" || fail "$name: screen differs from the build's"
  cmp -s "$work/$name.report" "$work/built.report" || fail "$name: report differs from the build's"
}
map_example "$root/$build/kaltor" built
[ "$(sed -n 3p "$work/built.report")" = "MAIN.PRG" ] || fail "report heading lacks MAIN.PRG"
tail -n +4 "$work/built.report" | grep -v -q 'file not found' || fail "no file of the example found"

echo "=== package: install to a temporary prefix"
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix"
[ -x "$prefix/bin/kaltor" ] || fail "no bin/kaltor under the prefix"
[ -f "$prefix/share/man/man1/kaltor.1" ] || fail "no share/man/man1/kaltor.1 under the prefix"
tests/check_manual.sh "$prefix/share/man/man1/kaltor.1"
[ "$("$prefix/bin/kaltor" --version)" = "kaltor $version" ] || fail "installed --version"
check_example "$prefix/bin/kaltor" from-prefix

echo "=== package: Debian package"
(cd "$build" && cpack -G DEB)
deb=$(ls "$build"/kaltor_"$version"_*.deb)
dpkg-deb -I "$deb"
dpkg-deb -c "$deb"
depends=$(dpkg-deb -f "$deb" Depends)
case $depends in *libc6*) ;; *) fail "computed dependencies lack libc6: '$depends'" ;; esac
for path in ./usr/bin/kaltor ./usr/share/man/man1/kaltor.1.gz; do
  dpkg-deb -c "$deb" | awk '{print $NF}' | grep -qx "$path" || fail "package lacks $path"
done

if dpkg -s kaltor >/dev/null 2>&1; then
  fail "a kaltor package is already installed here; not replacing it"
fi
dpkg -i "$deb"
installed_by_us=yes
[ "$(dpkg-query -W -f '${Status}' kaltor)" = "install ok installed" ] || fail "not installed"
[ -x /usr/bin/kaltor ] || fail "no /usr/bin/kaltor after dpkg -i"
[ "$(/usr/bin/kaltor --version)" = "kaltor $version" ] || fail "packaged --version"
check_example /usr/bin/kaltor from-package

dpkg -r kaltor
installed_by_us=no
[ ! -e /usr/bin/kaltor ] || fail "/usr/bin/kaltor left after dpkg -r"
[ ! -e /usr/share/man/man1/kaltor.1.gz ] || fail "manual page left after dpkg -r"
if dpkg -s kaltor >/dev/null 2>&1 && dpkg -s kaltor | grep -q '^Status: install'; then
  fail "kaltor still registered after dpkg -r"
fi
echo "=== package: passed"
