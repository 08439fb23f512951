#!/usr/bin/env bash
# One case of the `corvalux chunks` command-line checks: exit code, and what
# the command prints on standard output and standard error.
#
#   chunks_cli_test.sh CASE CORVALUX WORK_DIR DOCUMENT
#
# DOCUMENT is a document written by the chunk writer; the bad files are made
# here from it or from scratch.
set -u
case_name=$1
corvalux=$2
work=$3/chunks_$case_name
document=$4
data_dir=$(cd "$(dirname "$0")/../data" && pwd)
source "$(dirname "$0")/../support/cli_case.sh"

run_chunks() { capture "$corvalux" chunks "$@"; }

# A little-endian 32-bit word as printf escapes.
word() {
  printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(($1 & 255)) $((($1 >> 8) & 255)) $((($1 >> 16) & 255)) $((($1 >> 24) & 255))
}

magic='ZORVI|CORVALUX'

case $case_name in
tree)
  run_chunks "$document"
  expect_status 0
  diff -u "$data_dir/chunks/sample_tree.txt" "$work/out" >&2 || fail "tree differs from the expected one"
  [[ ! -s "$work/err" ]] || fail "unexpected standard error"
  ;;
wrong_magic)
  printf 'ZORVI|CORVALUY%b' "$(word 1)$(word 1)$(word 12)" >"$work/file"
  run_chunks "$work/file"
  expect_status 6
  [[ "$(cat "$work/err")" == "File is in wrong format." ]] || fail "wrong message"
  [[ ! -s "$work/out" ]] || fail "printed a tree for a file in the wrong format"
  ;;
shorter_than_magic)
  printf 'ZORVI' >"$work/file"
  run_chunks "$work/file"
  expect_status 6
  expect_stderr "File is in wrong format."
  ;;
truncated)
  # Cut inside the 0x6000 chunk, which starts at byte 57.
  head -c 100 "$document" >"$work/file"
  run_chunks "$work/file"
  expect_status 5
  expect_stderr "byte offset 57"
  grep -q '^0x3000 ' "$work/out" || fail "the chunk before the bad one is not printed"
  ;;
size_below_header)
  printf '%s%b' "$magic" "$(word 0x10)$(word 1)$(word 5)$(word 0)$(word 0)" >"$work/file"
  run_chunks "$work/file"
  expect_status 5
  expect_stderr "byte offset 14"
  ;;
size_past_data)
  printf '%s%b' "$magic" "$(word 0x10)$(word 1)$(word 12)$(word 0x20)$(word 1)$(word 4000)$(word 0)" >"$work/file"
  run_chunks "$work/file"
  expect_status 5
  expect_stderr "byte offset 26"
  ;;
trailing_bytes)
  { cat "$document"; printf 'abcde'; } >"$work/file"
  run_chunks "$work/file"
  expect_status 5
  expect_stderr "truncated chunk header at byte offset $(stat -c %s "$document")"
  ;;
nested_past_parent)
  # A composition whose only child claims 256 bytes of a 12-byte parent.
  printf '%s%b' "$magic" "$(word 0x2000)$(word 0x10000)$(word 24)$(word 0x1000)$(word 1)$(word 256)" >"$work/file"
  run_chunks "$work/file"
  expect_status 5
  expect_stderr "byte offset 26"
  expect_stderr "its parent chunk"
  ;;
nested_below_header)
  # Two levels down: a layer inside the composition holds a chunk of size 5.
  printf '%s%b' "$magic" \
    "$(word 0x2000)$(word 0x10000)$(word 36)$(word 0x2000)$(word 1)$(word 24)$(word 0x1000)$(word 1)$(word 5)" \
    >"$work/file"
  run_chunks "$work/file"
  expect_status 5
  expect_stderr "byte offset 38"
  grep -q '^  0x2000 version 0x1 size 24 offset 26$' "$work/out" || fail "the layer is not printed as a container"
  ;;
fields_past_end)
  # A layer's effect chunk too short for the class identifier it must start with.
  printf '%s%b' "$magic" \
    "$(word 0x2000)$(word 0x10000)$(word 40)$(word 0x2000)$(word 1)$(word 28)$(word 0x2000)$(word 1)$(word 16)$(word 7)" \
    >"$work/file"
  run_chunks "$work/file"
  expect_status 5
  expect_stderr "byte offset 38: its fields run past its end"
  ;;
skipped_chunk_is_a_leaf)
  # A Z-Uvizi's "Render" gizmo (slot 2, chunk 0x4000) holding a chunk 0x202E
  # of version 1, which the gizmo's load skips (its chunks are of version 2
  # and have other ids). Its bytes look like a nested chunk of size 5, which
  # would be malformed if the tool descended into it.
  python3 - "$work/file" <<'PY'
import struct, sys
def chunk(ident, version, body=b""):
    return struct.pack("<III", ident, version, 12 + len(body)) + body
name = b"Z-Uvizi"
skipped = chunk(0x202E, 1, struct.pack("<III", 0x1000, 1, 5))
effect = struct.pack("<II", 0x18DA039D, 0xA74B471F) + struct.pack("<H", len(name)) + name + chunk(0x4000, 1, skipped)
layer = chunk(0x2000, 1, effect)
open(sys.argv[1], "wb").write(b"ZORVI|CORVALUX" + chunk(0x2000, 0x10000, chunk(0x2000, 1, layer)))
PY
  run_chunks "$work/file"
  expect_status 0
  grep -q '^      0x4000 version 0x1 size 36 offset ' "$work/out" || fail "the Render gizmo is not shown"
  grep -q '^        0x202E version 0x1 size 24 offset [0-9]* data 00 10 00 00 01 00 00 00 05 00 00 00' "$work/out" ||
    fail "the skipped chunk is not shown as data"
  ;;
missing_file)
  run_chunks "$work/no-such-file.zvx"
  expect_status 3
  expect_stderr "cannot open"
  expect_stderr "no-such-file.zvx"
  ;;
help)
  run_chunks --help
  expect_status 0
  grep -q 'FILE' "$work/out" || fail "help does not name the FILE argument"
  ;;
*)
  echo "unknown case $case_name" >&2
  exit 2
  ;;
esac
exit 0
