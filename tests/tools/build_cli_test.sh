#!/usr/bin/env bash
# One case of the `corvalux build` command-line checks.
#
#   build_cli_test.sh CASE CORVALUX WORK_DIR TEST_DATA_DIR SOURCE_DIR
set -u
case_name=$1
corvalux=$2
work=$3/build_$case_name
data=$4
source_dir=$5
source "$(dirname "$0")/../support/cli_case.sh"

run() { capture "$corvalux" "$@"; }

# An 8x8 RGB picture: white on the left, magenta (the stencil colour) on the right.
write_picture() {
  python3 - "$1" <<'PY'
import struct, sys, zlib
rows = b"".join(b"\0" + (b"\xff\xff\xff" * 4 + b"\xff\x00\xff" * 4) for _ in range(8))
def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 8, 8, 8, 2, 0, 0, 0))
png += chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")
open(sys.argv[1], "wb").write(png)
PY
}

# Checks pixels of a PNG frame: each check is "x,y=r,g,b" in layout
# coordinates (y up), each channel within 8.
check_pixels() {
  python3 - "$@" <<'PY'
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
pos, idat, header = 8, b"", None
while pos < len(data):
    length, kind = struct.unpack(">I4s", data[pos:pos + 8])
    body = data[pos + 8:pos + 8 + length]
    if kind == b"IHDR": header = struct.unpack(">IIBBBBB", body)
    if kind == b"IDAT": idat += body
    pos += 12 + length
width, height, depth, colour = header[:4]
assert depth == 8 and colour in (2, 6), header
channels = 3 if colour == 2 else 4
raw, stride, rows, previous = zlib.decompress(idat), width * channels, [], bytearray(width * channels)
for y in range(height):
    line = raw[y * (stride + 1):(y + 1) * (stride + 1)]
    kind, row = line[0], bytearray(line[1:])
    for i in range(stride):
        a = row[i - channels] if i >= channels else 0
        b = previous[i]
        c = previous[i - channels] if i >= channels else 0
        if kind == 1: row[i] = (row[i] + a) & 255
        elif kind == 2: row[i] = (row[i] + b) & 255
        elif kind == 3: row[i] = (row[i] + (a + b) // 2) & 255
        elif kind == 4:
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            row[i] = (row[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
    rows.append(row)
    previous = row
def pixel(x, y):  # layout coordinates, y up; the file's top row first
    row = rows[height - 1 - y]
    return tuple(row[x * channels:x * channels + 3])
for check in sys.argv[2:]:
    place, colour = check.split("=")
    x, y = map(int, place.split(","))
    want = tuple(map(int, colour.split(",")))
    got = pixel(x, y)
    assert all(abs(g - w) <= 8 for g, w in zip(got, want)), ((x, y), got, want)
PY
}

case $case_name in
  build_and_dump)
    mkdir -p "$work/pictures"
    cp "$data/png/basn6a08.png" "$work/pictures/alpha.png"
    cp "$data/jpeg/testorig.jpg" "$work/pictures/photo.jpg"
    cat >"$work/project.json" <<'JSON'
{
  "name": "CLI", "length": "8b", "music": "tune.mp3",
  "markers": [{"time": "2b", "name": "two"}],
  "files": [{"path": "pictures/alpha.png", "orientation": 0},
            {"path": "pictures/photo.jpg", "mipmap": 2, "transparency": "BLEND4", "stencil": [1, 2, 3]}],
  "layers": [{"name": "only", "segment": {"offset": 100, "spans": [[0, "4b"], ["5b", "6b"]]}, "effects": [
    {"class": "Z-Uvizi", "name": "picture", "gizmos": {
      "Transform": {"Position": {"value": [1, 2], "afterMode": "repeat",
                                 "keys": [{"time": 0, "value": [0, 0], "flags": "linear"},
                                          {"time": "1b", "value": [30, 40], "easeIn": 0.5, "tension": -0.5}]}},
      "Attributes": {"Fill Image": "photo.jpg"},
      "Render": {"Blending": {"labels": [[1, "On"]], "value": "On"}},
      "Blur": {"Time.Step": {"min": 10, "max": 400, "value": 100}}}}]}]
}
JSON
    run build "$work/project.json" -o "$work/built.zvx"
    expect_status 0
    run dump --json "$work/built.zvx"
    expect_status 0
    python3 - "$work/out" <<'PY' || fail "the dump does not show what the project says"
import json, sys
doc = json.load(open(sys.argv[1]))
assert doc["status"] == 0 and doc["messages"] == [], (doc["status"], doc["messages"])
assert doc["music"] == "tune.mp3"
assert [d["name"] for d in doc["devices"]] == ["OpenGL Device Driver"], doc["devices"]
files = doc["files"]
assert [f["path"] for f in files] == ["pictures/alpha.png", "pictures/photo.jpg"], files
assert files[1]["info"].endswith("M:2 T:BLEND4"), files[1]["info"]
c = doc["composition"]
assert (c["name"], c["length"]) == ("CLI", 8192), c
assert c["markers"] == [{"time": 2048, "name": "two"}], c["markers"]
layer = c["layers"][0]
assert layer["segment"] == {"offset": 100, "points": [0, 4096, 5120, 6144]}, layer["segment"]
effect = layer["effects"][0]
assert (effect["className"], effect["name"]) == ("Z-Uvizi", "picture"), effect
assert effect["segment"] == {"offset": 0, "points": [0, 4096, 5120, 6144]}, effect["segment"]
gizmos = {g["name"]: {p["name"]: p for p in g["params"]} for g in effect["gizmos"]}
position = gizmos["Transform"]["Position"]
assert position["value"] == [1, 2] and position["flags"] & 0x100, position
keys = position["controller"]["keys"]
assert position["controller"]["afterMode"] == 2
assert [(k["time"], k["values"], k["flags"]) for k in keys] == [(0, [0, 0], 2), (1024, [30, 40], 4)], keys
assert (keys[1]["easeIn"], keys[1]["tension"]) == (0.5, -0.5), keys[1]
assert gizmos["Attributes"]["Fill Image"]["value"] == 1
blending = gizmos["Render"]["Blending"]
assert blending["value"] == 1 and [1, "On"] in blending["labels"], blending
step = gizmos["Blur"]["  Step"]
assert (step["value"], step["min"], step["max"]) == (100, 10, 400), step
PY
    ;;
  chunk_tree)
    # `corvalux chunks` shows every level of a built document.
    write_picture "$work/picture.png"
    cat >"$work/project.json" <<'JSON'
{"files": [{"path": "picture.png"}],
 "layers": [{"name": "front", "effects": [{"class": "Z-Uvizi", "name": "quad", "gizmos": {
   "Transform": {"Position": {"keys": [[0, [0, 0]], ["1b", [10, 10]]]}},
   "Attributes": {"Fill Image": "picture.png"}}}]}]}
JSON
    run build "$work/project.json" -o "$work/built.zvx"
    expect_status 0
    run chunks "$work/built.zvx"
    expect_status 0
    for pattern in '^0x1000 .* class (0x12C4AA04, 0xEA423B31) "PNG Image"$' \
                   '^  0x3000 version 0x1 size [0-9]* offset [0-9]* data ' \
                   '^0x2000 version 0x10000 size [0-9]* offset [0-9]*$' \
                   '^  0x2000 version 0x1 size [0-9]* offset [0-9]*$' \
                   '^    0x1000 version 0x1 .* name "front" flags 0x' \
                   '^    0x2000 .* class (0x18DA039D, 0xA74B471F) "Z-Uvizi"$' \
                   '^      0x1000 version 0x1 .* name "quad" flags 0x' \
                   '^        0x1000 version 0x1 .* name "Transform" flags 0x' \
                   '^        0x2000 .* kind 3$' \
                   '^          0x1000 version 0x1 .* flags 0x[0-9A-F]* rate [0-9-]*$' \
                   '^            0x2000 version 0x1 size [0-9]* offset [0-9]* data ' \
                   '^      0x4000 version 0x1 size [0-9]* offset [0-9]*$' \
                   '^        0x1000 version 0x2 .* name "Render" flags 0x' \
                   '^        0x9001 version 0x2 size [0-9]* offset [0-9]*$'; do
      grep -q -- "$pattern" "$work/out" || fail "no line matches '$pattern'"
    done
    ;;
  eight_bit_names)
    # Names go into the document in its code page (Windows-1252) and come back
    # out of every command as the same UTF-8 text.
    mkdir -p "$work/bilder"
    write_picture "$work/bilder/café.png"
    cat >"$work/project.json" <<'JSON'
{"name": "Café “Zentavox” – 5 €", "music": "Hudba Œ.mp3",
 "markers": [{"time": 0, "name": "Début…"}, {"time": 64, "name": "odd \u0081\u008d bytes"}],
 "files": [{"path": "bilder/café.png"}],
 "layers": [{"name": "Ünter", "effects": [{"class": "Z-Uvizi", "name": "Bild ß", "gizmos": {
   "Attributes": {"Fill Image": "café.png"},
   "Render": {"Blending": {"labels": [[1, "Ein – an"]], "value": "Ein – an"}}}}]}]}
