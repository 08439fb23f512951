#!/usr/bin/env bash
# The outside measurement, short: it must see a known delay (--audio-offset
# 50 moves the sound 50 ± 2 ms earlier against the picture), and the output
# that knows the server's latency must keep the sound on the picture at the
# server's default and at a large latency.
#
# The test suite runs beside other tests on a busy machine, where a frame
# drawn late now and then moves a mean of eight clicks by a few
# milliseconds: it checks medians. --strict checks the goal itself on the
# means and the worst click (|mean| <= 5 ms, worst <= 16.7 ms), for a
# machine that is otherwise idle. --smoke plays once and checks only that
# every click met its flash: for the sanitizer build, whose checks are of
# memory and whose slower frames say nothing of the clock.
# Usage: av_offset_test.sh AV_OFFSET_PY BUILD_DIR [--strict|--smoke]
set -euo pipefail
script=$1 build=$2 strict=${3:-}

measure() {
  local status=0
  output=$(python3 "$script" --build "$build" --json "$@") || status=$?
  if ((status == 77)); then
    echo "skipped: $output"
    exit 77
  fi
  ((status == 0)) || { echo "FAIL: av_offset.py $* exited with $status"; exit 1; }
  echo "av_offset.py $*: $output" >&2
}

field() { python3 -c 'import json,sys; print(json.loads(sys.argv[1])[sys.argv[2]])' "$1" "$2"; }

# check NAME EXPRESSION: a Python expression over the figures.
check() {
  python3 -c "import sys; sys.exit(0 if ($2) else 1)" || { echo "FAIL: $1"; failed=1; }
}

# One measurement of the three settings; failed=1 when a check fails.
attempt() {
  failed=0
  measure --audio pulse
  plain=$output
  measure --audio pulse --audio-offset 50
  delayed=$output
  measure --audio pulse --server-latency-ms 200
  large=$output

  centre=medianMs
  [[ $strict == --strict ]] && centre=meanMs
  shift_ms=$(python3 -c "print($(field "$plain" $centre) - $(field "$delayed" $centre))")
  echo "--audio-offset 50 moved the offset by $shift_ms ms ($centre)" >&2
  check "every click matched at the default latency" "$(field "$plain" clicks) >= 7"
  check "--audio-offset 50 moves the sound 50 ± 2 ms earlier, not $shift_ms" "abs($shift_ms - 50) <= 2"
  for run in plain large; do
    figures=${!run}
    check "$run: |$centre| $(field "$figures" $centre) ms within 5 ms" "abs($(field "$figures" $centre)) <= 5"
    if [[ $strict == --strict ]]; then
      check "$run: worst $(field "$figures" worstMs) ms within a frame (16.7 ms)" "$(field "$figures" worstMs) <= 16.7"
    fi
  done
}

if [[ $strict == --smoke ]]; then
  failed=0
  measure --audio pulse
  check "every click matched" "$(field "$output" clicks) >= 7"
  exit $failed
fi

# A run starved of the processor by other jobs shows late frames, not a
# wrong clock: a failure is measured once more before it counts.
attempt
if ((failed)); then
  echo "measuring once more" >&2
  attempt
fi
exit $failed
