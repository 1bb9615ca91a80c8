#!/usr/bin/env bash
# Builds the Debian package from a build tree into a temporary folder and checks its
# contents and control fields. Exits 77 (skipped) where the Debian tools are missing.
# The unpacked package's thumbnailer and image plugin are run as the install test runs them.
#   check_deb.sh BUILD_DIR VERSION QT_IMAGE_PROBE MAKE_TEXT_METAFILES
set -euo pipefail
usage="usage: $0 BUILD_DIR VERSION QT_IMAGE_PROBE MAKE_TEXT_METAFILES"
build="$(realpath "${1:?$usage}")"
version="${2:?$usage}"
probe="${3:?$usage}"
make_metafiles="${4:?$usage}"
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=desktop_checks.sh
. "$here/desktop_checks.sh"

for tool in cpack dpkg-deb dpkg-shlibdeps; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool not installed"; exit 77; }
done

out="$(mktemp -d /tmp/korvel-deb-XXXXXX)"
trap 'rm -rf "$out"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

if ! log="$(cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out" 2>&1)"; then
  echo "$log" >&2
  echo "FAIL: cpack -G DEB did not succeed" >&2
  exit 1
fi
debs=("$out"/korvel_*.deb)
[ -f "${debs[0]}" ] || { echo "$log" >&2; echo "FAIL: no korvel_*.deb made" >&2; exit 1; }
deb="${debs[0]}"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = korvel ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version-1" ] || fail "Version is '$(field Version)', not '$version-1'"
[ "$(field Section)" = graphics ] || fail "Section is '$(field Section)'"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[[ "$(field Maintainer)" != *@localhost* ]] || fail "Maintainer is on localhost: $(field Maintainer)"
recommends="$(field Recommends)"
for font in fonts-liberation2 fonts-crosextra-carlito fonts-crosextra-caladea fonts-arphic-uming fonts-arphic-ukai; do
  [[ "$recommends" == *"$font"* ]] || fail "Recommends lacks $font: $recommends"
done
[[ "$recommends" != *fonts-urw-base35* ]] || fail "Recommends the 16 MB fonts-urw-base35: $recommends"
[[ "$(field Suggests)" == *fonts-urw-base35* ]] || fail "Suggests lacks fonts-urw-base35: $(field Suggests)"
depends="$(field Depends)"
for needed in libqt6widgets6 libqt6gui6 libjpeg62-turbo libc6 'fonts-wqy-microhei | fonts-noto-cjk'; do
  [[ "$depends" == *"$needed"* ]] || fail "Depends lacks $needed: $depends"
done

# The package holds exactly the installed files, below /usr, the program stripped.
listing="$(dpkg-deb -c "$deb" | awk '{print $NF}')"
while read -r file; do
  grep -qx "./usr/$file" <<<"$listing" || fail "package lacks /usr/$file"
done < <(expected_files "$here/expected_files.txt")
stray="$(grep -v '^\./usr/' <<<"$listing" | grep -vx './' || true)"
[ -z "$stray" ] || fail "package holds files outside /usr: $stray"
mkdir "$out/root"
dpkg-deb -x "$deb" "$out/root"
plugin="$out/root/usr/$(qt_plugin_dir)/imageformats/libkorvel-metafile.so"
if command -v file >/dev/null; then
  for binary in "$out/root/usr/bin/korvel" "$out/root/usr/bin/korvel-render" "$plugin"; do
    file "$binary" | grep -q ', stripped' || fail "${binary#"$out/root"} is not stripped"
  done
fi
# The unpacked programs run on the system's libraries; the thumbnailer and the plugin work
# from the package's own files.
[ "$("$out/root/usr/bin/korvel" --version)" = "korvel $version" ] || fail "packaged korvel --version"
mkdir "$out/fixtures"
"$make_metafiles" "$out/fixtures" || fail "the Chinese-text metafiles could not be made"
check_thumbnailer "$out/root/usr/share/thumbnailers/korvel.thumbnailer" "$out/root/usr/bin" "$probe" "$out/fixtures"
check_qt_plugin "$out/root/usr/$(qt_plugin_dir)" "$probe" "$out/fixtures"

# The licence, machine-readable, and a changelog whose latest entry is this version.
copyright="$out/root/usr/share/doc/korvel/copyright"
grep -q '^License: Expat' "$copyright" 2>/dev/null || fail "copyright names no Expat (MIT) licence"
changelog="$out/root/usr/share/doc/korvel/changelog.Debian.gz"
zcat "$changelog" 2>/dev/null | head -1 | grep -q "^korvel ($version-1) " ||
  fail "changelog.Debian.gz does not start with korvel ($version-1)"

# Debian's own checks, pedantic ones included: no error, warning or pedantic tag; what is left
# for information is shown.
if command -v lintian >/dev/null; then
  report="$(lintian --pedantic --display-info --tag-display-limit 0 "$deb" 2>&1 | grep -v '^N: ' || true)"
  if grep -Eq '^[EWP]: ' <<<"$report"; then
    fail "lintian: $(grep -E '^[EWP]: ' <<<"$report")"
  fi
  # An override that no longer applies would hide the tag should it come back.
  if grep -q 'unused-override' <<<"$report"; then fail "lintian: $(grep 'unused-override' <<<"$report")"; fi
  grep '^I: ' <<<"$report" | sed 's/^/lintian /' || true
else
  echo "note: lintian not installed, package not checked by it"
fi

if [ "$failures" -gt 0 ]; then
  dpkg-deb -I "$deb" >&2
  exit 1
fi
echo "$(basename "$deb"): $(stat -c %s "$deb") bytes; Depends: $depends"
