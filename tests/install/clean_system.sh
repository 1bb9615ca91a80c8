#!/usr/bin/env bash
# The Debian package on a clean Debian 12: a minimal system made with debootstrap from Debian's
# archive, the package installed there with apt (every dependency from the archive), then the
# thumbnailer entry run as a file manager runs it on a WMF and an EMF of Chinese text, the PNGs
# checked, and both read by a plain Qt program through the installed image plugin from Qt's
# own folder. Needs root, debootstrap and the network to Debian's archive (skipped, exit 77,
# without them); about a minute where the archive is near (tests/install/README.md).
#   tests/install/clean_system.sh BUILD_DIR
# BUILD_DIR is a configured and built tree (the package is made from it). KORVEL_CHROOT_CACHE,
# if set, is a folder where the debootstrapped base system is kept as a tarball between runs.
set -euo pipefail
build="$(realpath "${1:?usage: $0 BUILD_DIR}")"
here="$(cd "$(dirname "$0")" && pwd)"
mirror="${KORVEL_DEBIAN_MIRROR:-http://deb.debian.org/debian}"
[ "$(id -u)" = 0 ] || { echo "clean_system: needs root (debootstrap, chroot)" >&2; exit 77; }
for tool in debootstrap cpack chroot wget; do
  command -v "$tool" >/dev/null || { echo "clean_system: $tool not installed" >&2; exit 77; }
done
wget -q --spider --timeout=20 "$mirror/dists/bookworm/Release" ||
  { echo "clean_system: Debian's archive ($mirror) is not reachable" >&2; exit 77; }
probe="$build/tests/install/qt-image-probe"
make_metafiles="$build/tests/install/make-text-metafiles"
[ -x "$probe" ] && [ -x "$make_metafiles" ] || { echo "clean_system: build $build first" >&2; exit 1; }

work="$(mktemp -d /tmp/korvel-clean-XXXXXX)"
root="$work/root"
cleanup() {
  for mount in "$root/dev/pts" "$root/dev" "$root/proc"; do
    mountpoint -q "$mount" 2>/dev/null && umount -l "$mount"
  done
  rm -rf --one-file-system "$work"
}
trap cleanup EXIT
started=$SECONDS
step() { echo "[$((SECONDS - started)) s] $*"; }

step "package"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/deb" >/dev/null
deb="$(ls "$work"/deb/korvel_*.deb)"

tarball="${KORVEL_CHROOT_CACHE:+$KORVEL_CHROOT_CACHE/bookworm-minbase.tgz}"
if [ -n "$tarball" ] && [ ! -f "$tarball" ]; then
  step "debootstrap base system into $tarball"
  mkdir -p "$KORVEL_CHROOT_CACHE"
  debootstrap --variant=minbase --make-tarball="$tarball" bookworm "$work/tarball-root" "$mirror" >/dev/null
fi
step "debootstrap bookworm (minbase)"
debootstrap --variant=minbase ${tarball:+--unpack-tarball="$tarball"} bookworm "$root" "$mirror" >"$work/debootstrap.log" ||
  { tail -20 "$work/debootstrap.log" >&2; exit 1; }
mount -t proc proc "$root/proc"
mount --bind /dev "$root/dev"
mount --bind /dev/pts "$root/dev/pts"

step "apt install ./$(basename "$deb") with its dependencies"
mkdir -p "$root/tmp/check"
cp "$deb" "$root/tmp/"
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$@"; }
in_root apt-get update -q >/dev/null
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "/tmp/$(basename "$deb")" >"$work/apt.log" ||
  { tail -30 "$work/apt.log" >&2; exit 1; }
grep -E '^(Need to get|After this operation)' "$work/apt.log" || true

step "thumbnails and the Qt plugin in the clean system"
"$make_metafiles" "$root/tmp/check"
cp "$probe" "$here/desktop_checks.sh" "$root/tmp/check/"
cat >"$root/tmp/check/inside.sh" <<'INSIDE'
set -euo pipefail
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
. /tmp/check/desktop_checks.sh
check_thumbnailer /usr/share/thumbnailers/korvel.thumbnailer /usr/bin /tmp/check/qt-image-probe /tmp/check
# No QT_PLUGIN_PATH: the plugin is found where the system's Qt looks.
check_qt_plugin "" /tmp/check/qt-image-probe /tmp/check
for png in /tmp/check/*.png; do echo "$(basename "$png"): $(/tmp/check/qt-image-probe "$png" 2>/dev/null)"; done
exit "$failures"
INSIDE
in_root bash /tmp/check/inside.sh
step "passed"
