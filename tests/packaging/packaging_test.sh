#!/usr/bin/env bash
# One case of the packaging checks:
#
#   packaging_test.sh install_tree BUILD_DIR WORK_DIR
#       `cmake --install` into a staging folder gives exactly the files a
#       user gets, runnable, with sound manual pages, desktop entry and icons.
#   packaging_test.sh manuals SOURCE_DIR ZENTAVOX CORVALUX
#       every long option, command and exit code the programs' --help shows
#       is in their manual page.
#   packaging_test.sh deb BUILD_DIR WORK_DIR VERSION
#       `cpack -G DEB` makes a package with that tree under /usr, stripped,
#       and the dependencies playing needs.
#
# Exit code 77 when a tool the case needs is missing.
set -u
case_name=$1
shift

fail() {
  echo "FAIL [$case_name]: $*" >&2
  exit 1
}

# Everything a user gets, below the prefix.
expected_files() {
  cat <<'EOF'
bin/corvalux
bin/zentavox
share/applications/zentavox.desktop
share/bash-completion/completions/corvalux
share/bash-completion/completions/zentavox
share/doc/zentavox/changelog.gz
share/doc/zentavox/copyright
share/icons/hicolor/128x128/apps/zentavox.png
share/icons/hicolor/256x256/apps/zentavox.png
share/icons/hicolor/32x32/apps/zentavox.png
share/icons/hicolor/48x48/apps/zentavox.png
share/icons/hicolor/64x64/apps/zentavox.png
share/lintian/overrides/zentavox
share/man/man1/corvalux.1.gz
share/man/man6/zentavox.6.gz
share/metainfo/org.zentavox.zentavox.metainfo.xml
EOF
}

# "WIDTH HEIGHT COLOURTYPE" from a PNG's header, or nothing when it is none.
png_header() {
  [[ "$(od -An -tx1 -N8 "$1" | tr -d ' \n')" == 89504e470d0a1a0a ]] || return 0
  od -An -tu1 -j16 -N10 "$1" |
    awk '{ printf "%d %d %d\n", $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8, $10 }'
}

