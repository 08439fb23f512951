#!/usr/bin/env python3
"""Compares `zentavox --timedemo` with frame times measured from outside it.

The finish timer (built with the benchmarks: bench/libzx_finish_timer.so) is
preloaded into the player and notes when every glFinish returns; the gaps
between those moments are the frames as an outside observer sees them. Prints
both sets of figures side by side and exits with 1 when one differs by more
than 10 %.

    scripts/check_timedemo_outside.py build/release/player/zentavox \\
        build/release/bench/libzx_finish_timer.so [player options...]
"""
import json
import math
import os
import subprocess
import sys
import tempfile

TOLERANCE = 0.10


def nearest_rank(values, p):
    ordered = sorted(values)
    rank = max(1, math.ceil(p / 100 * len(ordered)))
    return ordered[min(rank, len(ordered)) - 1]


def main():
    if len(sys.argv) < 3 or sys.argv[1] in ("-h", "--help"):
        print(__doc__.strip())
        return 0 if len(sys.argv) >= 2 else 2
    player, timer, extra = sys.argv[1], os.path.abspath(sys.argv[2]), sys.argv[3:]
    with tempfile.TemporaryDirectory() as scratch:
        times_path = os.path.join(scratch, "finish-times.txt")
        env = dict(os.environ, LD_PRELOAD=timer, ZX_FINISH_TIMES=times_path)
        run = subprocess.run([player, "--timedemo", "--json", *extra], env=env, capture_output=True, text=True)
        if run.returncode != 0:
            sys.stderr.write(run.stderr)
            return run.returncode
        inside = json.loads(run.stdout)
        with open(times_path) as f:
            finishes = [int(line) for line in f if line.strip()]
    frames = inside["frames"]
    if len(finishes) < frames + 1:
        print(f"only {len(finishes)} glFinish calls seen for {frames} frames", file=sys.stderr)
        return 1
    # The last one before the frames ends the warm-up; each frame ends with one.
    ends = finishes[-(frames + 1):]
    outside = [(b - a) * 1e-6 for a, b in zip(ends, ends[1:])]
    rows = [
        ("p50Ms", nearest_rank(outside, 50)),
        ("p90Ms", nearest_rank(outside, 90)),
        ("p99Ms", nearest_rank(outside, 99)),
        ("worstMs", max(outside)),
        ("meanMs", sum(outside) / len(outside)),
    ]
    inside["meanMs"] = sum(inside["frameMs"]) / len(inside["frameMs"])
    worst = 0.0
    print(f"{'figure':10} {'inside':>10} {'outside':>10} {'difference':>11}")
    for key, seen in rows:
        reported = inside[key]
        difference = abs(reported - seen) / seen if seen > 0 else 0.0
        worst = max(worst, difference)
        print(f"{key:10} {reported:10.3f} {seen:10.3f} {difference * 100:10.2f}%")
    return 1 if worst > TOLERANCE else 0


if __name__ == "__main__":
    sys.exit(main())
