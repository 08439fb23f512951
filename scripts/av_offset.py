#!/usr/bin/env python3
"""Measures, from outside the player, how far its sound lies from its picture.

A small document turns the picture white on exact beats and its music clicks
on the same beats. The player plays it in real time in a window of a virtual
X server, its sound going to a PulseAudio server of this script's own (a
null sink). A recording of the sink's monitor, timed by the server, says when
each click is heard; a library preloaded into the player says when each
white frame is shown (the buffer swap's return). Prints the offset of every
click against its flash in milliseconds, positive when the sound comes after
the picture: mean, spread (standard deviation), worst (largest absolute) and
how many clicks were matched; also the median, which a frame drawn late on
a busy machine moves less than the mean, and the longest frame, which tells
such a machine.

    scripts/av_offset.py [--audio OUTPUT] [--audio-offset MS]
                         [--server-latency-ms MS] [--json] [--build DIR]

--audio is the player's --audio (default pulse); alsa plays through ALSA's
PulseAudio plug-in. --server-latency-ms asks the server for that latency, as
PULSE_LATENCY_MSEC does. --build names the build folder with zentavox,
corvalux, av_offset_probe and libzx_swap_timer.so (default build/release).
--with-server COMMAND... only runs a command against such a server.
Needs pulseaudio, pactl, Xvfb, sox and lame. Exit code 0 after a
measurement, 1 when it failed, 77 when a needed program is missing.
"""
import argparse
import json
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

RATE = 44100
BPM = 120
FRAMES_PER_BEAT = RATE * 60 // BPM
TICKS_PER_BEAT = 1024
# The clock settles in the first second (its loop works off the start-up
# offset): the flashes begin at beat 2.
FIRST_BEAT = 2
LAST_BEAT = 9
CLICK_FRAMES = 176
# A click is heard from the first sample past this share of the loudest one,
# after this much quiet.
THRESHOLD = 0.3
QUIET_FRAMES = RATE // 10
MATCH_MS = 250.0
SERVER_PROGRAMS = ("pulseaudio", "pactl")
PROGRAMS = SERVER_PROGRAMS + ("Xvfb", "sox", "lame")


def fail(message):
    print(f"av_offset: {message}", file=sys.stderr)
    sys.exit(1)


def project():
    spans = [[beat * TICKS_PER_BEAT, beat * TICKS_PER_BEAT + TICKS_PER_BEAT // 4]
             for beat in range(FIRST_BEAT, LAST_BEAT + 1)]
    return {
        "name": "av offset",
        "width": 64, "height": 48,
        "beatsPerMinute": BPM, "subdivisionsPerBeat": 4,
        "length": (LAST_BEAT + 1) * TICKS_PER_BEAT,
        "layers": [{"effects": [{
            "class": "Z-Uvizi", "name": "flash", "segment": spans,
            "gizmos": {"Transform": {"Position": [32, 24], "Scale": [2, 2]},
                       "Attributes": {"Fill Color": "#ffffff"},
                       "Render": {"Lighting": "Disabled"}}}]}],
    }


def make_music(folder):
    wav = os.path.join(folder, "clicks.wav")
    mp3 = os.path.join(folder, "clicks.mp3")
    # A short square pulse at the start of every beat from FIRST_BEAT on,
    # sample-exact: lengths are given in samples.
    count = LAST_BEAT - FIRST_BEAT + 1
    subprocess.run(["sox", "-r", str(RATE), "-c", "2", "-b", "16", "-n", wav,
                    "synth", f"{CLICK_FRAMES}s", "square", "125", "vol", "0.8",
                    "pad", "0", f"{FRAMES_PER_BEAT - CLICK_FRAMES}s", "repeat", str(count - 1),
                    "pad", f"{FIRST_BEAT * FRAMES_PER_BEAT}s", f"{FRAMES_PER_BEAT}s"], check=True)
    subprocess.run(["lame", "--quiet", "-b", "192", wav, mp3], check=True)
    return mp3


def read_left(path):
    with open(path, "rb") as f:
        data = f.read()
    samples = memoryview(data[:len(data) - len(data) % 4]).cast("h")
    return samples[0::2]


def onsets(left, level):
    found = []
    quiet = QUIET_FRAMES
    for i, value in enumerate(left):
        if abs(value) > level:
            if quiet >= QUIET_FRAMES:
                found.append(i)
            quiet = 0
        else:
            quiet += 1
    return found


def heard_ns(anchors, frame):
    """When the recording's `frame` was heard: the median of what the
    timing lines near it say, each carried to that frame."""
    near = [ns + (frame - f) * 1e9 / RATE for f, ns in anchors if abs(f - frame) < RATE]
    if not near:
        near = [ns + (frame - f) * 1e9 / RATE for f, ns in anchors]
    return statistics.median(near)


def start_server(folder):
    runtime = os.path.join(folder, "pulse")
    shutil.rmtree(runtime, ignore_errors=True)
    os.makedirs(runtime, mode=0o700)
    socket = os.path.join(runtime, "native")
    env = dict(os.environ, XDG_RUNTIME_DIR=runtime, PULSE_RUNTIME_PATH=runtime, HOME=folder,
               PULSE_STATE_PATH=runtime)
    env.pop("PULSE_SERVER", None)
    # No default script: a null sink at the music's own format (nothing is
    # resampled) and the native protocol on a socket of our own, so no other
    # program on the machine finds this server. As root PulseAudio warns that
    # it is meant to run per user; it runs all the same.
    server = subprocess.Popen(
        ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
         "--disallow-exit", "--log-target=stderr",
         "-L", f"module-null-sink sink_name=zx rate={RATE} channels=2 format=s16le norewinds=1",
         "-L", f"module-native-protocol-unix auth-anonymous=1 socket={socket}"],
        env=env, stdout=subprocess.DEVNULL, stderr=open(os.path.join(folder, "pulseaudio.log"), "w"))
    client_env = dict(env, PULSE_SERVER=f"unix:{socket}")
    for _ in range(100):
        if os.path.exists(socket) and subprocess.run(["pactl", "info"], env=client_env,
                                                     capture_output=True).returncode == 0:
            return server, client_env
        if server.poll() is not None:
            break
        time.sleep(0.1)
    server.kill()
    fail("PulseAudio did not start: " + open(os.path.join(folder, "pulseaudio.log")).read()[-2000:])


