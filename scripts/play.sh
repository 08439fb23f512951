#!/usr/bin/env bash
# Installs what playing needs, builds the release configuration and plays the
# demo: through the setup window when there is a display; without one it
# renders the demo to build/zentavox.mp4 instead (ffmpeg is installed for it).
# Arguments go to zentavox (zentavox --help lists them).
set -euo pipefail
cd "$(dirname "$0")/.."

if [[ -n ${DISPLAY:-} || -n ${WAYLAND_DISPLAY:-} ]]; then
  display=yes
  bash scripts/install-deps.sh play
else
  display=
  bash scripts/install-deps.sh play video
fi

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DZX_TESTS=OFF -DZX_BENCH=OFF >/dev/null
cmake --build build/release -j "$(nproc)"

if [[ -n $display ]]; then
  exec build/release/player/zentavox "$@"
fi
video=$PWD/build/zentavox.mp4
echo "There is no display here (neither DISPLAY nor WAYLAND_DISPLAY is set): capturing the demo to a video instead."
build/release/player/zentavox --capture "$video" "$@"
echo "The demo is in $video"
