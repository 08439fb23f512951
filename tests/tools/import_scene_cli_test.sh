#!/usr/bin/env bash
# One case of the `corvalux import-scene` command-line checks.
#
#   import_scene_cli_test.sh CASE CORVALUX WORK_DIR SCENE_DATA_DIR
set -u
case_name=$1
corvalux=$2
work=$3/import_scene_$case_name
scenes=$4
source "$(dirname "$0")/../support/cli_case.sh"

run() { capture "$corvalux" "$@"; }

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

# A cube of side 20 far from the origin, without a camera; its wires red.
write_offset_cube() {
  python3 - "$1" <<'PY'
import sys
corners = [(x, y, z) for z in (0, 20) for y in (0, 20) for x in (0, 20)]
faces = [(0, 2, 3), (0, 3, 1), (4, 5, 7), (4, 7, 6), (0, 1, 5), (0, 5, 4),
         (1, 3, 7), (1, 7, 5), (3, 2, 6), (3, 6, 7), (2, 0, 4), (2, 4, 6)]
text = "*3DSMAX_ASCIIEXPORT\t200\n*GEOMOBJECT {\n\t*NODE_NAME \"Cube\"\n"
text += "\t*NODE_TM {\n\t\t*NODE_NAME \"Cube\"\n\t\t*TM_POS 0 0 0\n\t\t*TM_SCALE 1 1 1\n\t}\n"
text += "\t*MESH {\n\t\t*MESH_NUMVERTEX 8\n\t\t*MESH_NUMFACES 12\n\t\t*MESH_VERTEX_LIST {\n"
for i, (x, y, z) in enumerate(corners):
    text += "\t\t\t*MESH_VERTEX %d %d %d %d\n" % (i, x + 900, y - 400, z + 300)
text += "\t\t}\n\t\t*MESH_FACE_LIST {\n"
for i, (a, b, c) in enumerate(faces):
    text += "\t\t\t*MESH_FACE %d: A: %d B: %d C: %d\n" % (i, a, b, c)
text += "\t\t}\n\t}\n\t*WIREFRAME_COLOR 1 0 0\n}\n"
open(sys.argv[1], "w").write(text)
PY
}

