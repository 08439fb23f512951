#!/usr/bin/env bash
# Real-time headless play of the built-in demo against its timedemo: the
# memory of play stays within 1.2 times the timedemo's peak, and no frame
# comes much later than the one before (a renderer left to queue frames
# grows by gigabytes and stalls for seconds).
#
#   headless_soak_test.sh ZENTAVOX WORK_DIR
#
# By default the last ZX_SOAK_SECONDS (3) of the demo; ZX_SOAK_SECONDS=all
# plays the whole demo (a long soak, not part of the suite), against the
# timedemo of the whole demo. ZX_SOAK_MAX_GAP_MS (1000) bounds the time from
# one frame to the next: generous, since a shared test machine may stop the
# program for a while, and still far below the stalls of an unpaced
# renderer. ZX_SOAK_MEMORY_FACTOR (1.2) bounds the memory; a sanitizer
# build, whose allocator holds freed blocks back in quarantine, sets 0 to
# leave the memory unchecked.
set -u
zentavox=$1
case_name=headless_soak
work=$2/$case_name
source "$(dirname "$0")/../support/cli_case.sh"

export SDL_AUDIODRIVER=dummy
export ZENTAVOX_MESSAGE_BOXES=stderr
seconds=${ZX_SOAK_SECONDS:-3}
max_gap_ms=${ZX_SOAK_MAX_GAP_MS:-1000}
memory_factor=${ZX_SOAK_MEMORY_FACTOR:-1.2}

# The demo's length, from the refusal of a start beyond it.
capture "$zentavox" --video null --audio null --start 1000000
length=$(sed -n 's/.*beyond the end of the demo (\([0-9.]*\) s).*/\1/p' "$work/err")
[[ -n $length ]] || fail "the demo's length is not reported"

if [[ $seconds == all ]]; then
  start=0
  reference=(--timedemo --json)
else
  start=$(python3 -c "print(max(0.0, $length - $seconds))")
  # The timedemo's memory is that of the loaded demo and its warm-up, which
  # a few frames of the same part show.
  reference=(--timedemo --json --from "$start" --to "$(python3 -c "print(min($length, $start + 0.2))")")
fi

capture "$zentavox" "${reference[@]}"
expect_status 0
timedemo_mib=$(python3 -c "import json; print(json.load(open('$work/out'))['peakMemoryMiB'])") ||
  fail "the timedemo printed no peak memory"

capture timeout 600 "$zentavox" --video headless --audio null --start "$start" --verbose
expect_status 0
line=$(grep '^playback: ' "$work/err" | tail -n 1)
[[ -n $line ]] || fail "play reported no frames"
echo "timedemo peak ${timedemo_mib} MiB; ${line}"
python3 - "$line" "$timedemo_mib" "$max_gap_ms" "$memory_factor" <<'PY' || fail "real-time play falls behind the renderer"
import re, sys
line, timedemo, max_gap, factor = sys.argv[1], float(sys.argv[2]), float(sys.argv[3]), float(sys.argv[4])
found = re.search(r"(\d+) frames in ([\d.]+) s, at most ([\d.]+) ms .* peak memory ([\d.]+) MiB", line)
assert found, line
frames, gap, peak = int(found[1]), float(found[3]), float(found[4])
assert frames > 1, "fewer than two frames drawn"
assert factor == 0 or peak <= factor * timedemo, f"peak memory {peak} MiB is over {factor} x the timedemo's {timedemo} MiB"
assert gap <= max_gap, f"{gap} ms from one frame to the next (at most {max_gap} ms)"
PY
exit 0
