#!/usr/bin/env bash
# The property dialogs from the outside (`corvalux import-image --interactive`
# and a probe program), one case per run:
#
#   property_dialogs_e2e.sh CASE CORVALUX WORK_DIR DATA_DIR [PROBE]
#
# The settings dialog is shown on a virtual X server of the script's own
# (Xvfb) and driven with xdotool, by mouse or keyboard; the picture's project
# entry that the tool prints must hold what was chosen. Positions are window
# coordinates of the dialog's controls: the JPG and PNG layouts at 300 dialog
# units wide, 1.5 pixels a unit across and 1.625 down. Two cases show other
# property dialogs through a probe program instead: a colour button with its
# chooser, and the scene importer's reload question.
set -u
case_name=$1
corvalux=$2
work=$3
data=$4
probe=${5:-}

# In a sanitizer build the leak check at exit trips over the X and D-Bus
# libraries that SDL loads; the memory checks stay on.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
export ZENTAVOX_MESSAGE_BOXES=stderr
# A dialog that cannot be shown says why on standard error.
export ZENTAVOX_DEBUG=1

out=$work/dialog_$case_name.out
err=$work/dialog_$case_name.err
jpg=$data/jpeg/testorig.jpg
png=$data/png/basn2c08.png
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
  "$corvalux" import-image "$@" >"$out" 2>"$err" &
  pid=$!
}

start_probe() {
  "$probe" "$1" >"$out" 2>"$err" &
  pid=$!
}

finish() {
  local i
  for ((i = 0; i < 100; i++)); do
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid"
      rc=$?
      pid=
      return
    fi
    sleep 0.1
  done
  fail "still running after 10 s"
}

# The shown window named $1 goes to `d`.
dialog() {
  local deadline=$((SECONDS + 15))
  d=
  while ((SECONDS < deadline)); do
    d=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1)
    [[ -n $d ]] && break
    kill -0 "$pid" 2>/dev/null || fail "ended before a window named '$1' showed"
    sleep 0.1
  done
  [[ -n $d ]] || fail "no window named '$1'"
  sleep 0.3 # drawn and focused
}

click() {
  xdotool mousemove --window "$d" "$1" "$2" click 1
  sleep 0.1
}

# A key that closes the dialog leaves its release without a window: X's
# complaint about that is not a failure.
keys() {
  xdotool key --delay 50 --window "$d" "$@" 2>/dev/null
  sleep 0.1
}

expect_entry() {
  finish
  [[ $rc == 0 ]] || fail "exit code $rc"
  grep -qF -- "$1" "$out" || fail "the entry does not hold $1"
  grep -q '^// ' "$out" || fail "no information text"
}

case $case_name in
import_jpg_mouse)
  start_xvfb "$work/dialog_$case_name"
  start "$jpg" --interactive
  dialog "JPG Settings \\[$jpg\\]"
  click 32 45    # "build mipmaps"
  click 20 136   # "stencil"
  click 140 214  # the red edit: its "0" becomes 300
  keys End BackSpace 3 0 0
  click 252 214  # the green edit; leaving the red one shows it clamped
  keys End BackSpace 7
  click 278 250  # OK
  expect_entry '"mipmap":"BUILD","transparency":"STENCIL","stencil":[255,7,0]'
  ;;
import_jpg_keyboard)
  start_xvfb "$work/dialog_$case_name"
  start "$jpg" --interactive
  dialog "JPG Settings"
  # The focus starts on the checked mipmap button; the arrows move in its
  # group, Tab to the next group; Enter closes while the edit has the focus.
  keys Up Tab Down Tab 1 2
  keys Return
  expect_entry '"mipmap":"BUILD","transparency":"STENCIL","stencil":[12,0,0]'
  ;;
import_jpg_cancel)
  start_xvfb "$work/dialog_$case_name"
  start "$jpg" --interactive
  dialog "JPG Settings"
  click 32 45
  keys Escape
  expect_entry '"mipmap":"NO","transparency":"SOLID","stencil":[0,0,0]'
  ;;
import_png_list)
  start_xvfb "$work/dialog_$case_name"
  start "$png" --interactive
  dialog "PNG Settings \\[$png\\]"
  click 200 263  # the gamma edit
  keys End BackSpace BackSpace BackSpace BackSpace 2 period 5
  click 158 286  # the rows list drops down; gamma shows as 2.50
  click 158 304  # its first entry: "top row first"
  click 280 286  # OK
  expect_entry '"transparency":"ALPHA","stencil":[0,0,0],"gamma":2.5,"orientation":0'
  ;;
color_chooser)
  start_xvfb "$work/dialog_$case_name"
  start_probe color
  dialog "Colour probe"
  owner=$d
  click 120 30   # the colour button opens the chooser
  dialog "^Color$"
  click 39 50    # basic colour: red
  click 214 174  # OK
  d=$owner
  click 147 72   # OK
  finish
  grep -q 'result 1 colour 0000FF' "$out" || fail "red was not chosen"
  ;;
reload_question)
  start_xvfb "$work/dialog_$case_name"
  start_probe reload
  dialog "Custom attributes setup"
  click 30 87    # "Do not ask next time"
  click 233 62   # "Yes"
  finish
  grep -q 'result 1 dont-ask 1' "$out" || fail "the answer or the check box was lost"
  ;;
import_no_display)
  unset DISPLAY WAYLAND_DISPLAY
  "$corvalux" import-image "$jpg" --interactive >"$out" 2>"$err"
  rc=$?
  [[ $rc == 3 ]] || fail "exit code $rc, expected 3"
  grep -q 'no display' "$err" || fail "no word of the missing display"
  [[ ! -s $out ]] || fail "printed an entry"
  ;;
*)
  fail "unknown case"
  ;;
esac
echo "PASS ($case_name)"