# Prints the box "left top right bottom" of the pixels that differ from the
# picture's corner (the background), or "none", then the picture's size;
# with "colour" as second argument, the mean red, green and blue of those
# pixels instead, with "all" the box, the mean colour and the number of
# colours among them.
drawn_box() {
  python3 - "$1" "${2:-box}" <<'PY'
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
pos, idat = 8, b""
while pos < len(data):
    length, kind = struct.unpack(">I4s", data[pos:pos + 8])
    body = data[pos + 8:pos + 8 + length]
    pos += 12 + length
    if kind == b"IHDR":
        width, height, depth, colour = struct.unpack(">IIBB", body[:10])
    elif kind == b"IDAT":
        idat += body
assert depth == 8 and colour == 6, (depth, colour)
raw, stride, rows, previous = zlib.decompress(idat), width * 4, [], bytearray(width * 4)
for y in range(height):
    kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
    for x in range(stride):
        a = line[x - 4] if x >= 4 else 0
        b, c = previous[x], previous[x - 4] if x >= 4 else 0
        p = a + b - c
        best = a if abs(p - a) <= abs(p - b) and abs(p - a) <= abs(p - c) else (b if abs(p - b) <= abs(p - c) else c)
        line[x] = (line[x] + [0, a, b, (a + b) // 2, best][kind]) & 255
    rows.append(line)
    previous = line
background = bytes(rows[0][0:4])
xs, ys, sums, colours = [], [], [0, 0, 0], set()
for y, line in enumerate(rows):
    for x in range(width):
        if bytes(line[x * 4:x * 4 + 4]) != background:
            xs.append(x)
            ys.append(y)
            colours.add(bytes(line[x * 4:x * 4 + 3]))
            for k in range(3):
                sums[k] += line[x * 4 + k]
if sys.argv[2] == "all":
    print("%d %d %d %d %d %d %d %d %d %d" % ((min(xs), min(ys), max(xs), max(ys), width, height) +
                                         tuple(s // len(xs) for s in sums) + (len(colours),)) if xs else "none")
elif sys.argv[2] == "colour":
    print("%d %d %d" % tuple(s // len(xs) for s in sums) if xs else "none")
else:
    print("%d %d %d %d %d %d" % (min(xs), min(ys), max(xs), max(ys), width, height) if xs else "none")
PY
}

case $case_name in
  render_default_camera)
    # A default camera finds the cube wherever it is and shows all of it.
    write_offset_cube "$work/cube.ase"
    run import-scene "$work/cube.ase" --render "$work/cube.png" --size 320x200
    expect_status 0
    expect_stdout "cameras (0):"
    expect_stdout "rendered 320x200 at scene tick 0 through a default camera: $work/cube.png"
    read -r left top right bottom width height <<<"$(drawn_box "$work/cube.png")"
    [[ $width -eq 320 && $height -eq 200 ]] || fail "picture of ${width}x$height"
    [[ -n $bottom ]] || fail "nothing drawn"
    (( left > 0 && top > 0 && right < width - 1 && bottom < height - 1 )) ||
      fail "the cube ($left $top $right $bottom) touches the picture's edge"
    (( right - left > width / 8 && bottom - top > height / 8 )) || fail "the cube ($left $top $right $bottom) is tiny"
    (( (left + right) / 2 > width / 4 && (left + right) / 2 < width * 3 / 4 )) || fail "the cube is off centre"
    # The default camera is the preview's, not the scene's.
    run import-scene --json "$work/cube.ase" --render "$work/cube.png" --mode 1
    expect_status 0
    python3 - "$work/out" "$work/cube.png" <<'PY' || fail "the JSON is not the scene's and the picture's"
import json, sys
out = json.load(open(sys.argv[1]))
assert out["scene"]["cameras"] == []
assert out["render"] == {"path": sys.argv[2], "through": "a default camera"}, out["render"]
PY
    ;;
  render_camera)
    # Through the scene's own camera, at the tick --at gives: the cube turns.
    run import-scene "$scenes/TargetCameraAnim.ase" --render "$work/camera.png"
    expect_status 0
    expect_stdout 'through camera "Camera01"'
    [[ $(drawn_box "$work/camera.png") != none ]] || fail "nothing drawn through the camera"
    run import-scene "$scenes/RotatingCube.ASE" --render "$work/cube0.png" --mode "wireframe (WIRECOLOR)"
    expect_status 0
    run import-scene "$scenes/RotatingCube.ASE" --render "$work/cube.png" --at 4000 --mode "Wireframe (wirecolor)"
    expect_status 0
    expect_stdout "rendered 640x480 at scene tick 4000"
    cmp -s "$work/cube0.png" "$work/cube.png" && fail "the picture at tick 4000 is that of tick 0"
    ;;
  render_errors)
    run import-scene "$scenes/RotatingCube.ASE" --render "$work/x.png" --size 640
    expect_status 1
    expect_stderr "--size wants WIDTHxHEIGHT"
    run import-scene "$scenes/RotatingCube.ASE" --render "$work/x.png" --mode Wireframe
    expect_status 1
    expect_stderr "no render mode 'Wireframe'"
    # What was read is printed even when the picture cannot be written.
    run import-scene "$scenes/RotatingCube.ASE" --render "$work/no/such/folder/x.png"
    expect_status 4
    expect_stdout "1 meshes"
    expect_stderr "cannot render"
    ;;
  outline)
    run import-scene "$scenes/ThreeCubesGreen.ASE"
    expect_status 0
    expect_stdout "3 meshes, 0 cameras, 3 materials, 0 lights"
    expect_stdout "nodes (3):"
    expect_stdout 'mesh "Quader01": 8 vertices, 12 faces'
    expect_stdout "warnings (0)"
    run import-scene "$scenes/TargetCameraAnim.ase"
    expect_status 0
    expect_stdout "cameras (1):"
    expect_stdout "keys: position"
    ;;
  json_as_dump)
    # The "scene" is what a build stores and `dump --json` shows, but for
    # the material colours, which the stored form keeps as bytes.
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
stored = dump["files"][0]["scene"]
for read, kept in zip(out["scene"]["materials"], stored["materials"]):
    for colour in ("ambient", "diffuse", "specular"):
        assert all(abs(a - b) < 1 / 255 for a, b in zip(read[colour], kept[colour])), (read[colour], kept[colour])
        read[colour] = kept[colour]
assert out["scene"]["materials"][0]["diffuse"] != [1, 1, 1, 1]
assert out["scene"] == stored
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
  other_exporters)
    # Exports of other tools draw what they hold, in their materials' colours,
    # lit from the camera: by default (as "Material") and as wires.
    fixtures=$scenes/fixtures
    check_picture() { # FILE OPTIONS... : the mesh shows, not as a flat silhouette
      run import-scene "$fixtures/$1" --render "$work/p.png" --size 160x120 "${@:2}"
      expect_status 0
      read -r left top right bottom width height r g b shades <<<"$(drawn_box "$work/p.png" all)"
      [[ -n $shades ]] || fail "$*: nothing drawn"
      (( right - left > width / 8 && bottom - top > height / 8 )) || fail "$*: only ($left $top $right $bottom) drawn"
    }
    for file in converter_without_scale.ase unclosed_material_list.ase static_colours.ase; do
      check_picture "$file"
      (( shades > 2 )) || fail "$file: a flat silhouette, no shading"
      case $file in
        static_colours.ase) (( r > 2 * g && r > 2 * b )) || fail "the red box is $r $g $b" ;;
        converter_without_scale.ase) (( b > r && b > g )) || fail "the blue crate is $r $g $b" ;;
        unclosed_material_list.ase) (( r > b && g > b )) || fail "the yellow spoon is $r $g $b" ;;
      esac
      cp "$work/p.png" "$work/default.png"
      run import-scene "$fixtures/$file" --render "$work/p.png" --size 160x120 --mode Material
      cmp -s "$work/p.png" "$work/default.png" || fail "$file: the default is not \"Material\""
      check_picture "$file" --mode "Wireframe (colored)"
    done
    # The list that never closed is said, with its line, and the file's end.
    run import-scene --json "$fixtures/unclosed_material_list.ase"
    expect_status 0
    python3 - "$work/out" <<'PY' || fail "the warnings are not the unclosed list's"