JSON
    run build "$work/project.json" -o "$work/built.zvx"
    expect_status 0
    python3 - "$work/built.zvx" <<'PY' || fail "the document does not hold Windows-1252 text"
import sys
data = open(sys.argv[1], "rb").read()
for text in ["Café “Zentavox” – 5 €", "Début…", "Ünter", "bilder/café.png", "Ein – an"]:
    try:
        stored = text.encode("cp1252")
    except UnicodeEncodeError:
        continue
    assert stored in data, text
assert b"odd \x81\x8d bytes" in data
assert "Café".encode() not in data
PY
    run dump --json "$work/built.zvx"
    expect_status 0
    python3 - "$work/out" "$work/project.json" <<'PY' || fail "the dump does not give the project's names back"
import json, sys
doc = json.load(open(sys.argv[1], encoding="utf-8"))
project = json.load(open(sys.argv[2], encoding="utf-8"))
c = doc["composition"]
assert c["name"] == project["name"], c["name"]
assert doc["music"] == project["music"], doc["music"]
assert [m["name"] for m in c["markers"]] == [m["name"] for m in project["markers"]], c["markers"]
assert doc["files"][0]["path"] == "bilder/café.png", doc["files"][0]
layer = c["layers"][0]
assert layer["name"] == "Ünter" and layer["effects"][0]["name"] == "Bild ß", layer
render = [g for g in layer["effects"][0]["gizmos"] if g["name"] == "Render"][0]
blending = [p for p in render["params"] if p["name"] == "Blending"][0]
assert [1, "Ein – an"] in blending["labels"] and blending["value"] == 1, blending
PY
    run dump "$work/built.zvx"
    expect_status 0
    expect_stdout "name: Café “Zentavox” – 5 €"
    run chunks "$work/built.zvx"
    expect_status 0
    expect_stdout 'name "Bild ß"'
    ;;
  unstorable_names)
    # Characters that Windows-1252 cannot hold are errors with their path.
    printf 'kept' >"$work/kept.zvx"
    cat >"$work/project.json" <<'JSON'
{"name": "ok", "markers": [{"time": 0, "name": "Star ★"}],
 "layers": [{"name": "Ελλάδα", "effects": []}]}