check_install_tree() {
  local build=$1 work=$2/install_tree
  rm -rf "$work"
  mkdir -p "$work"
  DESTDIR=$work/stage "${CMAKE:-cmake}" --install "$build" --prefix /usr >"$work/log" 2>&1 || { cat "$work/log" >&2; fail "cmake --install failed"; }
  local usr=$work/stage/usr
  (cd "$usr" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort) >"$work/files"
  diff -u <(expected_files) "$work/files" >&2 || fail "the installed files differ from the expected ones"
  [[ "$(find "$work/stage" -mindepth 1 -maxdepth 1)" == "$usr" ]] || fail "something is installed outside the prefix"

  local program
  for program in zentavox corvalux; do
    [[ "$(stat -c %a "$usr/bin/$program")" == 755 ]] || fail "bin/$program is not mode 755"
    "$usr/bin/$program" --help >"$work/help" 2>&1 || fail "the installed $program does not run"
  done
  local file
  while read -r file; do
    [[ "$file" == bin/* ]] && continue
    [[ "$(stat -c %a "$usr/$file")" == 644 ]] || fail "$file is not mode 644"
  done < <(expected_files)

  local page section
  for page in man6/zentavox.6 man1/corvalux.1; do
    section=${page##*.}
    gzip -dc "$usr/share/man/$page.gz" >"$work/page" || fail "$page.gz is no gzip file"
    head -n 1 "$work/page" | grep -qE "^\.TH [A-Z]+ $section " || fail "$page does not say it is in section $section"
    if command -v groff >/dev/null; then
      groff -man -ww -z "$work/page" >"$work/groff" 2>&1
      [[ ! -s "$work/groff" ]] || { cat "$work/groff" >&2; fail "groff warns about $page"; }
    fi
  done

  local desktop=$usr/share/applications/zentavox.desktop
  if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$desktop" >&2 || fail "desktop-file-validate rejects the desktop entry"
  fi
  local exec icon
  exec=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
  icon=$(sed -n 's/^Icon=//p' "$desktop")
  [[ -x "$usr/bin/$exec" ]] || fail "the desktop entry runs '$exec', which is not installed in bin/"
  [[ -f "$usr/share/icons/hicolor/48x48/apps/$icon.png" ]] || fail "no 48x48 icon named '$icon'"

  local size
  for size in 32 48 64 128 256; do
    file=$usr/share/icons/hicolor/${size}x${size}/apps/zentavox.png
    [[ "$(png_header "$file")" == "$size $size 6" ]] || fail "the ${size}x${size} icon is no ${size}x${size} RGBA PNG"
  done
}

# The long options a --help text lists in its option column.
help_options() {
  grep -oE '^  (-[a-z], ?)?--[a-z][a-z0-9-]*' | grep -oE -- '--[a-z][a-z0-9-]*'
}

# The numbers in the help's sentences about exit codes.
help_exit_codes() {
  grep -oE 'Exit codes?:? [^.]*' | grep -oE '\b[0-9]+\b'
}

# The manual page as text, with roff's escaped hyphens plain.
manual_text() {
  sed 's/\\-/-/g' "$1"
}

check_in_manual() {
  local page=$1 help=$2 what=$3 name
  local text
  text=$(manual_text "$page")
  for name in $(help_options <"$help" | sort -u); do
    [[ "$name" == --help ]] && continue
    grep -qE -- "(^|[ \"])$name( |$)" <<<"$text" || fail "$(basename "$page") does not describe $what option $name"
  done
  local status
  status=$(sed -n '/^\.SH EXIT STATUS/,/^\.SH /p' "$page")
  for name in $(help_exit_codes <"$help" | sort -u); do
    grep -qE "^\.BR? $name( |$)" <<<"$status" || fail "$(basename "$page") does not list exit code $name ($what)"
  done
}

check_manuals() {
  local source=$1 zentavox=$2 corvalux=$3
  manuals_work=$(mktemp -d)
  trap 'rm -rf "$manuals_work"' EXIT
  local work=$manuals_work
  local zentavox_page=$source/packaging/man/zentavox.6 corvalux_page=$source/packaging/man/corvalux.1
  "$zentavox" --help >"$work/help" || fail "zentavox --help failed"
  check_in_manual "$zentavox_page" "$work/help" zentavox

  "$corvalux" --help >"$work/help" || fail "corvalux --help failed"
  check_in_manual "$corvalux_page" "$work/help" corvalux
  local commands command
  commands=$(sed -n '/^Subcommands:/,$s/^  \([a-z][a-z-]*\) .*/\1/p' "$work/help")
  [[ -n "$commands" ]] || fail "corvalux --help lists no commands"
  for command in $commands; do
    manual_text "$corvalux_page" | grep -qE -- "^\.(B|BI|BR) $command( |$)" ||
      fail "corvalux.1 has no entry for the command $command"
    "$corvalux" "$command" --help >"$work/help" || fail "corvalux $command --help failed"
    check_in_manual "$corvalux_page" "$work/help" "corvalux $command"
  done
}

check_deb() {
  local build=$1 work=$2/deb version=$3
  command -v dpkg-shlibdeps >/dev/null && command -v file >/dev/null ||
    { echo "dpkg-shlibdeps or file not found"; exit 77; }
  rm -rf "$work"
  mkdir -p "$work"
  # Made under a private umask: what dpkg installs must still be readable by all.
  (umask 077 && "${CPACK:-cpack}" -G DEB -B "$work" --config "$build/CPackConfig.cmake") >"$work/log" 2>&1 ||
    { cat "$work/log" >&2; fail "cpack failed"; }
  local debs=("$work"/*.deb)
  ((${#debs[@]} == 1)) && [[ -f "${debs[0]}" ]] || fail "cpack made ${#debs[@]} packages"
  local deb=${debs[0]} arch
  arch=$(dpkg --print-architecture)
  [[ "$(basename "$deb")" == "zentavox_${version}_${arch}.deb" ]] || fail "package file named $(basename "$deb")"

  local field
  [[ "$(dpkg-deb -f "$deb" Package)" == zentavox ]] || fail "package name"
  [[ "$(dpkg-deb -f "$deb" Version)" == "$version" ]] || fail "version $(dpkg-deb -f "$deb" Version), expected $version"
  [[ "$(dpkg-deb -f "$deb" Architecture)" == "$arch" ]] || fail "architecture"
  for field in Maintainer Section Description; do
    [[ -n "$(dpkg-deb -f "$deb" "$field")" ]] || fail "no $field"
  done
  # Linked libraries come from dpkg-shlibdeps; the rest is declared by hand.
  local depends dependency
  depends=$(dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed 's/^ *//; s/ .*//')
  for dependency in libsdl2-2.0-0 libmpg123-0 libpng16-16 libjpeg62-turbo libfreetype6 libegl1 libopengl0 \
                    libegl-mesa0 libgl1-mesa-dri fonts-dejavu-core; do
    grep -qxF "$dependency" <<<"$depends" || fail "Depends lacks $dependency: $(dpkg-deb -f "$deb" Depends)"
  done
  ! grep -qx ffmpeg <<<"$depends" || fail "ffmpeg must not be a dependency"
  [[ "$(dpkg-deb -f "$deb" Suggests)" == *ffmpeg* ]] || fail "ffmpeg is not suggested"

  dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\.\/usr\//, "", $6); print $6 }' | LC_ALL=C sort >"$work/files"
  diff -u <(expected_files) "$work/files" >&2 || fail "the package's files differ from the expected ones"
  dpkg-deb -c "$deb" | awk '{ print $2 }' | sort -u | grep -qvx root/root && fail "files not owned by root"
  dpkg-deb -c "$deb" | awk '$1 != "drwxr-xr-x" && $1 != "-rw-r--r--" && !($1 == "-rwxr-xr-x" && $6 ~ /^\.\/usr\/bin\//)' \
    >"$work/modes"
  [[ ! -s "$work/modes" ]] || { cat "$work/modes" >&2; fail "entries with unexpected modes"; }
  dpkg-deb -x "$deb" "$work/root"
  local program
  for program in zentavox corvalux; do
    file "$work/root/usr/bin/$program" | grep -q ', stripped' || fail "$program is not stripped"
    "$work/root/usr/bin/$program" --help >/dev/null || fail "the packaged $program does not run"
  done
}

case $case_name in
install_tree) check_install_tree "$@" ;;
manuals) check_manuals "$@" ;;
deb) check_deb "$@" ;;
*) fail "unknown case" ;;
esac
echo "ok [$case_name]"
