# The helpers of the analysis end-to-end scripts, sourced after they set $kaltor and $work.

fail() { echo "FAIL: $*"; exit 1; }

# Runs kaltor in folder $1 with the other arguments, stopped after $run_timeout seconds (20
# unless set); leaves standard output in $work/out, standard error in $work/err and the exit
# status in $status.
run_in() {
  local dir=$1
  shift
  status=0
  (cd "$dir" && timeout "${run_timeout:-20}" "$kaltor" "$@" >"$work/out" 2>"$work/err") || status=$?
  [ "$status" -eq 124 ] && fail "$*: did not finish"
  [ "$status" -ge 128 ] && fail "$*: ended by signal $((status - 128))"
  return 0
}
expect() {  # status, what
  [ "$status" -eq "$1" ] || fail "$2: exit status $status, not $1 ($(head -c 300 "$work/err"))"
}
no_errors() { [ -s "$work/err" ] && fail "$1: wrote to standard error: $(cat "$work/err")"; return 0; }

# One tree's lines as the report file holds them: the heading, CR LF, Ctrl-Z, zero bytes to a
# whole record; [see N] counts the two heading lines before the start.
as_report() {
  # The report words a procedure of another file without the file (`in NAME`) the tree adds,
  # and a handler without its event (`[on key]`).
  perl -e 'local $/; my $t = <STDIN>; $t =~ s/ \(PROC\) in \S+/ (PROC)/g; $t =~ s/ \[(on [a-z]+|set key)\]//g; $t =~ s/\[see (\d+)\]/"[see " . ($1 + 2) . "]"/ge;
    my ($first, $rest) = split /\n/, $t, 2;
    my $r = "KALTOR utility scan\r\n\r\n$first\r\n" . join("", map { "$_\r\n" } split /\n/, $rest // "");
    $r .= "\x1a"; $r .= "\0" x ((128 - length($r) % 128) % 128); print $r;'
}
