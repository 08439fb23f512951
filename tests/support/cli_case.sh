# Shared by the command-line checks: each script sets case_name and work
# (its case's folder, made empty here), sources this file, then runs the
# program through `capture`, which keeps standard output and error in
# $work/out and $work/err and the exit code in $status.

rm -rf "$work"
mkdir -p "$work"
touch "$work/out" "$work/err"

fail() {
  echo "FAIL [$case_name]: $*" >&2
  echo "--- stdout" >&2; cat "$work/out" >&2
  echo "--- stderr" >&2; cat "$work/err" >&2
  exit 1
}

capture() {
  "$@" >"$work/out" 2>"$work/err"
  status=$?
}

expect_status() { [[ $status -eq $1 ]] || fail "exit code $status, expected $1"; }
expect_stdout() { grep -qF -- "$1" "$work/out" || fail "standard output lacks '$1'"; }
expect_stderr() { grep -qF -- "$1" "$work/err" || fail "standard error lacks '$1'"; }
