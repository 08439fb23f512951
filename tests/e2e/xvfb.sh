# Sourced by the end-to-end scripts: start_xvfb PREFIX starts a virtual X
# server of the script's own, sets DISPLAY and $xvfb, and stops the server
# when the script exits. PREFIX names its files (PREFIX.display, PREFIX.xvfb).
# The script defines fail.
#
# Xvfb picks a free display number itself with -displayfd; xvfb-run -a can
# hand the same number to two servers starting together.
start_xvfb() {
  local prefix=$1 number= i
  # -noreset: the server must not reset when the check below disconnects.
  Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp -noreset >"$prefix.display" 2>"$prefix.xvfb" &
  xvfb=$!
  trap 'kill "$xvfb" 2>/dev/null' EXIT
  for ((i = 0; i < 100; i++)); do
    number=$(head -n 1 "$prefix.display")
    [[ -n $number ]] && break
    sleep 0.1
  done
  [[ -n $number ]] || fail "Xvfb did not start: $(cat "$prefix.xvfb")"
  export DISPLAY=:$number
  # The number comes a moment before the server takes connections on a busy
  # machine; the program would find no display.
  for ((i = 0; i < 100; i++)); do
    xdotool getdisplaygeometry >/dev/null 2>&1 && return
    sleep 0.1
  done
  fail "Xvfb :$number takes no connections"
}
