#!/usr/bin/env bash
# Installs Korvel from a build tree into a temporary DESTDIR under /usr and checks that a
# desktop finds everything it needs there, valid by the desktop's own tools.
# The converter runs as the thumbnailer entry tells a file manager to run it, and a plain Qt
# program reads metafiles through the installed image plugin.
#   check_install.sh BUILD_DIR VERSION QT_IMAGE_PROBE MAKE_TEXT_METAFILES
set -euo pipefail
usage="usage: $0 BUILD_DIR VERSION QT_IMAGE_PROBE MAKE_TEXT_METAFILES"
build="$(realpath "${1:?$usage}")"
version="${2:?$usage}"
probe="${3:?$usage}"
make_metafiles="${4:?$usage}"
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=desktop_checks.sh
. "$here/desktop_checks.sh"

stage="$(mktemp -d /tmp/korvel-install-XXXXXX)"
trap 'rm -rf "$stage"' EXIT
root="$stage/usr"
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

if ! log="$(DESTDIR="$stage" cmake --install "$build" --prefix /usr 2>&1)"; then
  echo "$log" >&2
  echo "FAIL: cmake --install did not succeed" >&2
  exit 1
fi

# Every expected file is installed, and nothing lands outside the prefix.
while read -r file; do
  [ -f "$root/$file" ] || fail "not installed: /usr/$file"
done < <(expected_files "$here/expected_files.txt")
for program in korvel korvel-render; do
  [ -x "$root/bin/$program" ] || fail "/usr/bin/$program is not executable"
done
outside="$(find "$stage" -mindepth 1 -maxdepth 1 ! -name usr)"
[ -z "$outside" ] || fail "installed outside /usr: $outside"

