#!/usr/bin/env bash
# Both programs against bad input and a hostile environment, as one table:
# each row is a program or command, a fault, the exit code and a text the
# program must print. Every row ends on its own within seconds; none may
# abort, hang or print nothing.
#
#   fault_table.sh ZENTAVOX CORVALUX MAKE_PLACEHOLDER_DOCUMENT WORK_DIR DATA_DIR
#
# The faults: a directory, a FIFO, an empty file, random bytes, a truncated
# file and an unreadable file where a file is read; a full disk where one is
# written (a small tmpfs, where this machine lets the test mount one); SIGINT
# and SIGTERM while a capture runs.
set -u
zentavox=$1
corvalux=$2
make_document=$3
case_name=fault_table
work=$4/$case_name
data=$5
source "$(dirname "$0")/../support/cli_case.sh"

export SDL_AUDIODRIVER=dummy
export ZENTAVOX_MESSAGE_BOXES=stderr
unset DISPLAY WAYLAND_DISPLAY

rows=0
# row LABEL STATUS TEXT COMMAND...: runs the command (bounded: a FIFO must
# never block it) and checks its exit code and that TEXT is on standard error.
row() {
  local label=$1 status_wanted=$2 text=$3
  shift 3
  case_name="fault_table: $label"
  capture timeout 30 "$@"
  [[ $status -ne 124 ]] || fail "did not end within 30 s"
  expect_status "$status_wanted"
  [[ -z $text ]] || expect_stderr "$text"
  rows=$((rows + 1))
}

# The inputs, each under names the commands expect.
faults=$work/faults
mkdir -p "$faults/dir" "$faults/dir.png"
mkfifo "$faults/fifo" "$faults/fifo.png"
: >"$faults/empty"
: >"$faults/empty.png"
python3 -c "import random, sys; random.seed(20); sys.stdout.buffer.write(bytes(random.randrange(256) for _ in range(4096)))" \
  >"$faults/random"
cp "$faults/random" "$faults/random.png"
head -c 100 "$data/documents/sample.zvx" >"$faults/truncated.zvx"
head -c 60 "$data/png/basn2c08.png" >"$faults/truncated.png"
printf '{"layers": [{"name": "cut' >"$faults/truncated.json"
cp "$data/documents/sample.zvx" "$faults/unreadable"
chmod 000 "$faults/unreadable"
document=$work/short.zvx
"$make_document" "$document" 1 >/dev/null || fail "no placeholder document"
"$make_document" "$work/long.zvx" 600 >/dev/null || fail "no placeholder document"

play() { row "$1" "$2" "$3" "$zentavox" --video null --audio null "${@:4}"; }

for fault in dir fifo; do
  play "zentavox --document $fault" 255 "$faults/$fault: is not a regular file" --document "$faults/$fault"
  play "zentavox --music $fault" 255 "$faults/$fault: is not a regular file" --document "$document" --music "$faults/$fault"
  row "corvalux chunks $fault" 3 "is not a regular file" "$corvalux" chunks "$faults/$fault"
  row "corvalux dump $fault" 3 "is not a regular file" "$corvalux" dump "$faults/$fault"
  row "corvalux render $fault" 3 "is not a regular file" "$corvalux" render "$faults/$fault" --tick 0 -o "$work/x.png"
  row "corvalux build $fault" 3 "is not a regular file" "$corvalux" build "$faults/$fault" -o "$work/x.zvx"
  row "corvalux import-image $fault" 3 "is not a regular file" "$corvalux" import-image "$faults/$fault.png"
  row "corvalux import-scene $fault" 3 "is not a regular file" "$corvalux" import-scene "$faults/$fault"
done

play "zentavox --document empty" 255 "the file is empty" --document "$faults/empty"
play "zentavox --music empty" 255 "not an MP3 stream: the file is empty" --document "$document" --music "$faults/empty"
row "corvalux chunks empty" 6 "File is in wrong format." "$corvalux" chunks "$faults/empty"
row "corvalux dump empty" 3 "the file is empty" "$corvalux" dump "$faults/empty"
row "corvalux render empty" 3 "the file is empty" "$corvalux" render "$faults/empty" --tick 0 -o "$work/x.png"
row "corvalux build empty" 1 "parse error" "$corvalux" build "$faults/empty" -o "$work/x.zvx"
row "corvalux import-image empty" 1 "cannot read" "$corvalux" import-image "$faults/empty.png"

play "zentavox --document random" 255 "Load Error: File is in wrong format." --document "$faults/random"
play "zentavox --music random" 255 "not an MP3 stream: no MPEG audio frame was found" --document "$document" \
  --music "$faults/random"
