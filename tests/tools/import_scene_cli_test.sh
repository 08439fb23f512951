#!/usr/bin/env bash
# One case of the `corvalux import-scene` command-line checks.
#
#   import_scene_cli_test.sh CASE CORVALUX WORK_DIR SCENE_DATA_DIR
set -u
case_name=$1
corvalux=$2
work=$3/import_scene_$case_name
scenes=$4
rm -rf "$work"
mkdir -p "$work"
touch "$work/out" "$work/err"

fail() {
  echo "FAIL [$case_name]: $*" >&2
  echo "--- stdout" >&2; cat "$work/out" >&2
  echo "--- stderr" >&2; cat "$work/err" >&2
  exit 1
}

run() {
  "$corvalux" "$@" >"$work/out" 2>"$work/err"
  status=$?
}

expect_status() { [[ $status -eq $1 ]] || fail "exit code $status, expected $1"; }
expect_stdout() { grep -qF -- "$1" "$work/out" || fail "standard output lacks '$1'"; }
expect_stderr() { grep -qF -- "$1" "$work/err" || fail "standard error lacks '$1'"; }

# A square with a texture whose path names a Windows folder that does not
# exist here; the picture is found by its name.
write_textured_scene() {
  cat >"$1" <<'ASE'
*3DSMAX_ASCIIEXPORT	200
*SCENE {
	*SCENE_FIRSTFRAME 0
	*SCENE_LASTFRAME 100
	*SCENE_FRAMESPEED 30
	*SCENE_TICKSPERFRAME 160
}
*MATERIAL_LIST {
	*MATERIAL_COUNT 1
	*MATERIAL 0 {
		*MATERIAL_DIFFUSE 0.5 0.5 0.5
		*MAP_DIFFUSE {
			*BITMAP "C:\Maps\Checker.png"
		}
	}
}
*GEOMOBJECT {
	*NODE_NAME "Square"
	*NODE_TM {
		*NODE_NAME "Square"
		*TM_POS 0 0 0
	}
	*MESH {
		*MESH_NUMVERTEX 4
		*MESH_NUMFACES 2
		*MESH_VERTEX_LIST {
			*MESH_VERTEX 0 -10 -10 0
			*MESH_VERTEX 1 10 -10 0
			*MESH_VERTEX 2 10 10 0
			*MESH_VERTEX 3 -10 10 0
		}
		*MESH_FACE_LIST {
			*MESH_FACE 0: A: 0 B: 1 C: 2
			*MESH_FACE 1: A: 0 B: 2 C: 3
		}
	}
	*MATERIAL_REF 0
}
ASE
}

write_picture() {
  python3 - "$1" <<'PY'
import struct, sys, zlib
rows = b"".join(b"\0" + b"\xff\x00\x00" * 8 for _ in range(8))
def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 8, 8, 8, 2, 0, 0, 0))
png += chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")
open(sys.argv[1], "wb").write(png)
PY
}

case $case_name in
  outline)
    run import-scene "$scenes/ThreeCubesGreen.ASE"
    expect_status 0
    expect_stdout "3 meshes, 0 cameras, 3 materials, 0 lights"
    expect_stdout "nodes (3):"
    expect_stdout 'mesh "Quader01": 8 vertices, 12 faces'
    expect_stdout "warnings (0):"
    run import-scene "$scenes/TargetCameraAnim.ase"
    expect_status 0
    expect_stdout "cameras (1):"
    expect_stdout "keys: position"
    ;;
  json_as_dump)
    # The "scene" is what a build stores and `dump --json` shows.
    cp "$scenes/ThreeCubesGreen.ASE" "$work/cubes.ase"
    printf '{"files": [{"path": "cubes.ase"}]}' >"$work/project.json"
    run build "$work/project.json" -o "$work/cubes.zvx"
    expect_status 0
    run dump --json "$work/cubes.zvx"
    expect_status 0
    cp "$work/out" "$work/dump.json"
    run import-scene --json "$work/cubes.ase"
    expect_status 0
    python3 - "$work/out" "$work/dump.json" "$work/cubes.ase" <<'PY' || fail "the JSON is not the dump's scene"
import json, sys
out = json.load(open(sys.argv[1]))
dump = json.load(open(sys.argv[2]))
assert list(out) == ["path", "warnings", "scene"], list(out)
assert out["path"] == sys.argv[3] and out["warnings"] == []
assert out["scene"] == dump["files"][0]["scene"]
PY
    ;;
  at)
    # "at" has the shape of the scene effect's entry without its tick and camera.
    run import-scene --json --at 1600 "$scenes/CameraRollAnimWithChildObject.ase"
    expect_status 0
    python3 - "$work/out" <<'PY' || fail "\"at\" is not the scene at that tick"
import json, sys
out = json.load(open(sys.argv[1]))
at = out["at"]
assert list(at) == ["cameras", "nodes", "lights", "materials"], list(at)
assert len(at["cameras"]) == len(out["scene"]["cameras"]) > 0
assert set(at["cameras"][0]) == {"position", "target", "roll"}
meshes = [n for n in out["scene"]["nodes"] if n["type"] == "mesh"]
assert [n["index"] for n in at["nodes"]] == [n["index"] for n in meshes]
PY
    run import-scene --json --at 0 "$scenes/CameraRollAnimWithChildObject.ase"
    cp "$work/out" "$work/at0.json"
    run import-scene --json --at 1600 "$scenes/CameraRollAnimWithChildObject.ase"
    python3 - "$work/out" "$work/at0.json" <<'PY' || fail "the camera does not move"
import json, sys
assert json.load(open(sys.argv[1]))["at"]["cameras"] != json.load(open(sys.argv[2]))["at"]["cameras"]
PY
    ;;
  pictures)
    mkdir -p "$work/scene" "$work/scene/maps"
    write_textured_scene "$work/scene/square.ase"
    run import-scene --json "$work/scene/square.ase"
    expect_status 0
    python3 - "$work/out" <<'PY' || fail "a missing picture is not reported"
import json, sys
out = json.load(open(sys.argv[1]))
assert out["scene"]["materials"][0]["texture"] is None
assert any("C:\\Maps\\Checker.png" in w for w in out["warnings"]), out["warnings"]
PY
    write_picture "$work/scene/Checker.png"
    run import-scene --json "$work/scene/square.ase"
    expect_status 0
    python3 - "$work/out" <<'PY' || fail "the picture next to the scene is not its texture"
import json, sys
out = json.load(open(sys.argv[1]))
assert out["warnings"] == [], out["warnings"]
assert out["scene"]["materials"][0]["texture"] == 0
PY
    ;;
  missing_file)
    run import-scene "$work/none.ase"
    expect_status 3
    expect_stderr "cannot open"
    run import-scene "$work"
    expect_status 3
    ;;
  help)
    run import-scene --help
    expect_status 0
    expect_stdout "--json"
    expect_stdout "--at"
    run --help
    expect_stdout "import-scene"
    expect_stdout "--reload-attributes"
    ;;
  *)
    fail "unknown case"
    ;;
esac
exit 0
