#!/usr/bin/env bash
# The real program on real file systems that refuse it: a full one, a read-only one, and a
# folder it may not write in. Each run ends as a fatal failure: its message, exit status 1. Mounting needs a mount namespace (unshare); where the machine
# does not allow one, those cases are skipped and said so.
#   real_fs.sh KALTOR
set -u
kaltor=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
passed=0
failed=0
skipped=0

fail() { echo "FAIL: $case_name: $*"; failed=$((failed + 1)); }
skip() { echo "SKIP: $case_name: $*"; skipped=$((skipped + 1)); }
done_case() { [ "$failed" = "$1" ] && passed=$((passed + 1)); }

# An application whose report takes about 80 KiB.
make_app() {
  mkdir -p "$1"
  printf '%s\r\n' 'DO MENU' 'SET PROCEDURE TO LIB' 'RETURN' >"$1/MAIN.PRG"
  printf '%s\r\n' 'REPORT FORM SALES' >"$1/MENU.PRG"
  perl -e 'for $i (0..299) { print "PROCEDURE P${i}_", chr(65 + $i % 26) x 230, "\r\n" }' \
    >"$1/LIB.PRG"
}

make_app "$work/clean"
(cd "$work/clean" && "$kaltor" <<<$'\nMAIN' >.screen 2>&1)

ends_with_message() {
  [ "$(tail -c $((${#2} + 3)) "$1.screen")" = "$(printf '\n%s\n\n' "$2")" ] ||
    fail "screen does not end with '$2': $(tail -c 60 "$1.screen" | od -c | head -3)"
}

can_mount=no
if command -v unshare >/dev/null &&
  unshare -rm sh -c "mount -t tmpfs -o size=64k tmpfs '$work' && umount '$work'" 2>/dev/null; then
  can_mount=yes
fi

case_name="full file system"
if [ "$can_mount" = yes ]; then
  before=$failed
  # Room for the application and 48 KiB more: the report's second write meets a full disk.
  # The run happens inside the namespace, the results are copied out.
  room=$(( $(cat "$work/clean/"*.PRG | wc -c) / 1024 + 48 ))
  unshare -rm bash -c "
    set -e
    mkdir -p '$work/full' '$work/full.out'
    mount -t tmpfs -o size=${room}k tmpfs '$work/full'
    cp '$work/clean/'*.PRG '$work/full/'
    cd '$work/full'
    status=0
    '$kaltor' <<<\$'\nMAIN' >'$work/full.out.screen' 2>'$work/full.out.stderr' || status=\$?
    echo \$status >'$work/full.out/status'
    cp KALTOR.TXT '$work/full.out/' 2>/dev/null || true
  "
  [ "$(cat "$work/full.out/status" 2>/dev/null)" = 1 ] || fail "exit status"
  [ -s "$work/full.out.stderr" ] && fail "standard error"
  ends_with_message "$work/full.out" "Disk full"
  size=$(wc -c <"$work/full.out/KALTOR.TXT")
  [ $((size % 128)) = 0 ] || fail "report of $size bytes is not whole records"
  cmp -s "$work/full.out/KALTOR.TXT" <(head -c "$size" "$work/clean/KALTOR.TXT") ||
    fail "report is not the start of the full report"
  echo "full file system: report kept $size of $(wc -c <"$work/clean/KALTOR.TXT") bytes"
  done_case "$before"
else
  skip "no mount namespace here"
fi

for old in yes no; do
  case_name="read-only file system, old report $old"
  if [ "$can_mount" = yes ]; then
    before=$failed
    out=$work/ro-$old
    mkdir -p "$out"
    [ "$old" = yes ] && printf 'old report' >"$out/old"
    unshare -rm bash -c "
      set -e
      mkdir -p '$out.fs'
      mount -t tmpfs tmpfs '$out.fs'
      cp '$work/clean/'*.PRG '$out.fs/'
      [ -e '$out/old' ] && cp '$out/old' '$out.fs/KALTOR.TXT'
      mount -o remount,ro '$out.fs'
      cd '$out.fs'
      status=0
      '$kaltor' <<<\$'\nMAIN' >'$out.screen' 2>'$out.stderr' || status=\$?
      echo \$status >'$out/status'
      cp KALTOR.TXT '$out/KALTOR.TXT' 2>/dev/null || true
    "
    [ "$(cat "$out/status" 2>/dev/null)" = 1 ] || fail "exit status"
    [ -s "$out.stderr" ] && fail "standard error"
    ends_with_message "$out" "Disk Write Protect"
    if [ "$old" = yes ]; then
      cmp -s "$out/KALTOR.TXT" "$out/old" || fail "old report changed"
    else
      [ -e "$out/KALTOR.TXT" ] && fail "a report appeared"
    fi
    done_case "$before"
  else
    skip "no mount namespace here"
  fi
done

case_name="folder without write permission"
if [ "$(id -u)" = 0 ] && ! command -v setpriv >/dev/null; then
  skip "running as root without setpriv: permissions are not enforced"
else
  before=$failed
  dir=$work/locked
  make_app "$dir"
  printf 'old report' >"$dir/KALTOR.TXT"
  chmod 555 "$dir"
  as_user=()
  # Root passes every permission check, so the run is made as nobody.
  [ "$(id -u)" = 0 ] && as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  if [ "$(id -u)" = 0 ] && ! "${as_user[@]}" test -x "$kaltor"; then
    skip "nobody may not run $kaltor here"
  else
    status=0
    (cd "$dir" && "${as_user[@]}" "$kaltor" <<<$'\nMAIN' >"$dir.screen" 2>"$dir.stderr") || status=$?
    [ "$status" = 1 ] || fail "exit status $status"
    ends_with_message "$dir" "Too many files"
    [ "$(cat "$dir/KALTOR.TXT")" = "old report" ] || fail "old report changed"
    done_case "$before"
  fi
  chmod 755 "$dir"
fi

echo "$passed passed, $failed failed, $skipped skipped"
[ "$failed" = 0 ]
