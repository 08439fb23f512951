#!/usr/bin/env bash
# Makes the demo's soundtrack: 40 seconds at 120 beats a minute, 20 bars of
# A minor, F, C, G. The sections match the demo's scenes:
#
#   bars  0-3   intro: pads, hats from bar 2, a riser into bar 4
#   bars  4-11  groove: kick on every beat, clap on 2 and 4, offbeat hats, bass
#   bars 12-15  break: no kick, arpeggio, sub bass, clap roll into bar 16
#   bars 16-19  finale: the groove with the arpeggio; one last hit in bar 19
#
# Every part is synthesised with sox, bar by bar to the exact sample, mixed,
# and encoded with lame.
#
#   make_soundtrack.sh OUTPUT.mp3
#
# With SOUNDTRACK_WORK=DIR the parts are kept in DIR to be listened to.
set -euo pipefail
out=$1
for tool in sox lame; do
  if ! command -v "$tool" >/dev/null; then
    echo "make_soundtrack.sh: $tool is needed for the soundtrack (bash scripts/install-deps.sh build)" >&2
    exit 1
  fi
done
work=${SOUNDTRACK_WORK:-$(mktemp -d)}
[[ -n ${SOUNDTRACK_WORK:-} ]] || trap 'rm -rf "$work"' EXIT
mkdir -p "$work"
cd "$work"

rate=44100
bar_samples=88200 # two seconds
# Only failures are reported: single clipped samples of the dither are no news.
sox() { command sox -V1 "$@"; }
make() { sox -r $rate -c 1 -n -b 16 "$@"; }
# Cuts or pads a file to a whole number of bars, so that the parts stay in
# step however sox rounds the notes inside.
fit() { sox "$1" "$2" pad 0 0.1 trim 0 "$(($3 * bar_samples))s"; }
silence() { make "$1" trim 0 "$(($2 * bar_samples))s"; }

chords=(am f c g)
declare -A root=([am]=A [f]=F [c]=C [g]=G)
declare -A pad_notes=([am]="A3 C4 E4" [f]="F3 A3 C4" [c]="G3 C4 E4" [g]="G3 B3 D4")
declare -A arp_notes=([am]="A4 C5 E5 A5 E5 C5 A4 E5 A4 C5 E5 A5 C6 A5 E5 C5"
                      [f]="F4 A4 C5 F5 C5 A4 F4 C5 F4 A4 C5 F5 A5 F5 C5 A4"
                      [c]="C5 E5 G5 C6 G5 E5 C5 G5 C5 E5 G5 C6 E6 C6 G5 E5"
                      [g]="G4 B4 D5 G5 D5 B4 G4 D5 G4 B4 D5 G5 B5 G5 D5 B4")
declare -A bass_octaves=([am]="A1 A2" [f]="F1 F2" [c]="C2 C3" [g]="G1 G2")

# One bar of each part for each chord.
for chord in "${chords[@]}"; do
  read -r -a notes <<<"${pad_notes[$chord]}"
  sox -r $rate -c 6 -n -c 1 -b 16 "pad_$chord.wav" \
    synth 2 sawtooth "${notes[0]}" sawtooth "${notes[1]}" sawtooth "${notes[2]}" \
    sawtooth "${notes[0]}" square "${notes[1]}" sine "${root[$chord]}2" \
    remix - gain -6 lowpass 1100 fade t 0.35 2 0.5

  chain=()
  for note in ${arp_notes[$chord]}; do chain+=(synth 0.125 pluck "$note" fade q 0 0.125 0.1 : ); done
  unset 'chain[${#chain[@]}-1]'
  make "arp_raw_$chord.wav" "${chain[@]}"
  fit "arp_raw_$chord.wav" "arp_$chord.wav" 1

  read -r -a octave <<<"${bass_octaves[$chord]}"
  chain=()
  for step in 0 0 1 0 0 1 0 1; do
    chain+=(synth 0.25 square "${octave[$step]}" gain -6 lowpass 420 fade q 0.005 0.25 0.12 : )
  done
  unset 'chain[${#chain[@]}-1]'
  make "bass_raw_$chord.wav" "${chain[@]}"
  fit "bass_raw_$chord.wav" "bass_$chord.wav" 1

  make "sub_$chord.wav" synth 2 sine "${octave[0]}" fade t 0.1 2 0.6 vol 0.9
done