import json, sys
out = json.load(open(sys.argv[1]))
assert out["warnings"] == [
    'line 24: "*GEOMOBJECT" inside the material list, whose open blocks never closed: they end here',
    "the file ends inside 1 blocks that were never closed"], out["warnings"]
assert [n["name"] for n in out["scene"]["nodes"]] == ["Spoon"]
assert out["scene"]["materials"][0]["diffuse"] == [0.899999976, 0.800000012, 0.100000001, 1], out["scene"]["materials"]
PY
    ;;
  warnings)
    # Every text the import shows, in order: the custom attributes' message
    # box, a picture not found, the parser's own; on standard error without
    # --json.
    cat >"$work/attributes.ase" <<'ASE'
*3DSMAX_ASCIIEXPORT	200
*MATERIAL_LIST {
	*MATERIAL_COUNT 1
	*MATERIAL 0 {
		*MAP_DIFFUSE {
			*BITMAP "gone.png"
		}
	}
*GEOMOBJECT {
	*NODE_NAME "Box"
	*CUSTOM_ATTRIBUTES {
		*CA_NAME "speed" {
			*CA_VALUE 2
		}
	}
}
ASE
    run import-scene --json "$work/attributes.ase"
    expect_status 0
    python3 - "$work/out" <<'PY' || fail "the warnings are not all there, in order"
import json, sys
warnings = json.load(open(sys.argv[1]))["warnings"]
assert len(warnings) == 4, warnings
assert warnings[0] == "NO texture HANDLE!!! (gone.png)", warnings
assert warnings[1].startswith('line 9: "*GEOMOBJECT" inside the material list'), warnings
assert warnings[2].startswith("Varovani: Aby mohly byt spravne nacteny Custom Attributes"), warnings
assert warnings[3] == "the file ends inside 1 blocks that were never closed", warnings
PY
    [[ -s $work/err ]] && fail "with --json, standard error holds warnings"
    run import-scene "$work/attributes.ase"
    expect_status 0
    expect_stdout "warnings (4)"
    expect_stderr "warning: NO texture HANDLE!!! (gone.png)"
    expect_stderr "warning: Varovani: Aby mohly"
    [[ $(grep -c "warning: " "$work/err") -eq 4 ]] || fail "not the four warnings on standard error"
    ;;
  not_a_scene)
    # A picture, an empty file and a text of another kind import as empty
    # scenes, with a warning that says why; a build goes on with it.
    head -c 3000 /dev/urandom >"$work/noise.ase"
    printf '\x89PNG\r\n\x1a\n' | cat - "$work/noise.ase" >"$work/picture.ase"
    : >"$work/empty.ase"
    printf 'hello {\n}\n' >"$work/other.ase"
    for file in picture empty other; do
      run import-scene --json "$work/$file.ase"
      expect_status 0
      python3 - "$work/out" "$file" <<'PY' || fail "$file: no warning that it holds no scene"
import json, sys
out = json.load(open(sys.argv[1]))
expected = {"empty": "the file is empty: there is no scene in it"}.get(
    sys.argv[2], 'nothing in the file is scene text (no line such as "*3DSMAX_ASCIIEXPORT", "*GEOMOBJECT" or '
                 '"*MATERIAL_LIST"): is it a scene file?')
assert out["warnings"] == [expected], out["warnings"]
assert out["scene"]["nodes"] == []
PY
    done
    run import-scene "$work/picture.ase"
    expect_status 0
    expect_stderr "warning: nothing in the file is scene text"
    printf '{"files": [{"path": "picture.ase"}]}' >"$work/project.json"
    run build "$work/project.json" -o "$work/picture.zvx"
    expect_status 0
    expect_stderr "/files/0/path: warning: the scene file: nothing in the file is scene text"
    ;;
  nesting)
    # Braces nested past any scene end the reading at once, with a message.
    python3 -c "import sys; sys.stdout.write('{' * 20000000)" >"$work/braces.ase"
    run import-scene --json "$work/braces.ase"
    expect_status 0
    python3 - "$work/out" <<'PY' || fail "absurd nesting is not reported"
import json, sys
warnings = json.load(open(sys.argv[1]))["warnings"]
assert warnings == ["line 1: blocks nested more than 1000 deep; the rest of the file is not read"], warnings
PY
    ;;
  help)
    run import-scene --help
    expect_status 0
    expect_stdout "--json"
    expect_stdout "--at"
    expect_stdout "--render"
    expect_stdout "Exit code 3"
    run --help
    expect_stdout "import-scene"
    expect_stdout "--reload-attributes"
    ;;
  *)
    fail "unknown case"
    ;;
esac
exit 0