def start_xvfb(folder):
    read, write = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "640x480x24", "-nolisten", "tcp",
                             "-noreset"], pass_fds=(write,), stdout=subprocess.DEVNULL,
                            stderr=open(os.path.join(folder, "xvfb.log"), "w"))
    os.close(write)
    with os.fdopen(read) as f:
        number = f.readline().strip()
    if not number:
        xvfb.kill()
        fail("Xvfb did not start")
    return xvfb, f":{number}"


def stop(process, sig=signal.SIGTERM):
    if process.poll() is None:
        process.send_signal(sig)
        try:
            process.wait(timeout=5)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def measure(args, folder):
    build = args.build
    player = os.path.join(build, "player", "zentavox")
    corvalux = os.path.join(build, "tools", "corvalux")
    probe = os.path.join(build, "tests", "av_sync", "av_offset_probe")
    timer = os.path.join(build, "tests", "av_sync", "libzx_swap_timer.so")
    for path in (player, corvalux, probe, timer):
        if not os.path.exists(path):
            fail(f"{path} is missing: build the tests first")

    project_path = os.path.join(folder, "av.json")
    with open(project_path, "w") as f:
        json.dump(project(), f)
    document = os.path.join(folder, "av.zvx")
    subprocess.run([corvalux, "build", project_path, "-o", document], check=True, stdout=subprocess.DEVNULL)
    music = make_music(folder)
    reference_raw = os.path.join(folder, "reference.raw")
    subprocess.run([probe, "decode", music, reference_raw], check=True)
    reference = read_left(reference_raw)
    level = THRESHOLD * max(abs(v) for v in reference)
    reference_onsets = onsets(reference, level)
    beats = list(range(FIRST_BEAT, LAST_BEAT + 1))
    if len(reference_onsets) != len(beats):
        fail(f"the decoded music has {len(reference_onsets)} clicks, not {len(beats)}")
    # How far the detector finds each click from its beat in the music as
    # decoded; the same detector on the recording finds the same samples.
    bias_ms = statistics.mean((r - b * FRAMES_PER_BEAT) * 1000.0 / RATE for r, b in zip(reference_onsets, beats))

    server, env = start_server(folder)
    xvfb = recorder = None
    try:
        xvfb, display = start_xvfb(folder)
        samples = os.path.join(folder, "recording.raw")
        times = os.path.join(folder, "recording.times")
        recorder = subprocess.Popen([probe, "record", "zx.monitor", samples, times], env=env,
                                    stdout=subprocess.PIPE, text=True)
        if recorder.stdout.readline().strip() != "ready":
            fail("the recording did not start")

        swaps = os.path.join(folder, "swaps.txt")
        player_env = dict(env, DISPLAY=display, LD_PRELOAD=timer, ZX_SWAP_TIMES=swaps,
                          ZENTAVOX_MESSAGE_BOXES="stderr", SDL_AUDIODRIVER="pulseaudio",
                          ZENTAVOX_ALSA_DEVICE="pulse")
        if args.audio != "sdl":
            player_env.pop("SDL_AUDIODRIVER")
        if args.server_latency_ms is not None:
            player_env["PULSE_LATENCY_MSEC"] = str(args.server_latency_ms)
        command = [player, "--windowed", "--verbose", "--document", document, "--music", music,
                   "--audio", args.audio, "--audio-offset", str(args.audio_offset)]
        with open(os.path.join(folder, "player.log"), "w") as log:
            try:
                run = subprocess.run(command, env=player_env, stdout=log, stderr=log, timeout=120)
            except subprocess.TimeoutExpired:
                fail("the player did not end within 120 s")
        # The sink plays on what was queued when the player quit.
        time.sleep(0.3)
        if run.returncode != 0:
            fail(f"the player failed ({run.returncode}): " + open(os.path.join(folder, "player.log")).read()[-2000:])
    finally:
        if recorder:
            stop(recorder, signal.SIGINT)
        if xvfb:
            stop(xvfb)
        stop(server)

    with open(times) as f:
        anchors = [tuple(int(v) for v in line.split()) for line in f if line.strip()]
    if not anchors:
        fail("the recording has no timing")
    clicks = [heard_ns(anchors, frame) - bias_ms * 1e6 for frame in onsets(read_left(samples), level)]
    with open(swaps) as f:
        shown = [tuple(int(v) for v in line.split()) for line in f if line.strip()]
    flashes = [ns for (ns, bright), (_, before) in zip(shown[1:], shown) if bright and not before]
    # A frame this long means the player was starved of the processor: its
    # flashes come late whatever its clock says.
    longest_frame_ms = max(((b - a) * 1e-6 for (a, _), (b, _) in zip(shown, shown[1:])), default=0.0)
    offsets = []
    for flash in flashes:
        nearest = min(clicks, key=lambda c: abs(c - flash), default=None)
        if nearest is not None and abs(nearest - flash) * 1e-6 <= MATCH_MS:
            offsets.append((nearest - flash) * 1e-6)
    if not offsets:
        fail(f"no click matched a flash ({len(clicks)} clicks, {len(flashes)} flashes)")
    return {
        "meanMs": round(statistics.mean(offsets), 3),
        "medianMs": round(statistics.median(offsets), 3),
        "spreadMs": round(statistics.pstdev(offsets), 3),
        "worstMs": round(max(abs(o) for o in offsets), 3),
        "clicks": len(offsets),
        "offsetsMs": [round(o, 3) for o in offsets],
        "flashes": len(flashes),
        "longestFrameMs": round(longest_frame_ms, 3),
        "expected": len(beats),
    }


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--audio", default="pulse", choices=["pulse", "alsa", "sdl"],
                        help="the player's sound output (alsa through ALSA's PulseAudio plug-in; default pulse)")
    parser.add_argument("--audio-offset", type=int, default=0, metavar="MS", help="the player's --audio-offset")
    parser.add_argument("--server-latency-ms", type=int, metavar="MS",
                        help="the latency the player asks the server for (PULSE_LATENCY_MSEC)")
    parser.add_argument("--json", action="store_true", help="print the figures as one JSON object")
    parser.add_argument("--build", metavar="DIR", help="the build folder (default build/release)",
                        default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "build", "release"))
    parser.add_argument("--keep", metavar="DIR", help="keep the recording, the logs and the document in DIR")
    parser.add_argument("--with-server", nargs=argparse.REMAINDER, metavar="COMMAND",
                        help="only run COMMAND against a server of its own (PULSE_SERVER set, "
                             "ZENTAVOX_ALSA_DEVICE naming ALSA's PulseAudio plug-in) and exit with its code")
    args = parser.parse_args()
    needed = SERVER_PROGRAMS if args.with_server else PROGRAMS
    missing = [p for p in needed if not shutil.which(p)]
    if missing:
        print(f"av_offset: needs {', '.join(missing)}", file=sys.stderr)
        return 77
    if args.with_server:
        with tempfile.TemporaryDirectory() as folder:
            server, env = start_server(folder)
            try:
                return subprocess.run(args.with_server, env=dict(env, ZENTAVOX_ALSA_DEVICE="pulse")).returncode
            finally:
                stop(server)
    if args.keep:
        os.makedirs(args.keep, exist_ok=True)
        result = measure(args, os.path.abspath(args.keep))
    else:
        with tempfile.TemporaryDirectory() as folder:
            result = measure(args, folder)
    if args.json:
        print(json.dumps(result))
    else:
        print(f"{result['clicks']} clicks: mean {result['meanMs']:+.2f} ms, spread {result['spreadMs']:.2f} ms, "
              f"worst {result['worstMs']:.2f} ms (positive: the sound after the picture)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
