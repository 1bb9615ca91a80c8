#!/usr/bin/env bash
# two_screens_server.sh DISPLAY LAYOUT: starts an X server with two monitors side by side
# and prints its process id. Xorg's dummy driver gives one 2304x800 screen, which
# `xrandr --setmonitor` splits into the monitors Qt reads as two screens (and follows live
# when one is removed or added):
#   laptop-left    LAPTOP 1280x800 at 0,0, the primary; PROJ 1024x768 to its right
#   primary-right  PROJ 1024x768 at 0,0; LAPTOP 1280x800 to its right, the primary
# Exits 77 when Xorg or its dummy driver is missing or will not start (not root).
set -euo pipefail
display=$1 layout=$2
here=$(cd "$(dirname "$0")" && pwd)
command -v Xorg >/dev/null && [ -e /usr/lib/xorg/modules/drivers/dummy_drv.so ] || {
  echo "SKIP: Xorg's dummy driver is not installed (scripts/packages/test.txt)" >&2
  exit 77
}
log="$(mktemp -t "korvel-xorg-${display#:}.XXXXXX.log")"
Xorg "$display" -config "$here/xorg-two-screens.conf" -noreset -nolisten tcp -logfile "$log" >/dev/null 2>&1 &
pid=$!
up() { xdpyinfo -display "$display" >/dev/null 2>&1; }
for _ in $(seq 100); do
  up && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.05
done
if ! up || ! kill -0 "$pid" 2>/dev/null; then
  echo "SKIP: Xorg did not start on $display (it needs root here); see $log" >&2
  kill "$pid" 2>/dev/null || true
  exit 77
fi
rm -f "$log"
output=$(DISPLAY=$display xrandr | awk '/ connected/ {print $1; exit}')
case "$layout" in
  # The monitor given the real output is the primary one.
  laptop-left) primary_at=0 other_at=1280 primary=1280x800 other=1024x768 ;;
  primary-right) primary_at=1024 other_at=0 primary=1280x800 other=1024x768 ;;
  *) echo "two_screens_server: unknown layout '$layout'" >&2; kill "$pid"; exit 2 ;;
esac
DISPLAY=$display xrandr --setmonitor PROJ "${other%x*}/300x${other#*x}/200+$other_at+0" none >/dev/null
DISPLAY=$display xrandr --setmonitor LAPTOP "${primary%x*}/300x${primary#*x}/200+$primary_at+0" "$output" >/dev/null
DISPLAY=$display xrandr --output "$output" --primary >/dev/null
echo "$pid"