JSON
    run build "$work/project.json" -o "$work/kept.zvx"
    expect_status 1
    expect_stderr "/markers/0/name: the character U+2605 cannot be stored: documents hold Windows-1252 text"
    expect_stderr "/layers/0/name: the character U+0395 cannot be stored"
    [[ $(cat "$work/kept.zvx") == "kept" ]] || fail "the existing document was touched"
    ;;
  control_characters)
    # A NUL would end the stored text: refused with its path. Other control
    # characters are stored as given and printed escaped, never raw.
    cat >"$work/project.json" <<'JSON'
{"layers": [{"name": "cut\u0000here", "effects": []}]}
JSON
    run build "$work/project.json" -o "$work/nul.zvx"
    expect_status 1
    expect_stderr "/layers/0/name: the character U+0000 cannot be stored"
    [[ ! -e "$work/nul.zvx" ]] || fail "a document was written"
    cat >"$work/project.json" <<'JSON'
{"layers": [{"name": "red \u001b[31m bell \u0007 osc \u009d end", "effects": []}]}
JSON
    run build "$work/project.json" -o "$work/built.zvx"
    expect_status 0
    for command in dump chunks; do
      run $command "$work/built.zvx"
      expect_status 0
      expect_stdout 'red \x1b[31m bell \x07 osc \u009d end'
      if LC_ALL=C grep -q $'[\x01-\x08\x0b-\x1f\x7f]' "$work/out"; then fail "$command printed a raw control character"; fi
    done
    run dump --json "$work/built.zvx"
    python3 - "$work/out" <<'PY' || fail "the JSON does not hold the name as stored"
