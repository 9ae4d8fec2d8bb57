# Turns the strace output of a kaltor run (strace -qq -s 0 -e trace=%file,%desc) into the
# call list kaltor_replay makes again (see bench/floor/replay_calls.cc), and writes the files
# the run read, in order, to the file named by -v visits=FILE. Everything before kaltor reads
# its answers is the start of the process, not the scan, and is left out. A folder read (an
# open with O_DIRECTORY, then fstat, fcntl, getdents64 and close on it) becomes one "d" call.
# The report name is replaced by -v report=NAME, so that a replay leaves kaltor's report be.
function path(s) { match(s, /"[^"]*"/); return substr(s, RSTART + 1, RLENGTH - 2) }
function result(s) { sub(/.*\) += /, "", s); sub(/ .*/, "", s); return s + 0 }
function fd(s) { sub(/^[a-z0-9]+\(/, "", s); sub(/,.*/, "", s); return s + 0 }
function size(s) { sub(/\) += .*/, "", s); sub(/.*, /, "", s); return s + 0 }
function name(p) { return p == "KALTOR.TXT" ? report : p }
/^read\(0,/ { started = 1; next }
!started { next }
/^newfstatat\(AT_FDCWD,/ { print "s " path($0); next }
/^newfstatat\([0-9]+, ""/ { f = fd($0); if (!(f in folder)) print "f " f; next }
/^stat\(/ { print "s " path($0); next }
/^fstat\(/ { f = fd($0); if (!(f in folder)) print "f " f; next }
/^faccessat2?\(AT_FDCWD,/ { print "a " path($0); next }
/^openat\(AT_FDCWD, .*O_DIRECTORY/ { folder[result($0)] = 1; print "d " path($0); next }
/^openat\(AT_FDCWD, .*O_CREAT/ { print "n " result($0) " " name(path($0)); next }
/^openat\(AT_FDCWD,/ {
  f = result($0); print "o " f " " path($0)
  if (f >= 0) print path($0) >visits
  next
}
/^read\(/ { f = fd($0); if (f > 2 && !(f in folder)) print "r " f " " size($0); next }
/^write\(/ { f = fd($0); if (f != 2) print "w " f " " size($0); next }
/^ftruncate\(/ { print "t " fd($0) " " size($0); next }
/^close\(/ { f = fd($0); if (f in folder) delete folder[f]; else print "c " f; next }
/^unlink\(/ { print "u " name(path($0)); next }
/^(fcntl|getdents64)\(/ { if (fd($0) in folder) next }
/^exit|^\+\+\+/ { next }
{ print "trace_to_calls: a call the replay does not know: " $0 >"/dev/stderr"; unknown = 1 }
END { exit unknown }
