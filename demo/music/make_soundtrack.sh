#!/usr/bin/env bash
# Makes the demo's soundtrack: 104 seconds at 120 beats a minute, 52 bars of
# A minor, F, C, G. The sections follow the demo's parts:
#
#   bars  0-3   dusk     pads, hats from bar 2, a riser into bar 4
#   bars  4-11  tunnel   kick on every beat, clap on 2 and 4, offbeat hats,
#                        bass; the lead comes in at bar 8
#   bars 12-19  knot     the groove with the arpeggio and both lead phrases
#   bars 20-23  wires    kick, bass and sixteenth hats only
#   bars 24-31  city     everything
#   bars 32-39  glow     the break: no kick, pads, arpeggio, sub bass, the
#                        lead; a clap roll into bar 40
#   bars 40-47  groove   everything again
#   bars 48-51  finale   everything, then one last hit in bar 51
#
# Every part is a row of one-bar pieces chosen by a pattern (a character a
# bar), synthesised with sox to the exact sample, mixed, and encoded with
# lame with fixed settings. sox runs in its repeatable mode (-R), so the
# noise of hats, claps and risers and the dither are the same every run and
# the MP3 is the same byte for byte.
#
#   make_soundtrack.sh OUTPUT.mp3
#
# With SOUNDTRACK_WORK=DIR the parts are kept in DIR to be listened to.
set -euo pipefail
out=$(realpath -m "$1")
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
export LC_ALL=C

bars=52
rate=44100
bar_samples=88200 # two seconds
seconds=$((bars * 2))
# Only failures are reported: single clipped samples of the dither are no news.
sox() { command sox -R -V1 "$@"; }
make() { sox -r $rate -c 1 -n -b 16 "$@"; }
# Cuts or pads a file to a whole number of bars, so that the parts stay in
# step however sox rounds the notes inside.
fit() { sox "$1" "$2" pad 0 0.1 trim 0 "$(($3 * bar_samples))s"; }
make rest.wav trim 0 "${bar_samples}s"

chords=(am f c g)
declare -A root=([am]=A [f]=F [c]=C [g]=G)
declare -A pad_notes=([am]="A3 C4 E4" [f]="F3 A3 C4" [c]="G3 C4 E4" [g]="G3 B3 D4")
declare -A arp_notes=([am]="A4 C5 E5 A5 E5 C5 A4 E5 A4 C5 E5 A5 C6 A5 E5 C5"
                      [f]="F4 A4 C5 F5 C5 A4 F4 C5 F4 A4 C5 F5 A5 F5 C5 A4"
                      [c]="C5 E5 G5 C6 G5 E5 C5 G5 C5 E5 G5 C6 E6 C6 G5 E5"
                      [g]="G4 B4 D5 G5 D5 B4 G4 D5 G4 B4 D5 G5 B5 G5 D5 B4")
declare -A bass_octaves=([am]="A1 A2" [f]="F1 F2" [c]="C2 C3" [g]="G1 G2")
# The lead: two four-bar phrases, a question and its answer, as NOTE:EIGHTHS.
declare -A lead_a=([am]="E5:2 A5:1 G5:1 E5:2 D5:1 C5:1" [f]="C5:2 F5:1 E5:1 C5:2 A4:2"
                   [c]="E5:2 G5:1 E5:1 D5:1 C5:1 D5:2" [g]="D5:3 B4:1 G4:2 B4:1 D5:1")
declare -A lead_b=([am]="A5:1 G5:1 E5:1 A5:1 C6:2 B5:1 A5:1" [f]="A5:2 F5:1 A5:1 C6:2 A5:2"
                   [c]="G5:2 E5:1 G5:1 C6:1 B5:1 G5:2" [g]="B5:2 A5:1 G5:1 D5:2 E5:2")

# One bar of each pitched part for each chord.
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

  for phrase in a b; do
    declare -n line="lead_$phrase"
    chain=()
    for step in ${line[$chord]}; do
      length=$(awk "BEGIN { print ${step#*:} * 0.25 }")
      chain+=(synth "$length" square "${step%:*}" gain -12 lowpass 2400
              fade q 0.004 "$length" "$(awk "BEGIN { print $length * 0.7 }")" : )
    done
    unset 'chain[${#chain[@]}-1]'
    make "lead_raw_${phrase}_$chord.wav" "${chain[@]}"
    fit "lead_raw_${phrase}_$chord.wav" "lead${phrase}_$chord.wav" 1
    unset -n line
  done
done
sox bass_am.wav bass_last.wav trim 0 0.25 pad 0 1.75

