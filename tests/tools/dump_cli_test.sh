#!/usr/bin/env bash
# One case of the `corvalux dump` command-line checks.
#
#   dump_cli_test.sh CASE CORVALUX WORK_DIR DOCUMENT
set -u
case_name=$1
corvalux=$2
work=$3/dump_$case_name
document=$4
source "$(dirname "$0")/../support/cli_case.sh"

run_dump() { capture "$corvalux" dump "$@"; }

case $case_name in
  sample_outline)
    run_dump "$document"
    expect_status 0
    expect_stdout "status: 0"
    expect_stdout "width: 640"
    expect_stdout "OpenGL Device Driver"
    ;;
  sample_json)
    run_dump --json --at 0 "$document"
    expect_status 0
    python3 - "$work/out" <<'PY' || fail "JSON does not describe the sample"
import json, sys
doc = json.load(open(sys.argv[1]))
assert doc["status"] == 0, doc["status"]
assert doc["messages"] == [], doc["messages"]
assert doc["devices"][0]["class"] == [0, 10000]
c = doc["composition"]
assert (c["width"], c["height"], c["length"], c["beatsPerMinute"]) == (640, 480, 20480, 120), c
PY
    ;;
  bad_magic)
    printf 'NOT A DOCUMENT AT ALL' >"$work/bad.zvx"
    run_dump --json "$work/bad.zvx"
    expect_status 6
    expect_stderr "Load Error: File is in wrong format."
    expect_stdout '"status": 6'
    ;;
  missing_file)
    run_dump "$work/does-not-exist.zvx"
    expect_status 3
    expect_stderr "cannot open"
    ;;
  help)
    run_dump --help
    expect_status 0
    expect_stdout "--json"
    expect_stdout "--at"
    ;;
  *)
    fail "unknown case"
    ;;
esac
exit 0
