#!/usr/bin/env bash
# Makes everything of the demo a second time from the sources, in a folder
# of its own, and compares it with what the build made and with what is
# committed:
#   - the pictures that make_demo_pictures draws, against demo/assets;
#   - the scenes that make_scenes.py writes, against the build's;
#   - the document, built from the new pictures and scenes at another path,
#     against the build's (so no path of the machine gets into it);
#   - the soundtrack, against the build's.
#
#   demo_reproducible_test.sh SOURCE_DIR WORK_DIR CORVALUX MAKE_DEMO_PICTURES DOCUMENT MUSIC
set -u
source_dir=$1
work=$2
corvalux=$3
make_pictures=$4
document=$5
music=$6
demo=$source_dir/demo
built_scenes=$(dirname "$document")/project/scenes

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
same() { # WHAT MADE REFERENCE
  if [[ ! -s $2 ]]; then
    fail "$1: nothing was made"
  elif ! cmp -s "$2" "$3"; then
    fail "$1: $(cmp "$2" "$3" 2>&1 | head -1)"
  fi
}

rm -rf "$work"
project=$work/elsewhere/project
mkdir -p "$project/assets" "$project/scenes"

"$make_pictures" "$project/assets" || fail "make_demo_pictures failed"
made=$(cd "$project/assets" && ls)
committed=$(cd "$demo/assets" && ls)
[[ $made == "$committed" ]] || fail "the generator draws {$(echo $made)}, demo/assets holds {$(echo $committed)}"
for picture in "$demo"/assets/*; do
  same "picture $(basename "$picture")" "$project/assets/$(basename "$picture")" "$picture"
done

python3 "$demo/scenes/make_scenes.py" "$project/scenes" || fail "make_scenes.py failed"
for scene in "$built_scenes"/*.asx; do
  same "scene $(basename "$scene")" "$project/scenes/$(basename "$scene")" "$scene"
done

cp "$demo/zentavox.json" "$project/"
"$corvalux" build "$project/zentavox.json" -o "$work/zentavox.zvx" >"$work/build.log" 2>&1 ||
  fail "corvalux build failed: $(grep -v '^Varovani\|^Pokud' "$work/build.log" | head -5)"
same "document" "$work/zentavox.zvx" "$document"

bash "$demo/music/make_soundtrack.sh" "$work/zentavox.mp3" || fail "make_soundtrack.sh failed"
same "soundtrack" "$work/zentavox.mp3" "$music"

if ((failures)); then
  exit 1
fi
rm -rf "$work"
echo "the demo was made again byte for byte"
