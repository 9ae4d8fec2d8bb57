#!/usr/bin/env bash
# Checks that two kaltor binaries (say the build before a change and the build after it) write
# the same screen and the same report, byte for byte, on generated applications: both
# workloads, and copies of them with bare LF line ends, with NUL bytes, and with odd names
# (long ones, tabs, control and high bytes).
#
#   bench/same_output.sh OLD_KALTOR NEW_KALTOR [--scan-mb M] [--programs N] [--build DIR]
set -euo pipefail

[ $# -ge 2 ] || { sed -n '2,/^set -e/p' "$0" | sed '$d' >&2; exit 2; }
old=$(realpath "$1")
new=$(realpath "$2")
shift 2
scan_mb=20
programs=60
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-bench
while [ $# -gt 0 ]; do
  case $1 in
    --scan-mb) scan_mb=$2; shift 2 ;;
    --programs) programs=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    *) sed -n '2,/^set -e/p' "$0" | sed '$d' >&2; exit 2 ;;
  esac
done
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKALTOR_BUILD_BENCH=ON \
    -DBUILD_TESTING=OFF >/dev/null
fi
cmake --build "$build" --target kaltor_appgen -j 4 >/dev/null

work=$(mktemp -d "${TMPDIR:-/tmp}/kaltor-same.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

# Copies of an application folder with every program file changed by a perl expression.
variant() {
  local from=$1 to=$2 expression=$3
  mkdir -p "$to"
  cp "$from"/* "$to"/
  for file in "$to"/*.PRG; do perl -0777 -pi -e "$expression" "$file"; done
}

for workload in typical probes; do
  "$build/kaltor_appgen" "$workload" --programs "$programs" --scan-mb "$scan_mb" \
    --workload "$workload" >/dev/null
  # Every seventh line end a bare LF, which joins two lines into one (LFs in names, too); the
  # INV programs all bare LFs, so that their lines run to the limit of 255 characters.
  variant "$workload" "$workload-lf" 's/\r\n/(++$n % 7) ? "\r\n" : "\n"/ge'
  for file in "$workload-lf"/INV*.PRG; do perl -0777 -pi -e 's/\r\n/\n/g' "$file"; done
  # NULs, which are dropped: at the start of lines, in statements and names.
  variant "$workload" "$workload-nul" 's/\r\n/\r\n\0/g; s/(DO |FORM |PROCEDURE )/$1\0/g; s/E/E\0\0/g'
  # Long names and bytes the screen and the report treat apart: tabs, control bytes, high bytes,
  # CRs inside names; and a procedure heading long enough to wrap the screen's line.
  variant "$workload" "$workload-odd" \
    's/(REPORT FORM )(\w+)/$1 . $2 . ("Q" x 70)/ge; s/(SET FORMAT TO )(\w+)/$1\t$2\x01\xe9/g;
     s/(PROCEDURE )(\w+)/$1 . $2 . ("P" x 90) . "\x7f\t"/ge'
done

compared=0
for app in typical typical-lf typical-nul typical-odd probes probes-lf probes-nul probes-odd; do
  for side in old new; do
    mkdir -p "$side-$app"
    binary=$old
    [ "$side" = new ] && binary=$new
    (cd "$side-$app" && printf '../%s/\nMAIN\n' "$app" | "$binary" >screen) ||
      { echo "same_output: $app: $side binary failed" >&2; exit 1; }
  done
  for file in screen KALTOR.TXT; do
    cmp "old-$app/$file" "new-$app/$file" || { echo "same_output: $app: $file differs" >&2; exit 1; }
  done
  printf 'same_output: %-12s screen %9d bytes, report %9d bytes: the same\n' "$app" \
    "$(wc -c <"new-$app/screen")" "$(wc -c <"new-$app/KALTOR.TXT")"
  compared=$((compared + 1))
done
echo "same_output: $compared applications, screens and reports the same"
