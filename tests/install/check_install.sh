#!/usr/bin/env bash
# Installs Korvel from a build tree into a temporary DESTDIR under /usr and checks that a
# desktop finds everything it needs there, valid by the desktop's own tools.
#   check_install.sh BUILD_DIR VERSION
set -euo pipefail
build="$(realpath "${1:?usage: $0 BUILD_DIR VERSION}")"
version="${2:?usage: $0 BUILD_DIR VERSION}"
here="$(cd "$(dirname "$0")" && pwd)"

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
done < <(grep -v '^#' "$here/expected_files.txt" | grep .)
[ -x "$root/bin/korvel" ] || fail "/usr/bin/korvel is not executable"
outside="$(find "$stage" -mindepth 1 -maxdepth 1 ! -name usr)"
[ -z "$outside" ] || fail "installed outside /usr: $outside"

# The desktop entry: valid, naming the installed program, icon and known MIME types.
desktop="$root/share/applications/korvel.desktop"
if [ -f "$desktop" ]; then
  if command -v desktop-file-validate >/dev/null; then
    # Hints (such as a second main category) are advice; errors and warnings are faults.
    if ! report="$(desktop-file-validate "$desktop" 2>&1)" || grep -Eq 'error:|warning:' <<<"$report"; then
      fail "desktop-file-validate: $report"
    fi
  else
    echo "note: desktop-file-validate not installed, entry not validated"
  fi
  exec_line="$(sed -n 's/^Exec=//p' "$desktop")"
  [ "$exec_line" = "korvel pic %f" ] || fail "Exec is '$exec_line', not 'korvel pic %f'"
  icon="$(sed -n 's/^Icon=//p' "$desktop")"
  [ -f "$root/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "icon '$icon' not installed"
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
fi

# The manual page formats without a single warning.
manpage="$root/share/man/man1/korvel.1.gz"
if [ -f "$manpage" ]; then
  if command -v groff >/dev/null; then
    warnings="$(zcat "$manpage" | groff -man -Tutf8 -ww -z 2>&1)"
    [ -z "$warnings" ] || fail "groff warns about korvel.1: $warnings"
    text="$(zcat "$manpage" | groff -man -Tutf8 -P-cbou 2>/dev/null)"
    for section in NAME SYNOPSIS DESCRIPTION OPTIONS KEYS FILES "EXIT STATUS"; do
      grep -q "^$section\$" <<<"$text" || fail "korvel.1 has no $section section"
    done
  else
    echo "note: groff not installed, manual page not formatted"
  fi
fi

# The installed program answers --version and --help without a display.
if [ -x "$root/bin/korvel" ]; then
  out="$(env -u DISPLAY -u WAYLAND_DISPLAY "$root/bin/korvel" --version)" || fail "korvel --version failed"
  [ "$out" = "korvel $version" ] || fail "korvel --version printed '$out', not 'korvel $version'"
  out="$(env -u DISPLAY -u WAYLAND_DISPLAY "$root/bin/korvel" --help)" || fail "korvel --help failed"
  grep -q 'pic' <<<"$out" || fail "korvel --help does not mention pic: $out"
fi

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed; install log:" >&2
  echo "$log" >&2
  exit 1
fi
echo "install into DESTDIR checked: $(find "$stage" -type f | wc -l) files"
