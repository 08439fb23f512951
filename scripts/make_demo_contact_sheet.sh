#!/usr/bin/env bash
# Captures one frame of every part of the built-in demo with the player's
# own capture path and lays them out as docs/images/demo-contact-sheet.png.
#
#   scripts/make_demo_contact_sheet.sh [ZENTAVOX] [OUT.png]
#
# ZENTAVOX defaults to build/release/player/zentavox (build it first).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
player=${1:-$root/build/release/player/zentavox}
out=${2:-$root/docs/images/demo-contact-sheet.png}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Second of the demo, then the caption: the part and what it shows.
frames=(
  "7.0=1 dusk: Z-Uvizi, border shifts, blur"
  "14.0=2 tunnel: Material, EXP2 fog, lights"
  "27.0=3 knot: Cartoon"
  "36.05=3 knot: Flat, depth echo"
  "42.5=4 wires: Wireframe (colored)"
  "47.0=4 wires: Wireframe (fill+wirecolor)"
  "52.0=5 city: Vertex Color, linear fog"
  "61.0=5 city: Material+Vertex Color, PiP"
  "70.0=6 glow: Vertex Arrays, morph, sprites"
  "90.25=7 groove: blur rings, framed tiles"
  "99.0=8 finale: the dusk again"
  "103.0=8 finale: fade out"
)
args=()
for entry in "${frames[@]}"; do
  second=${entry%%=*}
  dir=$work/$second
  mkdir -p "$dir"
  "$player" --capture "$dir/" --from "$second" --to "$(awk "BEGIN { print $second + 0.01 }")" >/dev/null
  args+=("$dir/frame_000000.png=${entry#*=}")
done
mkdir -p "$(dirname "$out")"
python3 "$root/scripts/make_contact_sheet.py" "$out" --columns 4 --scale 2 "${args[@]}"
echo "contact sheet: $out"