# Drum hits, each padded to the step it repeats on.
make kick_hit.wav synth 0.32 sine 150:42 fade q 0.002 0.32 0.28 vol 0.95
sox kick_hit.wav kick_beat.wav pad 0 0.18
make clap_noise.wav synth 0.22 noise band 1500 900 fade q 0.001 0.22 0.2
make clap_body.wav synth 0.08 sine 220:150 fade q 0.001 0.08 0.07
sox -m clap_noise.wav clap_body.wav clap_hit.wav
sox clap_hit.wav clap_half.wav pad 0.5 0.28 # beat 2 of a two-beat step
make hat_hit.wav synth 0.05 noise highpass 7500 fade q 0 0.05 0.045 vol 0.6
sox hat_hit.wav hat_beat.wav pad 0.25 0.2       # on the offbeat
sox hat_hit.wav hat_16th.wav pad 0 0.075 vol 0.5

repeat_to() { # FILE OUT BARS: the file repeated to fill that many bars
  local length
  length=$(soxi -s "$1")
  sox "$1" "$2" repeat $(((${3} * bar_samples + length - 1) / length - 1)) trim 0 "$((${3} * bar_samples))s"
}

repeat_to kick_beat.wav kick_bars8.wav 8
repeat_to kick_beat.wav kick_bars3.wav 3
sox kick_hit.wav kick_last.wav pad 0 1.68
fit kick_last.wav kick_end.wav 1
silence rest4.wav 4
sox rest4.wav kick_bars8.wav rest4.wav kick_bars3.wav kick_end.wav kick.wav

repeat_to clap_half.wav clap_bars8.wav 8
repeat_to clap_half.wav clap_bars3.wav 3
# The roll: sixteenths that swell over the last bar of the break.
chain=()
for i in $(seq 1 16); do
  chain+=(synth 0.125 noise band 1500 900 fade q 0.001 0.125 0.11 vol "$(awk "BEGIN { print 0.15 + $i * 0.05 }")" : )
done
unset 'chain[${#chain[@]}-1]'
make roll_raw.wav "${chain[@]}"
fit roll_raw.wav roll.wav 1
silence rest3.wav 3
silence rest1.wav 1
sox rest4.wav clap_bars8.wav rest3.wav roll.wav clap_bars3.wav rest1.wav clap.wav

repeat_to hat_beat.wav hat_bars2.wav 2
repeat_to hat_beat.wav hat_bars8.wav 8
repeat_to hat_16th.wav hat_break.wav 4
repeat_to hat_beat.wav hat_bars3.wav 3
silence rest2.wav 2
sox -v 0.5 hat_bars2.wav hat_intro.wav
sox rest2.wav hat_intro.wav hat_bars8.wav hat_break.wav hat_bars3.wav rest1.wav hat.wav

# Harmony: the progression five times over, each part where it plays.
cycle() { # PART OUT COUNT: COUNT bars of the progression
  local files=()
  for ((i = 0; i < $3; i++)); do files+=("${1}_${chords[$((i % 4))]}.wav"); done
  sox "${files[@]}" "$2"
}
# The last bar resolves to A minor, under the final hit.
cycle pad pads_cycle.wav 19
sox pads_cycle.wav pad_am.wav pads.wav
cycle bass bass_groove.wav 8
cycle bass bass_final.wav 3
cycle sub sub_break.wav 4
sox bass_am.wav bass_last.wav trim 0 0.25 pad 0 1.75
sox rest4.wav bass_groove.wav sub_break.wav bass_final.wav bass_last.wav bass.wav
cycle arp arp_break.wav 4
cycle arp arp_final.wav 3
silence rest12.wav 12
sox rest12.wav arp_break.wav arp_final.wav rest1.wav arp.wav

# A noise riser into the groove and into the finale, a crash on each.
make riser_one.wav synth 2 pinknoise highpass 1500 fade q 1.95 2 0.02 vol 0.35
make crash_one.wav synth 2 noise highpass 4000 fade q 0.003 2 1.95 vol 0.45
silence rest10.wav 10
sox rest2.wav rest1.wav riser_one.wav crash_one.wav rest10.wav riser_one.wav crash_one.wav rest2.wav rest1.wav fx.wav

sox -m -v 1.4 pads.wav -v 0.5 arp.wav harmony.wav reverb 45 50 80 trim 0 40
sox -m -v 0.85 kick.wav -v 0.5 clap.wav -v 0.35 hat.wav -v 0.5 bass.wav -v 0.9 harmony.wav -v 0.5 fx.wav \
  -c 2 mix.wav gain -n -1 fade t 0 40 1.2 trim 0 40
lame --quiet -b 160 mix.wav "$out"
