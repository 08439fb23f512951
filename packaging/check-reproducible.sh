#!/usr/bin/env bash
# Checks that the Debian package is reproducible: builds it twice from one
# commit, in two fresh clones in two different folders, one after the other,
# and compares the two packages byte for byte.
#
#   packaging/check-reproducible.sh [COMMIT]
#       Two clean clones of COMMIT (default HEAD), each configured, built and
#       packaged as the README's Install section says. The second build also
#       runs under another umask, time zone and locale, so that none of them
#       can leak into the package. Takes two full Release builds.
#   packaging/check-reproducible.sh --package-only BUILD_DIR
#       The cheap part, for a tree that is built already: packages it twice,
#       a second apart and under another umask, and checks that no path of
#       the source or the build folder is left in the packaged files.
#
# Packages that differ are compared with diffoscope when it is installed,
# otherwise cmp and a listing of both archives show where. Exit status: 0 for
# identical packages, 1 when they differ, 2 for a usage or build error.
# ZX_REPRODUCIBLE_WORK names the folder to work in (default: a new one in
# TMPDIR), ZX_KEEP_WORK=1 keeps it afterwards, and ZX_CCACHE=1 builds through
# ccache. Builds use every core unless CMAKE_BUILD_PARALLEL_LEVEL says else.
set -euo pipefail

usage() {
  sed -n '2,/^set -euo/{/^#/s/^# \{0,1\}//p}' "$0" >&2
  exit 2
}

say() { echo "== $*"; }

compare() {
  local first=$1 second=$2
  if cmp -s "$first" "$second"; then
    say "the two packages are identical"
    sha256sum "$first" "$second"
    return 0
  fi
  say "the two packages differ"
  sha256sum "$first" "$second"
  if command -v diffoscope >/dev/null; then
    diffoscope --text - "$first" "$second" || true
  else
    cmp "$first" "$second" || true
    echo "(install diffoscope for a full comparison; the archives' listings follow)"
    diff -u <(dpkg-deb -c "$first") <(dpkg-deb -c "$second") || true
    diff -u <(dpkg-deb -I "$first") <(dpkg-deb -I "$second") || true
  fi
  return 1
}

# The path of every packaged file that holds one of the given folder names.
paths_left() {
  local root=$1
  shift
  local folder args=()
  for folder in "$@"; do
    args+=(-e "$folder")
  done
  grep -rlaF "${args[@]}" "$root" || true
}

package_only() {
  local build
  build=$(realpath -- "$1")
  [[ -f "$build/CPackConfig.cmake" ]] || { echo "$0: $build is no configured build folder" >&2; exit 2; }
  local source
  source=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$build/CMakeCache.txt")
  [[ -n "$source" ]] || { echo "$0: $build/CMakeCache.txt names no source folder" >&2; exit 2; }

  local cpack=${CPACK:-cpack}
  say "packaging $build twice"
  (umask 022 && "$cpack" -G DEB -B "$work/first" --config "$build/CPackConfig.cmake") >"$work/first.log" 2>&1 ||
    { cat "$work/first.log" >&2; exit 2; }
  # Whole seconds apart: the clock shows in any time stamp that is not clamped.
  sleep 1.1
  (umask 077 && TZ=Pacific/Kiritimati "$cpack" -G DEB -B "$work/second" --config "$build/CPackConfig.cmake") \
    >"$work/second.log" 2>&1 || { cat "$work/second.log" >&2; exit 2; }
  local first=("$work"/first/*.deb) second=("$work"/second/*.deb)
  [[ -f "${first[0]}" && -f "${second[0]}" ]] || { echo "$0: cpack made no package" >&2; exit 2; }

  local status=0
  compare "${first[0]}" "${second[0]}" || status=1
  say "looking for the source and build folders in the packaged files"
  dpkg-deb -x "${first[0]}" "$work/root"
  local left
  left=$(paths_left "$work/root" "$source" "$build")
  if [[ -n "$left" ]]; then
    echo "these packaged files name $source or $build:"
    echo "$left"
    status=1
  else
    echo "none"
  fi
  return $status
}

# Clones COMMIT into DIR, builds and packages it there, and copies the
# package to OUT; the environment of the build is the caller's.
build_package() {
  local dir=$1 out=$2
  git clone --quiet --shared --no-checkout "$repository" "$dir"
  git -C "$dir" -c advice.detachedHead=false checkout --quiet "$commit"
  local launcher=()
  if [[ "${ZX_CCACHE:-0}" == 1 ]]; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  fi
  cmake -S "$dir" -B "$dir/build/package" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZX_TESTS=OFF -DZX_BENCH=OFF \
    "${launcher[@]}" >"$dir.log" 2>&1 || { tail -n 30 "$dir.log" >&2; exit 2; }
  cmake --build "$dir/build/package" >>"$dir.log" 2>&1 || { tail -n 30 "$dir.log" >&2; exit 2; }
  (cd "$dir/build/package" && cpack -G DEB) >>"$dir.log" 2>&1 || { tail -n 30 "$dir.log" >&2; exit 2; }
  local debs=("$dir"/build/package/*.deb)
  ((${#debs[@]} == 1)) && [[ -f "${debs[0]}" ]] || { echo "$0: the build in $dir made no package" >&2; exit 2; }
  cp -- "${debs[0]}" "$out"
}

full() {
  repository=$(git -C "$(dirname "$0")" rev-parse --show-toplevel)
  commit=$(git -C "$repository" rev-parse --verify "${1:-HEAD}^{commit}") ||
    { echo "$0: no commit '${1:-HEAD}'" >&2; exit 2; }
  if [[ "${1:-HEAD}" == HEAD && -n "$(git -C "$repository" status --porcelain --untracked-files=no)" ]]; then
    echo "note: the work tree has uncommitted changes; this checks the commit $commit without them"
  fi
  # Folders of different names and depths, so that a path in the package
  # would show as a difference.
  mkdir -p "$work/a" "$work/second-build/of/the/same/commit"
  say "first build of $commit in $work/a/zentavox"
  (umask 022 && TZ=UTC LC_ALL=C build_package "$work/a/zentavox" "$work/first.deb")
  say "second build of $commit in $work/second-build/of/the/same/commit/source"
  (umask 077 && TZ=Pacific/Kiritimati LC_ALL=C.UTF-8 \
    build_package "$work/second-build/of/the/same/commit/source" "$work/second.deb")
  compare "$work/first.deb" "$work/second.deb"
}

mode=full
case "${1:-}" in
  -h | --help) usage ;;
  --package-only)
    (($# == 2)) || usage
    mode=package_only
    ;;
  -*) usage ;;
  *) (($# <= 1)) || usage ;;
esac

if [[ -n "${ZX_REPRODUCIBLE_WORK:-}" ]]; then
  work=$ZX_REPRODUCIBLE_WORK
  mkdir -p "$work"
  [[ -z "$(ls -A "$work")" ]] || { echo "$0: $work is not empty" >&2; exit 2; }
else
  work=$(mktemp -d "${TMPDIR:-/tmp}/zx-reproducible.XXXXXX")
fi
work=$(realpath -- "$work")
cleanup() {
  if [[ "${ZX_KEEP_WORK:-0}" == 1 ]]; then
    echo "work folder kept: $work"
  else
    rm -rf -- "$work"
  fi
}
trap cleanup EXIT

if [[ $mode == package_only ]]; then
  package_only "$2"
else
  full "$@"
fi