row "zentavox --capture with random music" 255 "not an MP3 stream" "$zentavox" --document "$document" \
  --music "$faults/random" --capture "$work/random-music.mp4"
[[ ! -e $work/random-music.mp4 ]] || fail "a video was left"
row "corvalux chunks random" 6 "File is in wrong format." "$corvalux" chunks "$faults/random"
row "corvalux dump random" 6 "File is in wrong format." "$corvalux" dump "$faults/random"
row "corvalux render random" 6 "File is in wrong format." "$corvalux" render "$faults/random" --tick 0 -o "$work/x.png"
row "corvalux build random" 1 "parse error" "$corvalux" build "$faults/random" -o "$work/x.zvx"
row "corvalux import-image random" 1 "cannot read" "$corvalux" import-image "$faults/random.png"

play "zentavox --document truncated" 255 "Load Error: Loading file failed." --document "$faults/truncated.zvx"
row "corvalux chunks truncated" 5 "malformed chunk at byte offset 57" "$corvalux" chunks "$faults/truncated.zvx"
row "corvalux dump truncated" 5 "Loading file failed." "$corvalux" dump "$faults/truncated.zvx"
row "corvalux render truncated" 5 "Loading file failed." "$corvalux" render "$faults/truncated.zvx" --tick 0 \
  -o "$work/x.png"
row "corvalux build truncated" 1 "parse error" "$corvalux" build "$faults/truncated.json" -o "$work/x.zvx"
row "corvalux import-image truncated" 1 "cannot read" "$corvalux" import-image "$faults/truncated.png"
[[ ! -e $work/x.zvx && ! -e $work/x.png ]] || fail "a command wrote its output after a failure"

# As root every file is readable: the rows would prove nothing.
if cat "$faults/unreadable" >/dev/null 2>&1; then
  echo "unreadable file: skipped, this user reads files whatever their permissions (root)"
else
  play "zentavox --document unreadable" 255 "Permission denied" --document "$faults/unreadable"
  row "corvalux dump unreadable" 3 "Permission denied" "$corvalux" dump "$faults/unreadable"
  row "corvalux chunks unreadable" 3 "Permission denied" "$corvalux" chunks "$faults/unreadable"
fi

# A full disk: a tmpfs of 64 KiB, filled before the write.
full=$work/full
mkdir -p "$full"
if mount -t tmpfs -o size=64k tmpfs "$full" 2>/dev/null; then
  trap 'umount "$full" 2>/dev/null' EXIT
  head -c 65536 /dev/zero >"$full/filler" 2>/dev/null
  cat >"$work/project.json" <<'JSON'
{"layers": [{"name": "a layer", "effects": [{"class": "Z-Uvizi"}]}]}
JSON
  row "corvalux build to a full disk" 1 "No space left on device" "$corvalux" build "$work/project.json" -o "$full/doc.zvx"
  [[ ! -e $full/doc.zvx ]] || fail "a partial document was left"
  row "zentavox --capture frames to a full disk" 1 "No space left on device" "$zentavox" --document "$document" \
    --capture "$full/frames/" --to 0.1
  [[ -z $(find "$full/frames" -name '*.png' -size 0 2>/dev/null) ]] || fail "an empty frame was left"
  umount "$full"
  trap - EXIT
else
  echo "full disk: skipped, a tmpfs cannot be mounted here (needs root and mount rights)"
fi

# A signal while a capture runs: the frames drawn so far are finished and
# said so, the code is 128 + the signal, nothing half-written stays.
for signal in INT TERM; do
  case_name="fault_table: SIG$signal during capture"
  frames=$work/sig$signal
  rm -rf "$frames"
  "$zentavox" --document "$work/long.zvx" --capture "$frames/" >"$work/out" 2>"$work/err" &
  pid=$!
  for _ in $(seq 100); do
    [[ -n $(ls "$frames" 2>/dev/null) ]] && break
    sleep 0.1
  done
  kill -s "$signal" "$pid"
  for _ in $(seq 200); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && { kill -KILL "$pid"; fail "the capture did not stop"; }
  wait "$pid"
  status=$?
  code=$([[ $signal == INT ]] && echo 130 || echo 143)
  expect_status "$code"
  expect_stderr "capture: stopped by SIG$signal after"
  count=$(sed -n "s/.*after \([0-9]*\) of .*/\1/p" "$work/err")
  [[ $count -eq $(ls "$frames" | wc -l) ]] || fail "$count frames reported, $(ls "$frames" | wc -l) written"
  [[ -z $(find "$frames" -size 0) ]] || fail "an empty frame was left"
  rows=$((rows + 1))
done

echo "fault table: $rows rows passed"
exit 0
