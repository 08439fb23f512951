#!/usr/bin/env bash
# The zentavox program from the outside, one case per run:
#
#   zentavox_e2e.sh CASE ZENTAVOX WORK_DIR [SEND_CLOSE_REQUEST]
#
# Cases that need a display start a virtual X server of their own (Xvfb) and
# drive the program with xdotool; the others run without any display. No
# step waits unbounded; a failure prints the program's output.
set -u
case_name=$1
zentavox=$2
work=$3
close_request=${4:-}

# No sound card in tests; load failures reported on standard error instead of
# in a box that would wait for a click.
export SDL_AUDIODRIVER=dummy
export ZENTAVOX_MESSAGE_BOXES=stderr
# In a sanitizer build the leak check at exit trips over the X and GL drivers
# that SDL unloads as the program ends (leaks in code no longer mapped, now
# and then a crash of the checker itself). The memory checks stay on; leaks
# of the program's own code are the unit tests' to find.
if [[ -n ${ASAN_OPTIONS:-} ]]; then
  export ASAN_OPTIONS=$ASAN_OPTIONS:detect_leaks=0
fi

out=$work/$case_name.out
err=$work/$case_name.err
# Ten minutes long: ends in a test's time only by Escape or the close request.
long=$work/long.zvx
# Three seconds long: ends by itself.
short=$work/short.zvx
pid=
rc=
xvfb=

fail() {
  echo "FAIL ($case_name): $*"
  echo "--- standard output"; cat "$out" 2>/dev/null
  echo "--- standard error"; cat "$err" 2>/dev/null
  [[ -n $pid ]] && kill "$pid" 2>/dev/null
  exit 1
}

source "$(dirname "$0")/xvfb.sh"

start() {
  "$zentavox" "$@" >"$out" 2>"$err" &
  pid=$!
}

run() {
  "$zentavox" "$@" >"$out" 2>"$err"
  rc=$?
}

# Waits up to $1 seconds for the program to end; its exit code goes to rc.
finish() {
  local i
  for ((i = 0; i < $1 * 10; i++)); do
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid"
      rc=$?
      pid=
      return
    fi
    sleep 0.1
  done
  fail "still running after $1 s"
}

# Waits up to $2 seconds for a line matching $1 on standard error, or for
# the $3-th such line when $3 is given.
await_line() {
  local deadline=$((SECONDS + $2)) wanted=${3:-1}
  while ((SECONDS < deadline)); do
    (($(grep -c -- "$1" "$err") >= wanted)) && return
    kill -0 "$pid" 2>/dev/null || fail "ended before printing '$1'"
    sleep 0.1
  done
  fail "no line '$1' (number $wanted) after $2 s"
}

# The seconds of the last "seek to" line.
last_seek() {
  sed -n 's/^playback: seek to \([0-9.]*\) s.*/\1/p' "$err" | tail -n 1
}

expect_exit() {
  [[ $rc == "$1" ]] || fail "exit code $rc, expected $1"
}

# The first shown window whose name matches goes to `found`, waiting up to
# 15 s for it. xdotool gives up on the whole search when any window vanishes
# while it looks (the loading window does), so it is asked again.
window() {
  local deadline=$((SECONDS + 15))
  found=
  while ((SECONDS < deadline)); do
    found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1)
    [[ -n $found ]] && return
    kill -0 "$pid" 2>/dev/null || fail "ended before a window named '$1' showed"
    sleep 0.1
  done
  fail "no window named '$1'"
}

geometry() {
  xdotool getwindowgeometry "$1" | sed -n 's/.*Geometry: //p'
}

expect_geometry() {
  local size
  size=$(geometry "$1")
  [[ $size == "$2" ]] || fail "window is $size, expected $2"
}

# The player's window title is "Corvalux Player <n>".
player_window() {
  window '^Corvalux Player'
  w=$found
}
setup_window() {
  window '^Zentavox$'
  s=$found
}

case $case_name in
windowed_* | demo_* | broken_* | setup_* | playback_*) start_xvfb "$work/$case_name" ;;
esac

case $case_name in
no_display)
  run
  expect_exit 3
  grep -q -- '--capture out.mp4' "$err" || fail "no hint at --capture"
  ;;
gl_info)
  run --gl-info
  expect_exit 0
  grep -q '^RENDERER:$' "$out" && grep -q '^VERSION:$' "$out" || fail "no renderer or version"
  ! grep -q $'\r' "$out" || fail "carriage returns in the output"
  ;;
