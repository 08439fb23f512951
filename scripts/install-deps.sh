#!/usr/bin/env bash
# Installs the Debian packages that building, testing or playing needs,
# skipping those already installed.
# Usage: install-deps.sh build|test|play|video|package
set -euo pipefail

build_packages=(
  g++ cmake ninja-build pkg-config
  libcli11-dev nlohmann-json3-dev
  libsdl2-dev libx11-dev libpulse-dev libasound2-dev libmpg123-dev libjpeg-dev libpng-dev libdeflate-dev
  zlib1g-dev libfreetype-dev fonts-dejavu-core
  libgl-dev libglu1-mesa-dev libegl-dev libopengl-dev libegl-mesa0 libgl1-mesa-dri
  lame sox python3
)
# The packaging tests build the Debian package and check the manual pages,
# the desktop entry, the shell completion and the AppStream metadata.
package_packages=(dpkg-dev file)
# The picture-against-sound measurement plays into a PulseAudio server of
# its own (tests/av_sync); alsa-plugins lets its ALSA case reach it.
test_packages=(libgtest-dev libbenchmark-dev clang libclang-rt-14-dev xvfb xauth xdotool
               "${package_packages[@]}" desktop-file-utils groff-base bash-completion appstream
               pulseaudio pulseaudio-utils libasound2-plugins)
video_packages=(ffmpeg)

wanted=("${build_packages[@]}")
for group in "$@"; do
  case "$group" in
    build|play) ;;
    test) wanted+=("${test_packages[@]}") ;;
    video) wanted+=("${video_packages[@]}") ;;
    package) wanted+=("${package_packages[@]}") ;;
    *) echo "install-deps.sh: unknown group '$group'" >&2; exit 2 ;;
  esac
done

missing=()
for package in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
