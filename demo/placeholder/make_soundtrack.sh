#!/usr/bin/env bash
# Makes the placeholder soundtrack: four seconds (two bars at 120 beats a
# minute, the placeholder composition's tempo) of a plucked arpeggio over a
# bass line, as a 128 kbit/s MP3.
#
#   make_soundtrack.sh OUTPUT.mp3
set -euo pipefail
out=$1
for tool in sox lame; do
  if ! command -v "$tool" >/dev/null; then
    echo "make_soundtrack.sh: $tool is needed for the placeholder soundtrack (bash scripts/install-deps.sh build)" >&2
    exit 1
  fi
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Am F C G, four eighth notes a chord.
melody=(A3 C4 E4 A4  F3 A3 C4 F4  C4 E4 G4 C5  G3 B3 D4 G4)
bass=(A2 F2 C3 G2)

chain=()
for note in "${melody[@]}"; do
  chain+=(synth 0.25 pluck "$note" : )
done
unset 'chain[${#chain[@]}-1]'
sox -n -r 44100 -c 1 -b 16 "$work/melody.wav" "${chain[@]}"

chain=()
for note in "${bass[@]}"; do
  chain+=(synth 1 triangle "$note" fade 0.01 1 0.6 : )
done
unset 'chain[${#chain[@]}-1]'
sox -n -r 44100 -c 1 -b 16 "$work/bass.wav" "${chain[@]}"

sox -m -v 0.8 "$work/melody.wav" -v 0.35 "$work/bass.wav" -c 2 "$work/mix.wav" \
  reverb 30 gain -n -3 fade 0 4 0.3 trim 0 4
lame --quiet -b 128 "$work/mix.wav" "$out"