import json, sys
doc = json.load(open(sys.argv[1]))
assert doc["composition"]["layers"][0]["name"] == "red \x1b[31m bell \x07 osc \x9d end", doc["composition"]["layers"][0]
PY
    ;;
  render)
    write_picture "$work/half.png"
    # A red quad on the left, a picture whose magenta half is see-through on
    # the right, and a copy of the red quad's lower left corner at the origin.
    cat >"$work/project.json" <<'JSON'
{
  "width": 320, "height": 240, "length": "4b",
  "files": [{"path": "half.png", "transparency": "STENCIL", "stencil": [255, 0, 255]}],
  "layers": [
    {"effects": [{"class": "Pixel Copy", "gizmos": {
      "Transform": {"Position": [0, 0], "Pivot": [80, 120]}, "Attributes": {"Size": [20, 20]},
      "Render": {"Lighting": "Disabled", "Scissor Test": "Disabled"}}}]},
    {"effects": [
      {"class": "Z-Uvizi", "gizmos": {"Transform": {"Position": [80, 120]},
                                      "Attributes": {"Fill Color": "#ff0000"},
                                      "Render": {"Lighting": "Disabled"}}},
      {"class": "Z-Uvizi", "gizmos": {"Transform": {"Position": [240, 120], "Scale": [8, 8]},
                                      "Attributes": {"Fill Image": "half.png"},
                                      "Render": {"Lighting": "Disabled", "Blending": "Enabled"}}}]}]
}
JSON
    run build "$work/project.json" -o "$work/built.zvx"
    expect_status 0
    run render "$work/built.zvx" --tick 1000 -o "$work/frame.png"
    expect_status 0
    # The red quad, its copy at the origin, nothing, the picture's white half
    # and its magenta half, see-through.
    check_pixels "$work/frame.png" 80,120=255,0,0 10,10=255,0,0 40,200=0,0,0 220,120=255,255,255 260,120=0,0,0 ||
      fail "the frame does not show the project"    ;;
  scene)
    # A square of two triangles facing the camera, red at its colour
    # vertices and green in its material, unlit: each render mode shows it
    # as the mode says. The chunk tree shows the stored scene's levels.
    cat >"$work/project.json" <<'JSON'
{"width": 320, "height": 240, "length": "4b",
 "scenes": [{"path": "square.asx",
   "cameras": [{"name": "Eye", "position": [0, 0, 100], "target": [0, 0, 0], "fov": 0.8, "near": 1, "far": 1000}],
   "materials": [{"diffuse": [0, 1, 0]}],
   "nodes": [{"name": "Square", "parent": -1,
              "vertexList": [[-20, -20, 0], [20, -20, 0], [20, 20, 0], [-20, 20, 0]],
              "faceList": [[0, 1, 2], [0, 2, 3]], "smoothingGroups": [1, 1],
              "colorVertexList": [[1, 0, 0]], "colorFaceList": [[0, 0, 0], [0, 0, 0]],
              "attributes": {"params": [{"name": "size_x", "kind": "float", "style": 1, "value": 4}]}},
             {"type": "billboard", "name": "billboard->Dot", "parent": 0, "vertexList": [[0, 0, 0]],
              "attributes": {"params": [{"name": "size_x", "kind": "float", "value": 5},
                                        {"name": "size_y", "kind": "float", "value": 5}]}}]}],
 "layers": [{"effects": [{"class": "ZED Azerer", "gizmos": {
   "Transform": {"Position": [160, 120]},
   "Attributes": {"Size": [240, 240], "Scene": "square.asx", "Mode": "Material"},
   "Render": {"Lighting": "Disabled"}}}]}]}
