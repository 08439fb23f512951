#!/usr/bin/env bash
# One case of the plug-in module checks of the programs.
#
#   plugin_cli_test.sh CASE CORVALUX ZENTAVOX MODULE_DIR WORK_DIR
set -u
case_name=$1
corvalux=$2
zentavox=$3
modules=$4
work=$5/plugins_$case_name
source "$(dirname "$0")/../support/cli_case.sh"
mkdir -p "$work/plugins"

run() { capture "$@"; }

case $case_name in
  effect_from_module)
    # A document that uses a class of a module builds, loads and renders.
    cp "$modules/fill_module.so" "$work/plugins/"
    printf 'not a library' >"$work/plugins/broken.so"
    cat >"$work/project.json" <<'JSON'
{"width": 64, "height": 48, "layers": [{"effects": [
  {"class": "Module Fill", "name": "teal", "gizmos": {"Source": {"Color": [0, 0.5, 0.5, 1]}}}]}]}
JSON
    run "$corvalux" build "$work/project.json" -o "$work/doc.zvx"
    expect_status 1
    expect_stderr 'no effect class "Module Fill"'
    run env ZENTAVOX_DEBUG=1 "$corvalux" --plugins "$work/plugins" build "$work/project.json" -o "$work/doc.zvx"
    expect_status 0
    expect_stderr "Loading plugin fill_module.so..."
    expect_stderr " * Module Fill"
    expect_stderr "Loading plugin broken.so..."
    run "$corvalux" --plugins "$work/plugins" dump --json "$work/doc.zvx"
    expect_status 0
    grep -q '"className": "Module Fill"' "$work/out" || fail "the dump does not show the module's effect"
    # Without the module the layer keeps no effect, as with any missing class.
    run "$corvalux" dump "$work/doc.zvx"
    expect_status 0
    grep -q 'Effect Module Fill (0x7e57a0d0, 0x00000001) cannot be created' "$work/out" ||
      fail "the dump without the module does not name the missing class"
    run "$corvalux" --plugins "$work/plugins" render "$work/doc.zvx" --tick 10 -o "$work/frame.png"
    expect_status 0
    python3 - "$work/frame.png" <<'PY' || fail "the frame is not the module's colour"
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
pos, idat, header = 8, b"", None
while pos < len(data):
    length, kind = struct.unpack(">I4s", data[pos:pos + 8])
    body = data[pos + 8:pos + 8 + length]
    if kind == b"IHDR":
        header = struct.unpack(">IIBB", body[:10])
    elif kind == b"IDAT":
        idat += body
    pos += 12 + length
width, height, depth, colour = header
channels = {2: 3, 6: 4}[colour]
raw = zlib.decompress(idat)
# The first pixel of the first row reads the same under every row filter.
pixel = tuple(raw[1:4])
assert all(abs(a - b) <= 1 for a, b in zip(pixel, (0, 128, 128))), pixel
PY
    ;;
  program_exports)
    # Both programs have the shape of a module: the four entry points under
    # their decorated names.
    for program in "$corvalux" "$zentavox"; do
      run nm -D --defined-only "$program"
      for symbol in _Z19get_classdesc_countv _Z13get_classdesci _Z15get_api_versionv _Z12get_dll_namev; do
        grep -q " T $symbol\$" "$work/out" || fail "$(basename "$program") does not export $symbol"
      done
    done
    ;;
  missing_directory)
    run "$corvalux" --plugins "$work/nowhere" chunks "$work/nothing.zvx"
    [[ $status -ne 0 ]] || fail "a missing plug-in directory was accepted"
    expect_stderr "nowhere"
    run "$zentavox" --plugins "$work/nowhere" --gl-info
    [[ $status -ne 0 ]] || fail "zentavox accepted a missing plug-in directory"
    ;;
  *)
    echo "unknown case $case_name" >&2
    exit 2
    ;;
esac
exit 0
