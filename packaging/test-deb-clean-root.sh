#!/usr/bin/env bash
# Installs the Debian package in a new minimal Debian 12 root, where apt
# brings only what the package declares, checks that the demo renders there,
# then purges it and checks that the root is as it was before.
#
#   packaging/test-deb-clean-root.sh PACKAGE.deb [--video]
#
# --video also installs ffmpeg (which the package only suggests) and renders
# to an MP4 file as well as to PNG pictures.
# Needs root, debootstrap and the Debian archive; it takes minutes, which is
# why CI does not run it. ZX_DEBIAN_MIRROR names another archive;
# ZX_KEEP_ROOT=1 leaves the root (and its mounts) for a look afterwards.
set -euo pipefail

usage() {
  echo "usage: $0 PACKAGE.deb [--video]" >&2
  exit 2
}
(($# >= 1 && $# <= 2)) || usage
deb=$(realpath -- "$1")
[[ -f "$deb" ]] || usage
video=false
if (($# == 2)); then
  [[ "$2" == --video ]] || usage
  video=true
fi
[[ $(id -u) -eq 0 ]] || { echo "$0: needs root (debootstrap, chroot, mount)" >&2; exit 2; }
command -v debootstrap >/dev/null || { echo "$0: needs debootstrap (apt-get install debootstrap)" >&2; exit 2; }

mirror=${ZX_DEBIAN_MIRROR:-http://deb.debian.org/debian}
root=$(mktemp -d "${TMPDIR:-/tmp}/zx-clean-root.XXXXXX")
work=$(mktemp -d "${TMPDIR:-/tmp}/zx-clean-root-work.XXXXXX")
chmod 755 "$root"
mounted=()

cleanup() {
  if [[ "${ZX_KEEP_ROOT:-0}" == 1 ]]; then
    echo "root kept in $root"
    return
  fi
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    umount "${mounted[i]}" || umount -l "${mounted[i]}" || true
  done
  # Only delete the root once nothing of the host is mounted in it.
  if ! grep -qF " $root/" /proc/mounts; then
    rm -rf -- "$root"
  fi
  rm -rf -- "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

step() { echo "== $*"; }

in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$@"; }

# What a viewer's account sees: no display, no sound card.
as_viewer() {
  chroot --userspec=viewer:viewer "$root" env -i PATH=/usr/bin:/bin HOME=/home/viewer LANG=C.UTF-8 \
    SDL_AUDIODRIVER=dummy "$@"
}

# Every path in the root, apart from the mounted file systems and the
# places apt, dpkg and the caches keep their own bookkeeping.
list_root() {
  (cd "$root" && find . -xdev \( -path ./proc -o -path ./sys -o -path ./dev -o -path ./tmp -o -path ./run \
    -o -path ./var/cache -o -path ./var/log -o -path ./var/lib/apt -o -path ./var/lib/dpkg \
    -o -path ./home/viewer \) -prune -o -print) | LC_ALL=C sort
}

# The width and height of a PNG file, or nothing when it is none.
png_size() {
  local signature
  signature=$(od -An -tx1 -N8 "$1" | tr -d ' \n')
  [[ "$signature" == 89504e470d0a1a0a ]] || return 0
  od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d\n", $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8 }'
}

step "making a minimal Debian 12 root ($mirror)"
debootstrap --variant=minbase bookworm "$root" "$mirror" >"$work/debootstrap.log" 2>&1 ||
  { tail -n 20 "$work/debootstrap.log" >&2; fail "debootstrap failed"; }
for fs in proc sys dev; do
  mount --bind "/$fs" "$root/$fs"
  mounted+=("$root/$fs")
done
in_root useradd --create-home viewer
in_root apt-get update -qq
packages_before=$(in_root dpkg-query -W -f='${Package}\n' | wc -l)
list_root >"$work/before"

step "installing $(basename "$deb") with apt, without recommended packages"
cp -- "$deb" "$root/tmp/zentavox.deb"
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends /tmp/zentavox.deb \
  >"$work/install.log" 2>&1 || { tail -n 30 "$work/install.log" >&2; fail "apt-get could not install the package"; }
packages_after=$(in_root dpkg-query -W -f='${Package}\n' | wc -l)
echo "installed zentavox and $((packages_after - packages_before - 1)) packages it depends on"
in_root dpkg-query -L zentavox >"$work/owned"

step "checking the installed files"
for file in /usr/bin/zentavox /usr/bin/corvalux /usr/share/man/man6/zentavox.6.gz /usr/share/man/man1/corvalux.1.gz \
            /usr/share/applications/zentavox.desktop /usr/share/icons/hicolor/48x48/apps/zentavox.png \
            /usr/share/icons/hicolor/256x256/apps/zentavox.png /usr/share/doc/zentavox/copyright \
            /usr/share/doc/zentavox/changelog.gz /usr/share/bash-completion/completions/zentavox \
            /usr/share/bash-completion/completions/corvalux /usr/share/metainfo/org.zentavox.zentavox.metainfo.xml; do
  grep -qxF "$file" "$work/owned" || fail "the package does not install $file"
  [[ -f "$root$file" ]] || fail "$file is missing after the install"
done
as_viewer zentavox --version || fail "zentavox --version failed"
as_viewer zentavox --help >"$work/help" || fail "zentavox --help failed"
as_viewer corvalux --help >"$work/help" || fail "corvalux --help failed"

step "playing without a display"
status=0
as_viewer zentavox >"$work/out" 2>"$work/err" || status=$?
[[ $status -eq 3 ]] || { cat "$work/err" >&2; fail "zentavox without a display exited with $status, expected 3"; }

step "capturing two seconds to PNG pictures"
as_viewer zentavox --capture /home/viewer/frames/ --to 2 >"$work/out" 2>"$work/err" ||
  { cat "$work/err" >&2; fail "zentavox --capture frames/ failed"; }
frames=("$root"/home/viewer/frames/frame_*.png)
((${#frames[@]} >= 100)) || fail "only ${#frames[@]} frames for two seconds"
size=$(png_size "${frames[0]}")
[[ -n "$size" ]] || fail "$(basename "${frames[0]}") is not a PNG file"
for frame in "${frames[@]}"; do
  [[ "$(png_size "$frame")" == "$size" ]] || fail "$(basename "$frame") is not a $size PNG picture"
done
# A blank picture compresses to almost nothing, a drawn one does not. Only a
# note: a demo may well open on two seconds of black.
largest=$(stat -c %s "${frames[@]}" | sort -n | tail -n 1)
echo "${#frames[@]} frames of $size, the largest $largest bytes"
((largest > 4096)) || echo "note: every frame looks blank"
rm -rf -- "$root/home/viewer/frames"

if $video; then
  step "capturing two seconds to a video with ffmpeg"
  in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends ffmpeg \
    >"$work/ffmpeg.log" 2>&1 || { tail -n 30 "$work/ffmpeg.log" >&2; fail "apt-get could not install ffmpeg"; }
  as_viewer zentavox --capture /home/viewer/demo.mp4 --to 2 >"$work/out" 2>"$work/err" ||
    { cat "$work/err" >&2; fail "zentavox --capture demo.mp4 failed"; }
  [[ "$(od -An -c -j4 -N4 "$root/home/viewer/demo.mp4" | tr -d ' ')" == ftyp ]] || fail "demo.mp4 is no MP4 file"
  echo "demo.mp4: $(stat -c %s "$root/home/viewer/demo.mp4") bytes"
  in_root env DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq ffmpeg >/dev/null 2>&1
fi

step "purging the package and what only it needed"
in_root env DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq --autoremove zentavox >"$work/purge.log" 2>&1 ||
  { tail -n 30 "$work/purge.log" >&2; fail "apt-get could not purge the package"; }
if in_root dpkg-query -W zentavox >/dev/null 2>&1; then
  fail "dpkg still knows the package"
fi
packages_left=$(in_root dpkg-query -W -f='${Package}\n' | wc -l)
((packages_left == packages_before)) || fail "$((packages_left - packages_before)) packages more than before the install"
while read -r path; do
  [[ -d "$root$path" || ! -e "$root$path" ]] || fail "$path is left after the purge"
done <"$work/owned"
list_root >"$work/after"
if ! diff -u "$work/before" "$work/after" >"$work/left"; then
  cat "$work/left" >&2
  fail "the root differs from before the install"
fi

echo "clean-root test passed"