JSON
    for mode in 3 7 8; do
      sed "s/\"Mode\": \"Material\"/\"Mode\": $mode/" "$work/project.json" >"$work/mode$mode.json"
      run build "$work/mode$mode.json" -o "$work/mode$mode.zvx"
      expect_status 0
      run render "$work/mode$mode.zvx" --tick 100 -o "$work/mode$mode.png"
      expect_status 0
    done
    # Material: the material's green; vertex colours: red; vertex arrays:
    # the array's red, and the billboard's 10 × 10 quad of the material's
    # green in front of it; around the square nothing.
    check_pixels "$work/mode3.png" 160,120=0,255,0 160,200=0,0,0 || fail "mode 3 does not show the square"
    check_pixels "$work/mode7.png" 160,120=255,0,0 180,140=255,0,0 || fail "mode 7 does not show the square"
    check_pixels "$work/mode8.png" 160,120=0,255,0 200,120=255,0,0 || fail "mode 8 does not show the billboard"
    run chunks "$work/mode3.zvx"
    expect_status 0
    for pattern in '^0x1000 .* class (0x7031F600, 0x748B4C00) "ASX 3D Scene"$' \
                   '^  0x3000 version 0x1 size [0-9]* offset [0-9]*$' \
                   '^  0x2000 version 0x2 .* kind 0 parent -1 index 0$' \
                   '^  0x2000 version 0x2 .* kind 1 parent 0 index 1$' \
                   '^        0x2000 version 0x1 .* kind 2 name "size_x" style 1$'; do
      grep -q -- "$pattern" "$work/out" || fail "no chunk line matches '$pattern'"
    done
    ;;
  scene_file)
    # The description's example: a scene file among the files, shown through
    # its own camera.
    python3 - "$source_dir/docs/project-format.md" "$work/project.json" <<'PY' || fail "no scene file example"
import re, sys
blocks = [b for b in re.findall(r"```json\n(.*?)```", open(sys.argv[1]).read(), re.S) if "camera.ASE" in b]
assert len(blocks) == 1
open(sys.argv[2], "w").write(blocks[0])
PY
    mkdir -p "$work/maps" "$work/scenes"
    write_picture "$work/maps/checker.png"
    cp "$data/asx/TargetCameraAnim.ase" "$work/scenes/camera.ASE"
    run build "$work/project.json" -o "$work/scene.zvx"
    expect_status 0
    run dump --json "$work/scene.zvx"
    expect_status 0
    python3 - "$work/out" <<'PY' || fail "the scene file is not the effect's scene"
import json, sys
doc = json.load(open(sys.argv[1]))
files = doc["files"]
assert [f["path"] for f in files] == ["maps/checker.png", "scenes/camera.ASE"], [f["path"] for f in files]
assert files[1]["name"] == "ASX 3D Scene" and len(files[1]["scene"]["cameras"]) == 1
PY
    run render "$work/scene.zvx" --tick 0 -o "$work/scene.png"
    expect_status 0
    # The box's edges in the upper right of the view, nothing elsewhere.
    python3 - "$work/scene.png" <<'PY' || fail "the scene's box is not where its camera sees it"
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
pos, idat = 8, b""
while pos < len(data):
    length, kind = struct.unpack(">I4s", data[pos:pos + 8])
    if kind == b"IHDR": width, height, depth, colour = struct.unpack(">IIBB", data[pos + 8:pos + 18])
    if kind == b"IDAT": idat += data[pos + 8:pos + 8 + length]
    pos += 12 + length
channels = 4 if colour == 6 else 3
raw, stride, previous, lit = zlib.decompress(idat), width * channels, bytearray(width * channels), []
for y in range(height):
    kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
    for i in range(stride):
        a = line[i - channels] if i >= channels else 0
        b, c = previous[i], previous[i - channels] if i >= channels else 0
        p = a + b - c
        predictor = [0, a, b, (a + b) // 2,
                     a if abs(p - a) <= abs(p - b) and abs(p - a) <= abs(p - c) else b if abs(p - b) <= abs(p - c) else c]
        line[i] = (line[i] + predictor[kind]) & 255
    previous = line
    lit += [(x, y) for x in range(width) if max(line[x * channels:x * channels + 3]) > 40]
assert len(lit) > 300, len(lit)
assert all(x >= width // 2 - 20 and y <= height // 2 + 10 for x, y in lit), "drawn outside the upper right"
PY
    ;;
  scene_pictures)
    # A scene's pictures: found by name in a folder of the project, shared
    # with the project's entry; one the project does not list comes after
    # every file and scene; one found nowhere is a warning.
    mkdir -p "$work/art" "$work/models"
    write_picture "$work/art/Wood.png"
    write_picture "$work/art/Stone.png"
    python3 - "$work/models/crate.ase" <<'PY'
import sys
text = """*3DSMAX_ASCIIEXPORT 200
*MATERIAL_LIST {
 *MATERIAL_COUNT 3
 *MATERIAL 0 {
  *MAP_DIFFUSE {
   *BITMAP "D:\\textures\\Wood.png"
  }
 }
 *MATERIAL 1 {
  *MAP_DIFFUSE {
   *BITMAP "D:\\textures\\Stone.png"
  }
 }
 *MATERIAL 2 {
  *MAP_DIFFUSE {
   *BITMAP "D:\\textures\\Lost.png"
  }
 }
}
"""
open(sys.argv[1], "w", newline="\r\n").write(text)
PY
    cat >"$work/project.json" <<'JSON'
{"files": [{"path": "models/crate.ase"}, {"path": "art/Wood.png", "mipmap": "BUILD"}],
 "scenes": [{"path": "inline.asx", "nodes": []}]}
