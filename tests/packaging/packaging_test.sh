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
  # What playing needs without linking it is declared by hand.
  local depends dependency
  depends=$(dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed 's/^ *//; s/ .*//')
  for dependency in libegl-mesa0 libgl1-mesa-dri fonts-dejavu-core; do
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
  # Whatever the programs come to link (a sound library, say), the package
  # depends on the package that holds it.
  local soname package
  objdump -p "$work/root/usr/bin/zentavox" "$work/root/usr/bin/corvalux" | awk '$1 == "NEEDED" { print $2 }' |
    sort -u >"$work/sonames"
  library_packages "$work/sonames" >"$work/library_packages"
  while read -r soname package; do
    [[ -n "$package" ]] || fail "no installed package holds $soname, which the programs link"
    grep -qxF "$package" <<<"$depends" || fail "the programs link $soname of $package, which Depends lacks"
  done <"$work/library_packages"

  [[ "$(dpkg-deb -f "$deb" Maintainer)" =~ ^[^\<\>]+\ \<[^@\ ]+@[^@\ ]+\>$ ]] ||
    fail "Maintainer is not \"Name <address>\": $(dpkg-deb -f "$deb" Maintainer)"
  local doc=$work/root/usr/share/doc/zentavox
  head -n 1 "$doc/copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "the copyright file is not in the machine-readable format"
  gzip -dc "$doc/changelog.gz" | head -n 1 | grep -q "^zentavox ($version) " ||
    fail "the changelog's first entry is not for version $version"
}

# "SONAME PACKAGE" for each soname of a file: the package that holds the
# library, which may be registered under /lib or /usr/lib. One query of
# dpkg's database for all of them: each one takes seconds.
library_packages() {
  local sonames=$1 soname path candidates=()
  while read -r soname; do
    for path in $(ldconfig -p | awk -v name="$soname" '$1 == name { print $NF }'); do
      candidates+=("$path" "${path#/usr}" "/usr$path")
    done
  done <"$sonames"
  local owners
  owners=$(dpkg -S "${candidates[@]}" 2>/dev/null | sed 's/^\([^:]*\)\(:[^:]*\)\?: /\1 /')
  while read -r soname; do
    awk -v name="$soname" '{ n = split($2, parts, "/") } parts[n] == name { print name, $1; found = 1; exit }
                           END { if (!found) print name }' <<<"$owners"
  done <"$sonames"
}