capture_frames)
  rm -rf "$work/frames"
  run --capture "$work/frames/" --fps 4 --size 320x240 --to 1
  expect_exit 0
  count=$(ls "$work/frames" | grep -c '^frame_.*\.png$')
  [[ $count == 4 ]] || fail "$count frames, expected 4 (0, 0.25, 0.5, 0.75 s)"
  # Width and height are the big-endian words at 16 and 20 of a PNG.
  size=$(od -An -tu1 -j16 -N8 "$work/frames/frame_000000.png" | tr -s ' ')
  [[ $size == " 0 0 1 64 0 0 0 240" ]] || fail "first frame's size bytes are$size, expected 320 x 240"
  grep -q "$work/frames/" "$out" || fail "the output place is not reported"
  ;;
timedemo_json)
  run --timedemo --json --to 1 --size 320x240
  expect_exit 0
  for key in frames p50Ms p90Ms p99Ms worstMs worstAtSeconds overBudget budgetMs firstFrameMs peakMemoryMiB; do
    grep -q "\"$key\": [0-9]" "$out" || fail "no number for $key"
  done
  grep -q '"frames": 60,' "$out" || fail "not 60 frames for one second at 60 fps"
  run --fps 30
  expect_exit 105
  grep -q -- '--fps: needs --capture or --timedemo' "$err" || fail "--fps alone was not refused"
  ;;
video_null | video_headless)
  # No desktop: the short document plays in real time to its end, silently.
  started=$SECONDS
  run --video "${case_name#video_}" --audio null --verbose --document "$short"
  expect_exit 0
  (( SECONDS - started >= 2 )) || fail "a 3-second document ended after $((SECONDS - started)) s"
  if [[ $case_name == video_headless ]]; then
    grep -q 'Device Destroy' "$err" || fail "the device was not torn down"
  fi
  ;;
windowed_escape)
  start --windowed --document "$long"
  player_window
  expect_geometry "$w" 640x480
  sleep 0.5
  xdotool key --window "$w" Escape
  finish 10
  expect_exit 0
  ;;
windowed_close)
  start --windowed --document "$long"
  player_window
  sleep 0.5
  "$close_request" "$w" || fail "close request not sent"
  finish 10
  expect_exit 0
  ;;
demo_to_the_end)
  # A short document ends by itself.
  start --windowed --verbose --document "$short"
  player_window
  finish 30
  expect_exit 0
  grep -q 'Device Destroy' "$err" || fail "the device was not torn down"
  ;;
windowed_no_gl_driver)
  # No GL driver to load: the X error that Xlib would end the program with
  # (exit 1) becomes the reason beside the error box, and the code is 255.
  LIBGL_DRIVERS_PATH=$work/no-drivers run --windowed --document "$short"
  expect_exit 255
  grep -q 'Could not initialise graphics device (init windowed).' "$err" || fail "no error box"
  grep -q '^graphics device: .*X error' "$err" || fail "the X error is not given as the cause"
  ;;
windowed_leak_check)
  # The leak checker at the end of a windowed run: the X and GL drivers stay
  # mapped until exit, so what they hold until then is named, and suppressed
  # by tests/lsan.supp, instead of reported from an unknown module. The plain
  # build borrows the compiler's leak checker; a sanitizer build has its own.
  suppressions=$(cd "$(dirname "$0")/.." && pwd)/lsan.supp
  if [[ -n ${ASAN_OPTIONS:-} ]]; then
    checker=(env "ASAN_OPTIONS=$ASAN_OPTIONS:detect_leaks=1" "LSAN_OPTIONS=suppressions=$suppressions")
  else
    runtime=$(ldconfig -p | sed -n 's/.*liblsan\.so\.0 .*=> //p' | head -n 1)
    [[ -n $runtime ]] || { echo "no leak checker runtime (liblsan.so.0) on this machine"; exit 77; }
    checker=(env "LD_PRELOAD=$runtime" "LSAN_OPTIONS=suppressions=$suppressions:exitcode=23")
  fi
  "${checker[@]}" "$zentavox" --windowed --document "$short" >"$out" 2>"$err" &
  pid=$!
  finish 60
  [[ $rc != 23 ]] || fail "the leak checker reported leaks"
  expect_exit 0
  ;;
broken_document)
  printf 'not a demo document' >"$work/broken.zvx"
  head -c 40 "$long" >"$work/truncated.zvx"
  for document in broken truncated; do
    start --windowed --document "$work/$document.zvx"
    finish 15
    expect_exit 255
    grep -q 'Load Error' "$err" || fail "$document: no \"Load Error\" box"
  done
  # The last run: a document cut inside its first chunk.
  grep -q 'Loading file failed.' "$err" || fail "truncated: not reported as a failed load"
  ;;
