#!/usr/bin/env bash
# Makes the screenshots of the user's guide (docs/screenshots/*.png): builds korvel, runs it
# with the example pictures on a private Xvfb screen with openbox, and drives it with
# synthetic input.
#   scripts/screenshots.sh [KORVEL_BINARY]
# Without a binary, korvel is built in build/ (or $KORVEL_BUILD_DIR) first.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
shots="$root/docs/screenshots"

if [ -z "${KORVEL_SHOTS_DISPLAY:-}" ]; then
  if [ $# -ge 1 ]; then
    binary="$(realpath "$1")"
  else
    "$root/scripts/setup.sh" run test
    build="${KORVEL_BUILD_DIR:-$root/build}"
    cmake -S "$root" -B "$build" -G Ninja >/dev/null
    cmake --build "$build" --target korvel
    binary="$build/src/korvel"
  fi
  # A screen of a common projector size; the same display is then checked below.
  export KORVEL_TEST_SCREEN="${KORVEL_TEST_SCREEN:-1024x768x24}"
  exec "$root/scripts/with-x.sh" env KORVEL_SHOTS_DISPLAY=1 bash "$0" "$binary"
fi

binary="$1"
# Only ever drive the private screen that with-x.sh started.
[ "${DISPLAY:-}" = "${KORVEL_E2E_DISPLAY:-unset}" ] || { echo "screenshots: no private display" >&2; exit 1; }
export LC_ALL=C.UTF-8
mkdir -p "$shots"
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done' EXIT

# wait_window PID TITLE: print the id of PID's window titled exactly TITLE, waiting up to 20 s.
wait_window() {
  local w deadline=$((SECONDS + 20))
  while [ "$SECONDS" -lt "$deadline" ]; do
    for w in $(xdotool search --all --onlyvisible --pid "$1" --name . 2>/dev/null); do
      if [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "$2" ]; then
        echo "$w"
        return 0
      fi
    done
    sleep 0.1
  done
  echo "screenshots: no window titled '$2'" >&2
  return 1
}

# close_dialog WID: close a dialog as its close box does (openbox's Alt+F4), then wait.
close_dialog() {
  xdotool windowactivate --sync "$1" 2>/dev/null || true
  xdotool key alt+F4
  local deadline=$((SECONDS + 10))
  while xwininfo -id "$1" 2>/dev/null | grep -q IsViewable; do
    [ "$SECONDS" -lt "$deadline" ] || { echo "screenshots: dialog $1 did not close" >&2; return 1; }
    sleep 0.1
  done
}

# geometry WID: "x y width height" of the window with its frame, in screen coordinates.
geometry() {
  local x y w h l r t b
  read -r x y w h < <(xwininfo -id "$1" | awk '
    /Absolute upper-left X:/ {x=$NF} /Absolute upper-left Y:/ {y=$NF}
    /^ *Width:/ {w=$NF} /^ *Height:/ {h=$NF} END {print x, y, w, h}')
  # Popup menus have no frame, hence no extents.
  read -r l r t b < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.* = //p' | tr -d ',') || true
  echo "$((x - ${l:-0})) $((y - ${t:-0})) $((w + ${l:-0} + ${r:-0})) $((h + ${t:-0} + ${b:-0}))"
}

# shoot NAME X Y WIDTH HEIGHT: save that part of the screen, in few colours to stay small.
shoot() {
  sleep 0.4  # let the last repaint reach the server
  import -silent -window root -crop "$4x$5+$2+$3" +repage -strip +dither -colors 64 \
    -define png:compression-level=9 "PNG8:$shots/$1.png"
  echo "screenshots: $shots/$1.png ($4x$5)"
}

# shoot_window NAME WID [MARGIN]: the window with its frame and a margin of the screen.
shoot_window() {
  local x y w h m=${3:-0}
  read -r x y w h < <(geometry "$2")
  local sw sh
  read -r sw sh < <(xdpyinfo | awk '/dimensions:/ {split($2, d, "x"); print d[1], d[2]}')
  local left=$((x - m < 0 ? 0 : x - m)) top=$((y - m < 0 ? 0 : y - m))
  local right=$((x + w + m > sw ? sw : x + w + m)) bottom=$((y + h + m > sh ? sh : y + h + m))
  shoot "$1" "$left" "$top" "$((right - left))" "$((bottom - top))"
}

# A calm desktop colour behind the windows.
if command -v xsetroot >/dev/null; then xsetroot -solid '#5a6e82'; fi

cd "$root"
"$binary" pic examples/A01.wmf >/dev/null 2>&1 &
pid=$!
pids+=("$pid")
main="$(wait_window "$pid" "Korvel  examples/A01.wmf")"
xdotool windowactivate --sync "$main" 2>/dev/null || true
read -r mx my mw mh < <(geometry "$main")
shoot_window main-window "$main" 12

# An ellipse around the house, drawn as a presenter would: Alt+A, then a drag.
xdotool key --clearmodifiers alt+a
x0=$((mx + mw * 30 / 100)) y0=$((my + mh * 40 / 100))
x1=$((mx + mw * 75 / 100)) y1=$((my + mh * 85 / 100))
xdotool mousemove "$x0" "$y0" mousedown 1
for i in 1 2 3 4 5 6 7 8; do
  xdotool mousemove $((x0 + (x1 - x0) * i / 8)) $((y0 + (y1 - y0) * i / 8))
  sleep 0.03
done
xdotool mouseup 1
shoot_window drawing "$main" 12

# The popup menu opens at the pointer; the window lies at the right edge, so the menu opens
# to the left of the pointer. Take the window and the room left of and below it.
xdotool mousemove $((mx + mw / 2)) $((my + mh / 3)) click 3
sleep 0.5
# The menu is a window of its own: take the union of everything korvel shows.
read -r left top right bottom < <(
  for w in $(xdotool search --all --onlyvisible --pid "$pid" --name . 2>/dev/null); do
    geometry "$w"
  done | awk '$3 > 1 && $4 > 1' | awk 'NR == 1 || $1 < l {l = $1} NR == 1 || $2 < t {t = $2}
              NR == 1 || $1 + $3 > r {r = $1 + $3} NR == 1 || $2 + $4 > b {b = $2 + $4}
              END {print l, t, r, b}')
left=$((left - 12 < 0 ? 0 : left - 12)) top=$((top < 0 ? 0 : top))
shoot popup-menu "$left" "$top" $((right + 12 - left)) $((bottom + 12 - top))
xdotool key Escape

# The pen settings and help windows, each closed again with its close box.
xdotool windowactivate --sync "$main" 2>/dev/null || true
xdotool key F2
settings="$(wait_window "$pid" "画笔设置")"
shoot_window pen-settings "$settings"
close_dialog "$settings"
xdotool windowactivate --sync "$main" 2>/dev/null || true
xdotool key F1
help="$(wait_window "$pid" "帮助")"
# The instructions page: keys, paging and the command line.
xdotool mousemove --window "$help" 165 15 click 1
shoot_window help "$help"
close_dialog "$help"

kill "$pid" 2>/dev/null || true
ls -l "$shots"