JSON
    run build "$work/project.json" -o "$work/crate.zvx"
    expect_status 0
    expect_stderr '/files/0/path: warning: the scene'"'"'s picture "D:\textures\Lost.png"'
    run dump --json "$work/crate.zvx"
    expect_status 0
    python3 - "$work/out" <<'PY' || fail "the pictures are not where they belong"
import json, sys
files = json.load(open(sys.argv[1]))["files"]
assert [f["path"] for f in files] == ["models/crate.ase", "art/Wood.png", "inline.asx", "art/Stone.png"], files
assert [m["texture"] for m in files[0]["scene"]["materials"]] == [1, 3, None]
PY
    ;;
  errors)
    printf 'an older document' >"$work/kept.zvx"
    cat >"$work/project.json" <<'JSON'
{"layers": [{"effects": [{"class": "Z-Uvizi", "gizmos": {"Transform": {
  "Position": {"keys": [[0, [0, 0]], {"time": "one beat", "value": [1, 1]}]},
  "Scale": [1]}}}]}]}
JSON
    run build "$work/project.json" -o "$work/kept.zvx"
    expect_status 1
    expect_stderr "/layers/0/effects/0/gizmos/Transform/Position/keys/1/time: expected a time"
    expect_stderr "/layers/0/effects/0/gizmos/Transform/Scale: expected an array of 2 numbers"
    expect_stderr "not written"
    [[ $(cat "$work/kept.zvx") == "an older document" ]] || fail "the existing document was touched"
    [[ -z $(ls "$work" | grep -v -e '^kept.zvx$' -e '^project.json$' -e '^out$' -e '^err$') ]] ||
      fail "a file was left behind: $(ls "$work")"
    ;;
  syntax)
    printf '{\n  "name": "x"\n  "width": 3\n}\n' >"$work/project.json"
    run build "$work/project.json" -o "$work/built.zvx"
    expect_status 1
    expect_stderr "line 3, column"
    [[ ! -e $work/built.zvx ]] || fail "a document was written"
    ;;
  missing_project)
    run build "$work/nothing.json" -o "$work/built.zvx"
    expect_status 3
    expect_stderr "cannot open"
    ;;
  doc_example)
    # The complete example of the format's description builds and loads.
    python3 - "$source_dir/docs/project-format.md" "$work/example.json" <<'PY' || fail "no example in the description"
import re, sys
blocks = re.findall(r"```json\n(.*?)```", open(sys.argv[1]).read(), re.S)
assert blocks, "no json block"
open(sys.argv[2], "w").write(blocks[-1])
PY
    cp -r "$source_dir/demo/assets" "$work/assets"
    run build "$work/example.json" -o "$work/example.zvx"
    expect_status 0
    run dump --json --at 4200 "$work/example.zvx"
    expect_status 0
    expect_stdout '"status": 0'
    expect_stdout '"className": "Pixel Copy"'
    ;;
  demo)
    # The built-in demo's project builds next to its pictures and the
    # scenes its generator writes, and a frame of each part has something
    # in it.
    mkdir -p "$work/project"
    cp -r "$source_dir/demo/zentavox.json" "$source_dir/demo/assets" "$work/project/"
    python3 "$source_dir/demo/scenes/make_scenes.py" "$work/project/scenes" || fail "the scene generator failed"
    run build "$work/project/zentavox.json" -o "$work/demo.zvx"
    expect_status 0
    for beat in 10 24 56 70 90 100 120 140 170 200; do
      run render "$work/demo.zvx" --tick $((beat * 1024)) --size 160x120 -o "$work/beat$beat.png"
      expect_status 0
      # A frame of one colour compresses to a few hundred bytes.
      size=$(stat -c %s "$work/beat$beat.png")
      ((size > 4000)) || fail "the frame at beat $beat is nearly empty ($size bytes)"
    done
    ;;
  help)
    run build --help
    expect_status 0
    expect_stdout "--output"
    expect_stdout "PROJECT"
    ;;
  *)
    fail "unknown case"
    ;;
esac
exit 0