setup_enter)
  # Full screen is checked at first; with --desktop-fullscreen it covers
  # Xvfb's one display mode instead of searching for another.
  start --desktop-fullscreen --document "$long"
  setup_window
  expect_geometry "$s" 302x274
  xdotool key --window "$s" Return
  player_window
  expect_geometry "$w" 1280x1024
  sleep 0.5
  xdotool key --window "$w" Escape
  finish 10
  expect_exit 0
  ;;
setup_space_enter)
  # Space unchecks "Fullscreen", which has the focus at first.
  start --document "$long"
  setup_window
  xdotool key --window "$s" space
  xdotool key --window "$s" Return
  player_window
  expect_geometry "$w" 640x480
  xdotool key --window "$w" Escape
  finish 10
  expect_exit 0
  ;;
setup_mouse)
  # The check box's label, then "Play" (window coordinates).
  start --document "$long"
  setup_window
  xdotool mousemove --window "$s" 40 255 click 1
  xdotool mousemove --window "$s" 183 252 click 1
  player_window
  expect_geometry "$w" 640x480
  "$close_request" "$w" || fail "close request not sent"
  finish 10
  expect_exit 0
  ;;
setup_escape | setup_close)
  start --verbose
  setup_window
  if [[ $case_name == setup_escape ]]; then
    xdotool key --window "$s" Escape
  else
    "$close_request" "$s" || fail "close request not sent"
  fi
  finish 10
  expect_exit 0
  ! grep -q 'load music data' "$err" || fail "the demo was started"
  ;;
playback_keys)
  # The built-in demo (with markers and music) from 8 s on: pause, seeks by a
  # beat and a bar (500 ms and 2 s at 120 BPM) while paused, a marker, resume.
  start --windowed --verbose --start 8
  player_window
  xdotool key --window "$w" space
  await_line '^playback: paused at' 10
  xdotool key --window "$w" Right
  await_line '^playback: seek to .*, paused$' 10 1
  first=$(last_seek)
  xdotool key --window "$w" shift+Left
  await_line '^playback: seek to .*, paused$' 10 2
  second=$(last_seek)
  awk -v a="$first" -v b="$second" 'BEGIN { d = a - b - 2; exit !(d > -0.01 && d < 0.01) }' ||
    fail "Shift+Left went from $first s to $second s, not a bar (2 s) back"
  xdotool key --window "$w" Next
  await_line '^playback: seek to .*, paused$' 10 3
  xdotool key --window "$w" space
  await_line '^playback: resumed at' 10
  xdotool key --window "$w" F1
  await_line '^playback: overlay on' 10
  xdotool key --window "$w" Escape
  finish 10
  expect_exit 0
  ;;
playback_loop)
  # The 3-second document plays again from 1 s instead of ending.
  start --windowed --verbose --loop --start 1 --document "$short"
  player_window
  await_line '^playback: loop from 1.000 s' 30
  kill -0 "$pid" 2>/dev/null || fail "ended instead of looping"
  xdotool key --window "$w" Escape
  finish 10
  expect_exit 0
  ;;
playback_start_beyond_end)
  run --windowed --start 10 --document "$short"
  expect_exit 255
  grep -q -- '--start 10 lies beyond the end of the demo (3.000 s)' "$err" || fail "no reason given"
  ;;
playback_watch)
  # A broken save leaves the old document playing and says why; a good one
  # is played from where playback stands.
  watched=$work/watched.zvx
  cp "$long" "$watched"
  start --windowed --verbose --watch --document "$watched"
  player_window
  sleep 0.5
  printf 'half a document' >"$watched"
  await_line 'reloading .*watched.zvx failed; the previous document plays on' 30
  kill -0 "$pid" 2>/dev/null || fail "a broken document ended playback"
  # A folder or a FIFO in its place is refused without being read (a FIFO
  # must not stop playback waiting for a writer).
  for odd in folder fifo; do
    rm -f "$watched"
    if [[ $odd == folder ]]; then mkdir "$watched"; else mkfifo "$watched"; fi
    await_line 'watched.zvx: is not a regular file' 30 "$([[ $odd == folder ]] && echo 1 || echo 2)"
    kill -0 "$pid" 2>/dev/null || fail "a $odd in place of the document ended playback"
    rm -rf "$watched"
  done
  cp "$long" "$watched.new" && mv "$watched.new" "$watched"
  await_line '^playback: reloaded the document' 30
  xdotool key --window "$w" Escape
  finish 10
  expect_exit 0
  ;;
*)
  echo "zentavox_e2e.sh: unknown case $case_name" >&2
  exit 2
  ;;
esac
echo "ok ($case_name)"
