#!/usr/bin/env python3
"""Whole-process times of importing a scene text, side by side with assimp.

    scripts/measure_scene_import.py BUILD_DIR [REPETITIONS]

Runs, interleaved in one loop so that a busy machine disturbs every program
alike: assimp's loader as a program of its own (bench/scene_import/
assimp_load, built where assimp is installed), `corvalux import-scene FILE`
and `corvalux import-scene --json FILE`, on the largest real export of the
test data and on the benchmarks' generated scene of 50 MB. Output goes to
/dev/null. Prints the minimum and the median of each in milliseconds and the
ratios of the minima, in wall time and in CPU time (user + system, which other
programs on a busy machine disturb less).
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
EXPORT = os.path.join(HERE, "..", "tests", "data", "asx", "MotionCaptureROM.ase")


def timed(command):
    """Wall time and CPU time (user + system) of one run, in milliseconds."""
    start = time.perf_counter()
    process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(process.pid, 0)
    elapsed = (time.perf_counter() - start) * 1000.0
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit("failed (%d): %s" % (status, " ".join(command)))
    return elapsed, (usage.ru_utime + usage.ru_stime) * 1000.0


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    build = sys.argv[1]
    repetitions = int(sys.argv[2]) if len(sys.argv) > 2 else 10
    corvalux = os.path.join(build, "tools", "corvalux")
    assimp = os.path.join(build, "bench", "assimp_load")
    if not os.path.exists(assimp):
        sys.exit("no %s: install libassimp-dev and configure again" % assimp)
    with tempfile.TemporaryDirectory() as folder:
        generated = os.path.join(folder, "generated50.ase")
        subprocess.run([os.path.join(build, "bench", "write_scene_text"), "50", generated], check=True)
        for name, path in (("MotionCaptureROM.ase (1.1 MB)", EXPORT), ("generated scene (50 MB)", generated)):
            programs = {
                "assimp": [assimp, path],
                "import-scene": [corvalux, "import-scene", path],
                "import-scene --json": [corvalux, "import-scene", "--json", path],
            }
            times = {label: [] for label in programs}
            for label, command in programs.items():
                timed(command)  # warm the file cache
            for _ in range(repetitions):
                for label, command in programs.items():
                    times[label].append(timed(command))
            print("%s, %d runs each, interleaved:" % (name, repetitions))
            for kind, index in (("wall", 0), ("cpu", 1)):
                reference = min(t[index] for t in times["assimp"])
                for label, values in times.items():
                    column = [t[index] for t in values]
                    print("  %-4s %-22s min %8.1f ms  median %8.1f ms  assimp/this %.2f" %
                          (kind, label, min(column), statistics.median(column), reference / min(column)))


if __name__ == "__main__":
    main()