# The desktop entry: valid, naming the installed program, icon and known MIME types.
desktop="$root/share/applications/korvel.desktop"
if [ -f "$desktop" ]; then
  if command -v desktop-file-validate >/dev/null; then
    # Hints too (a second main category makes menus list Korvel twice).
    if ! report="$(desktop-file-validate "$desktop" 2>&1)" || [ -n "$report" ]; then
      fail "desktop-file-validate: $report"
    fi
  else
    echo "note: desktop-file-validate not installed, entry not validated"
  fi
  exec_line="$(sed -n 's/^Exec=//p' "$desktop")"
  [ "$exec_line" = "korvel pic %f" ] || fail "Exec is '$exec_line', not 'korvel pic %f'"
  icon="$(sed -n 's/^Icon=//p' "$desktop")"
  [ -f "$root/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "icon '$icon' not installed"
  # Each fixed-size icon is that size (a menu's 16 px icon drawn for 16 px, not scaled down).
  for png in "$root"/share/icons/hicolor/*x*/apps/"$icon".png; do
    side="$(basename "$(dirname "$(dirname "$png")")")"
    seen="$(quietly "$probe" "$png")" || { fail "icon $side unreadable: $seen"; continue; }
    [[ "$seen" == "png $side "* ]] || fail "icon in $side is $seen"
  done
  # A type the system does not know makes the file manager ignore the association silently.
  if [ -f /usr/share/mime/types ]; then
    IFS=';' read -ra types <<<"$(sed -n 's/^MimeType=//p' "$desktop")"
    for type in "${types[@]}"; do
      [ -n "$type" ] || continue
      grep -qx "$type" /usr/share/mime/types || grep -q "^$type " /usr/share/mime/aliases ||
        fail "MIME type $type is unknown to shared-mime-info"
    done
    listed=";$(IFS=';'; echo "${types[*]}");"
    for type in image/bmp image/vnd.microsoft.icon image/jpeg image/wmf image/emf; do
      [[ "$listed" == *";$type;"* ]] || fail "MimeType lacks $type"
    done
  fi
fi

# The thumbnailer entry: for the metafile types, which the system knows and the viewer's own
# entry opens, run as a file manager runs it on a WMF and an EMF of Chinese text.
thumbnailer="$root/share/thumbnailers/korvel.thumbnailer"
if [ -f "$thumbnailer" ]; then
  head -1 "$thumbnailer" | grep -qx '\[Thumbnailer Entry\]' || fail "korvel.thumbnailer has no [Thumbnailer Entry]"
  IFS=';' read -ra types <<<"$(sed -n 's/^MimeType=//p' "$thumbnailer")"
  [ "${#types[@]}" -gt 0 ] || fail "korvel.thumbnailer lists no MimeType"
  opened=";$(sed -n 's/^MimeType=//p' "$desktop")"
  for type in "${types[@]}"; do
    [ -n "$type" ] || continue
    if [ -f /usr/share/mime/types ]; then
      grep -qx "$type" /usr/share/mime/types || grep -q "^$type " /usr/share/mime/aliases ||
        fail "thumbnailer MIME type $type is unknown to shared-mime-info"
    fi
    [[ "$opened" == *";$type;"* ]] || fail "the desktop entry does not open the thumbnailer's $type"
  done
  for type in image/wmf image/x-wmf image/emf image/x-emf; do
    [[ ";$(IFS=';'; echo "${types[*]}");" == *";$type;"* ]] || fail "thumbnailer MimeType lacks $type"
  done
  # The entry bounds what a hostile file may cost.
  grep -q '^Exec=.*--time-limit [0-9]' "$thumbnailer" || fail "thumbnailer Exec sets no --time-limit"
  grep -q '^Exec=.*--memory-limit [0-9]' "$thumbnailer" || fail "thumbnailer Exec sets no --memory-limit"
  fixtures="$stage/fixtures"
  mkdir "$fixtures"
  "$make_metafiles" "$fixtures" || fail "the Chinese-text metafiles could not be made"
  check_thumbnailer "$thumbnailer" "$root/bin" "$probe" "$fixtures"
  # Every Qt 6 program reads them through the image plugin (a /usr install is where Qt looks;
  # this one is staged, so Qt is told).
  check_qt_plugin "$root/$(qt_plugin_dir)" "$probe" "$fixtures"
  rm -rf "$fixtures"
fi

# The AppStream data: valid, and launching the installed desktop entry.
metainfo="$root/share/metainfo/io.github.korvel.Korvel.metainfo.xml"
if [ -f "$metainfo" ]; then
  if command -v appstreamcli >/dev/null; then
    report="$(appstreamcli validate --no-net "$metainfo" 2>&1)" || fail "appstreamcli validate: $report"
  else
    echo "note: appstreamcli not installed, metainfo not validated"
  fi
  launchable="$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' "$metainfo")"
  [ -f "$root/share/applications/$launchable" ] || fail "launchable '$launchable' not installed"
  # The newest release notes are this version's; the screenshots are the repository's own at
  # this version's tag.
  latest="$(grep -o '<release version="[^"]*"' "$metainfo" | head -1 | cut -d'"' -f2)"
  [ "$latest" = "$version" ] || fail "the newest AppStream release is '$latest', not $version"
  shots="$(sed -n 's:.*<image[^>]*>\(.*\)</image>.*:\1:p' "$metainfo")"
  [ -n "$shots" ] || fail "the AppStream data has no screenshots"
  prefix="https://raw.githubusercontent.com/korvel/korvel/v$version/"
  while read -r shot; do
    [ -n "$shot" ] || continue
    [[ "$shot" == "$prefix"* ]] || { fail "screenshot $shot is not at the tag v$version"; continue; }
    [ -f "$here/../../${shot#"$prefix"}" ] || fail "screenshot ${shot#"$prefix"} is not in the repository"
  done <<<"$shots"
fi

# The manual pages format without a single warning.
for page in "korvel:KEYS FILES" "korvel-render:EXAMPLES FILES"; do
  name="${page%%:*}"
  manpage="$root/share/man/man1/$name.1.gz"
  [ -f "$manpage" ] || continue
  if command -v groff >/dev/null; then
    warnings="$(zcat "$manpage" | groff -man -Tutf8 -ww -z 2>&1)"
    [ -z "$warnings" ] || fail "groff warns about $name.1: $warnings"
    text="$(zcat "$manpage" | groff -man -Tutf8 -P-cbou 2>/dev/null)"
    for section in NAME SYNOPSIS DESCRIPTION OPTIONS ${page#*:} "EXIT STATUS"; do
      grep -q "^$section\$" <<<"$text" || fail "$name.1 has no $section section"
    done
  else
    echo "note: groff not installed, manual page not formatted"
  fi
done

# The installed program answers --version and --help without a display.
if [ -x "$root/bin/korvel" ]; then
  out="$(env -u DISPLAY -u WAYLAND_DISPLAY "$root/bin/korvel" --version)" || fail "korvel --version failed"
  [ "$out" = "korvel $version" ] || fail "korvel --version printed '$out', not 'korvel $version'"
  out="$(env -u DISPLAY -u WAYLAND_DISPLAY "$root/bin/korvel" --help)" || fail "korvel --help failed"
  grep -q 'pic' <<<"$out" || fail "korvel --help does not mention pic: $out"
fi
if [ -x "$root/bin/korvel-render" ]; then
  out="$(env -u DISPLAY -u WAYLAND_DISPLAY "$root/bin/korvel-render" --version 2>/dev/null)" ||
    fail "korvel-render --version failed"
  [ "$out" = "korvel-render $version" ] || fail "korvel-render --version printed '$out'"
  out="$(env -u DISPLAY -u WAYLAND_DISPLAY "$root/bin/korvel-render" --help 2>/dev/null)" ||
    fail "korvel-render --help failed"
  for option in --width --height --size --time-limit --memory-limit; do
    grep -q -- "$option" <<<"$out" || fail "korvel-render --help does not mention $option"
  done
fi

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed; install log:" >&2
  echo "$log" >&2
  exit 1
fi
echo "install into DESTDIR checked: $(find "$stage" -type f | wc -l) files"