# What a completion function offers on a command line whose last word is
# being typed, sorted, one a line.
offered() {
  local function=$1
  shift
  COMP_WORDS=("$@")
  COMP_CWORD=$(($# - 1))
  COMP_LINE="$*"
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  "$function" "$1" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  ((${#COMPREPLY[@]} == 0)) || printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort
}

# The options a --help text lists, long and short, without -h.
help_all_options() {
  grep -oE '^  (-[a-z],)?--[a-z][a-z0-9-]*' | tr ',' '\n' | sed 's/^ *//' | grep -vx -- -h | LC_ALL=C sort -u
}

# Files by suffix: what completing after each command line offers in a
# folder with one file of each kind and a folder ("expected|command line").
completion_file_cases() {
  cat <<'CASES'
a.zvx sub|zentavox --document
b.mp3 sub|zentavox --music
c.MP4 d.mkv sub|zentavox --capture
sub|zentavox --plugins
e.json sub|corvalux build
a.zvx sub|corvalux build e.json -o
a.zvx sub|corvalux dump
a.zvx sub|corvalux render
f.png sub|corvalux render a.zvx --output
f.png g.JPG k.jpeg sub|corvalux import-image
h.ASE i.asx sub|corvalux --plugins sub --reload-attributes yes import-scene
f.png sub|corvalux import-scene i.asx --render
a.zvx b.mp3 c.MP4 d.mkv e.json f.png g.JPG h.ASE i.asx j.txt k.jpeg sub|corvalux chunks
CASES
}

check_completion() {
  local source=$1 zentavox=$2 corvalux=$3
  local library=/usr/share/bash-completion/bash_completion
  [[ -f "$library" ]] || { echo "bash-completion is not installed"; exit 77; }
  completion_work=$(mktemp -d)
  trap 'rm -rf "$completion_work"' EXIT
  local work=$completion_work
  # shellcheck disable=SC1090
  source "$library"
  source "$source/packaging/completion/zentavox"
  source "$source/packaging/completion/corvalux"

  # Every option of every --help, and nothing else; every command.
  "$zentavox" --help | help_all_options >"$work/expected"
  offered _zentavox zentavox - >"$work/offered"
  diff -u "$work/expected" "$work/offered" >&2 || fail "zentavox's completion and --help list other options"
  "$corvalux" --help | help_all_options >"$work/expected"
  offered _corvalux corvalux - >"$work/offered"
  diff -u "$work/expected" "$work/offered" >&2 || fail "corvalux's completion and --help list other options"
  "$corvalux" --help | sed -n '/^Subcommands:/,$s/^  \([a-z][a-z-]*\) .*/\1/p' | LC_ALL=C sort >"$work/commands"
  offered _corvalux corvalux '' >"$work/offered"
  diff -u "$work/commands" "$work/offered" >&2 || fail "corvalux's completion and --help list other commands"
  local command
  while read -r command; do
    "$corvalux" "$command" --help | help_all_options >"$work/expected"
    offered _corvalux corvalux "$command" - >"$work/offered"
    diff -u "$work/expected" "$work/offered" >&2 || fail "the completion of corvalux $command and its --help differ"
  done <"$work/commands"

  # Options with a fixed set of values offer that set, as --help shows it
  # ({a,b,c} after the option's name).
  local program option values
  for program in zentavox corvalux; do
    while read -r option values; do
      tr ',' '\n' <<<"$values" | LC_ALL=C sort >"$work/expected"
      offered "_$program" "$program" "$option" '' >"$work/offered"
      diff -u "$work/expected" "$work/offered" >&2 || fail "$program $option completes other values than --help lists"
    done < <("${!program}" --help | sed -n 's/^  \(--[a-z-]*\) [^ ]*:{\([^}]*\)}.*/\1 \2/p')
  done
  # The render modes: the names in quotes in --mode's help, offered quoted
  # for the shell.
  local mode
  "$corvalux" import-scene --help | grep -- '^  --mode' | grep -oE '"[^"]+"' | tr -d '"' |
    while read -r mode; do printf '%q\n' "$mode"; done | LC_ALL=C sort >"$work/expected"
  [[ -s "$work/expected" ]] || fail "import-scene --help names no render modes"
  offered _corvalux corvalux import-scene x.ase --mode '' >"$work/offered"
  diff -u "$work/expected" "$work/offered" >&2 || fail "--mode completes other render modes than --help names"
  offered _corvalux corvalux import-scene x.ase --mode 'Wireframe\ (f' >"$work/offered"
  [[ "$(cat "$work/offered")" == 'Wireframe\ \(fill+wirecolor\)' ]] ||
    fail "--mode after 'Wireframe\\ (f' offers: $(cat "$work/offered")"

  mkdir -p "$work/files/sub"
  (cd "$work/files" && touch a.zvx b.mp3 c.MP4 d.mkv e.json f.png g.JPG h.ASE i.asx j.txt k.jpeg)
  local expected words
  while IFS='|' read -r expected words; do
    read -ra words <<<"$words"
    (cd "$work/files" && offered "_${words[0]}" "${words[@]}" '') | tr '\n' ' ' | sed 's/ $//' >"$work/offered"
    [[ "$(cat "$work/offered")" == "$expected" ]] ||
      fail "'${words[*]} ' completes '$(cat "$work/offered")', expected '$expected'"
  done < <(completion_file_cases)
}

check_metainfo() {
  local build=$1 source=$2
  command -v appstreamcli >/dev/null || { echo "appstreamcli not found"; exit 77; }
  local metainfo=$build/packaging/org.zentavox.zentavox.metainfo.xml
  appstreamcli validate --no-net --pedantic "$metainfo" >&2 || fail "appstreamcli rejects the metainfo"
  # The screenshot is the contact sheet of the repository's docs.
  local picture
  picture=$(sed -n 's|.*<image>.*/\([^/<]*\)</image>.*|\1|p' "$metainfo")
  [[ -n "$picture" && -f "$source/docs/images/$picture" ]] ||
    fail "the screenshot '$picture' is not a picture in docs/images/"
  grep -q '<launchable type="desktop-id">zentavox.desktop</launchable>' "$metainfo" ||
    fail "the metainfo does not launch zentavox.desktop"
}

check_version() {
  local source=$1 zentavox=$2 corvalux=$3 version=$4
  local program text expected commit=''
  if [[ "$(git -C "$source" rev-parse --show-toplevel 2>/dev/null)" == "$(realpath "$source")" ]]; then
    commit=$(git -C "$source" rev-parse HEAD | cut -c1-12)
  fi
  for program in zentavox corvalux; do
    expected="$program $version${commit:+ (commit $commit)}"
    text=$("${!program}" --version) || fail "$program --version failed"
    [[ "$text" == "$expected" ]] || fail "$program --version says '$text', expected '$expected'"
  done
  # Without the command corvalux otherwise requires.
  "$corvalux" --reload-attributes yes --version >/dev/null || fail "corvalux --version after another option failed"
}

# Every file of the test data must be named by a paragraph of the copyright
# file other than "Files: *", which is the project's own licence: test data
# from elsewhere keep their own. Every pattern must name a file.
check_copyright() {
  local source=$1
  local copyright=$source/packaging/copyright
  local patterns=() line in_files=false word
  # The patterns are words of the file, not globs of the working folder.
  set -f
  while IFS= read -r line; do
    case $line in
      'Files: '*)
        in_files=true
        for word in ${line#Files: }; do patterns+=("$word"); done
        ;;
      ' '*) $in_files && for word in $line; do patterns+=("$word"); done ;;
      *) in_files=false ;;
    esac
  done <"$copyright"
  set +f
  grep -qx 'Files: \*' "$copyright" || fail "no paragraph for the project's own files"
  grep -q '^MIT License$' "$source/LICENSE" || fail "LICENSE is not the MIT licence"
  # Every licence named in a Files paragraph has its text: in a paragraph of
  # its own or in the lines after its name.
  local licence
  while read -r licence; do
    awk -v name="$licence" '$0 == "License: " name { getline; if ($0 ~ /^ /) found = 1 } END { exit !found }' \
      "$copyright" || fail "the copyright file gives no text for the licence '$licence'"
  done < <(sed -n 's/^License: //p' "$copyright" | sort -u)

  local file pattern found
  while IFS= read -r file; do
    found=false
    for pattern in "${patterns[@]}"; do
      [[ "$pattern" == '*' ]] && continue
      # shellcheck disable=SC2053
      if [[ "$file" == $pattern ]]; then
        found=true
        break
      fi
    done
    $found || fail "the copyright file does not say whose $file is"
  done < <(cd "$source" && find tests/data -type f | LC_ALL=C sort)
  for pattern in "${patterns[@]}"; do
    [[ "$pattern" == '*' ]] && continue
    compgen -G "$source/$pattern" >/dev/null || fail "the copyright file names $pattern, which matches no file"
  done
}

check_lintian() {
  local build=$1 work=$2/lintian
  command -v lintian >/dev/null || { echo "lintian not found"; exit 77; }
  rm -rf "$work"
  mkdir -p "$work"
  "${CPACK:-cpack}" -G DEB -B "$work" --config "$build/CPackConfig.cmake" >"$work/log" 2>&1 ||
    { cat "$work/log" >&2; fail "cpack failed"; }
  # Errors and warnings fail; informational tags do not.
  lintian --fail-on error,warning "$work"/*.deb >"$work/report" 2>&1 || { cat "$work/report" >&2; fail "lintian"; }
  cat "$work/report"
}

check_reproducible() {
  local source=$1 build=$2
  bash "$source/packaging/check-reproducible.sh" --package-only "$build" || fail "the package is not reproducible"
}

case $case_name in
install_tree) check_install_tree "$@" ;;
manuals) check_manuals "$@" ;;
deb) check_deb "$@" ;;
completion) check_completion "$@" ;;
metainfo) check_metainfo "$@" ;;
version) check_version "$@" ;;
copyright) check_copyright "$@" ;;
lintian) check_lintian "$@" ;;
reproducible) check_reproducible "$@" ;;
*) fail "unknown case" ;;
esac
echo "ok [$case_name]"