# Drum bars, each built from its hits and then cut to the bar.
make kick_hit.wav synth 0.32 sine 150:42 fade q 0.002 0.32 0.28 vol 0.95
sox kick_hit.wav kick_beat.wav pad 0 0.18
sox kick_beat.wav kick_beat.wav kick_beat.wav kick_beat.wav kick_raw.wav
sox kick_hit.wav kick_last_raw.wav pad 0 1.68
make clap_noise.wav synth 0.22 noise band 1500 900 fade q 0.001 0.22 0.2
make clap_body.wav synth 0.08 sine 220:150 fade q 0.001 0.08 0.07
sox -m clap_noise.wav clap_body.wav clap_hit.wav
sox clap_hit.wav clap_half.wav pad 0.5 0.28 # beat 2 of a two-beat step
sox clap_half.wav clap_half.wav clap_raw.wav
make hat_hit.wav synth 0.05 noise highpass 7500 fade q 0 0.05 0.045 vol 0.6
sox hat_hit.wav hat_beat.wav pad 0.25 0.2 # on the offbeat
sox hat_beat.wav hat_beat.wav hat_beat.wav hat_beat.wav hat_raw.wav
sox -v 0.5 hat_raw.wav hat_quiet_raw.wav
sox hat_hit.wav hat_16th.wav pad 0 0.075 vol 0.5
sox hat_16th.wav hat_16th.wav hat_16th.wav hat_16th.wav hat_beat16.wav
sox hat_beat16.wav hat_beat16.wav hat_beat16.wav hat_beat16.wav hat_sixteenths_raw.wav
# The roll: sixteenths that swell over a bar.
chain=()
for i in $(seq 1 16); do
  chain+=(synth 0.125 noise band 1500 900 fade q 0.001 0.125 0.11 vol "$(awk "BEGIN { print 0.15 + $i * 0.05 }")" : )
done
unset 'chain[${#chain[@]}-1]'
make roll_raw.wav "${chain[@]}"
# A noise riser into a section, a crash on its first beat.
make riser_raw.wav synth 2 pinknoise highpass 1500 fade q 1.95 2 0.02 vol 0.35
make crash_raw.wav synth 2 noise highpass 4000 fade q 0.003 2 1.95 vol 0.45
for piece in kick kick_last clap hat hat_quiet hat_sixteenths roll riser crash; do
  fit "${piece}_raw.wav" "$piece.wav" 1
done

# PART OUT PATTERN [CHORDED]: the part's bars in a row, one character a bar
# ('.' a bar of rest); the pieces are named by a table of characters, with
# the bar's chord added for the pitched parts.
arrange() {
  local out=$1 pattern=$2 files=() i c piece
  declare -n pieces=$3
  ((${#pattern} == bars)) || { echo "make_soundtrack.sh: $out: ${#pattern} bars, not $bars" >&2; exit 1; }
  for ((i = 0; i < bars; i++)); do
    c=${pattern:i:1}
    if [[ $c == . ]]; then
      files+=(rest.wav)
    else
      piece=${pieces[$c]}
      [[ $piece == *_ ]] && piece+=${chords[$((i % 4))]}
      files+=("$piece.wav")
    fi
  done
  sox "${files[@]}" "$out"
}
#                  dusk tunnel   knot     wire city     glow     groove   fin.
#                  0123 45678901 23456789 0123 45678901 23456789 01234567 8901
# shellcheck disable=SC2034 # the tables are read through arrange's name reference
declare -A kick_pieces=([k]=kick [e]=kick_last)
declare -A clap_pieces=([c]=clap [r]=roll)
declare -A hat_pieces=([h]=hat [q]=hat_quiet [s]=hat_sixteenths)
declare -A bass_pieces=([b]=bass_ [s]=sub_ [l]=bass_last)
declare -A pad_pieces=([p]=pad_ [z]=pad_am)
declare -A arp_pieces=([a]=arp_)
declare -A lead_pieces=([a]=leada_ [b]=leadb_)
declare -A fx_pieces=([r]=riser [c]=crash)
arrange track_kick.wav "....kkkkkkkkkkkkkkkkkkkkkkkkkkkk........kkkkkkkkkkke" kick_pieces
arrange track_clap.wav "....cccccccccccccccc....cccccccc.......rccccccccccc." clap_pieces
arrange track_hat.wav  "..qqhhhhhhhhhhhhhhhhsssshhhhhhhh....sssshhhhhhhhhhh." hat_pieces
arrange track_bass.wav "....bbbbbbbbbbbbbbbbbbbbbbbbbbbbssssssssbbbbbbbbbbbl" bass_pieces
arrange track_pads.wav "pppppppppppppppppppp....pppppppppppppppppppppppppppz" pad_pieces
arrange track_arp.wav  "............aaaaaaaa....aaaaaaaaaaaaaaaa....aaaaaaa." arp_pieces
arrange track_lead.wav "........aaaaaaaabbbb....aaaabbbb....aaaabbbbaaaaaaa." lead_pieces
arrange track_fx.wav   "...rc......rc......rc..rc......rc......rc......rc..." fx_pieces

sox -m -v 1.4 track_pads.wav -v 0.5 track_arp.wav harmony.wav reverb 45 50 80 trim 0 $seconds
sox track_lead.wav lead_echo.wav echo 0.8 0.7 250 0.3 trim 0 $seconds
sox -m -v 0.85 track_kick.wav -v 0.5 track_clap.wav -v 0.35 track_hat.wav -v 0.5 track_bass.wav \
  -v 0.9 harmony.wav -v 0.55 lead_echo.wav -v 0.5 track_fx.wav \
  -c 2 mix.wav gain -n -1 fade t 0 $seconds 1.2 trim 0 $seconds
lame --quiet --noreplaygain -b 160 mix.wav "$out"
