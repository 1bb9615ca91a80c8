# Shared helpers of the end-to-end tests: start the real korvel binary on the test X
# server, find its windows, drive it with synthetic input (XTest through xdotool) and
# read back what the X server shows. Sourced by every test script, which is called as
#
#   <test>.sh KORVEL_BINARY SOURCE_DIR TOOLS_DIR
#
# TOOLS_DIR holds the two small helpers built with the tests (xprobe, make_bmp).
# Every wait polls with a deadline; nothing sleeps blindly.

set -euo pipefail

KORVEL="${1:?usage: $0 KORVEL_BINARY SOURCE_DIR TOOLS_DIR}"
SOURCE_DIR="${2:?usage: $0 KORVEL_BINARY SOURCE_DIR TOOLS_DIR}"
TOOLS_DIR="${3:?usage: $0 KORVEL_BINARY SOURCE_DIR TOOLS_DIR}"
KORVEL="$(realpath "$KORVEL")" SOURCE_DIR="$(realpath "$SOURCE_DIR")" TOOLS_DIR="$(realpath "$TOOLS_DIR")"

# Only ever drive the private test server that with-x.sh started: synthetic key presses
# must not land on somebody's desktop. Outside it, or when the test wants another window
# manager (KORVEL_TEST_WM) than the one running, start one of our own.
if [ -z "${KORVEL_E2E_DISPLAY:-}" ] || [ "${DISPLAY:-}" != "$KORVEL_E2E_DISPLAY" ] ||
  [ "${KORVEL_TEST_WM:-openbox}" != "${KORVEL_E2E_WM:-openbox}" ] ||
  [ "${KORVEL_TEST_SCREENS:-}" != "${KORVEL_E2E_SCREENS:-}" ]; then
  exec "$SOURCE_DIR/scripts/with-x.sh" bash "$0" "$@"
fi

TEST_NAME="$(basename "$0" .sh)"
# No dot in the folder: stepping splits a path at its first dot.
WORK="$(mktemp -d "/tmp/korvel-e2e-$TEST_NAME-XXXXXX")"
KORVEL_PID=""
WID=""
STARTED_PIDS=()
export LC_ALL=C.UTF-8

# fd 3 is the test's own stderr, so a failure inside a silenced poll is still reported.
exec 3>&2
log() { echo "[$TEST_NAME] $*" >&3; }

_cleanup() {
  local rc=$?
  for pid in "${STARTED_PIDS[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in "${STARTED_PIDS[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
  if [ "$rc" -eq 0 ]; then rm -rf "$WORK"; else log "work files kept in $WORK"; fi
}
trap _cleanup EXIT

# fail MESSAGE: stop the test, saying what was expected, with evidence of what was seen.
fail() {
  echo "FAIL [$TEST_NAME]: $*" >&3
  {
    echo "--- managed windows (id, pid, title, client geometry):"
    local w
    for w in $(managed_windows); do
      echo "$w pid=$(window_pid "$w") title='$(window_title "$w")' geometry=$(client_geometry "$w" 2>/dev/null || true)"
    done
    if [ -n "$KORVEL_PID" ] && [ -s "$WORK/korvel.log" ]; then
      echo "--- korvel output:"
      tail -n 20 "$WORK/korvel.log"
    fi
  } >&3 || true
  if command -v import >/dev/null && import -window root "$WORK/screen.png" 2>/dev/null; then
    echo "--- screenshot: $WORK/screen.png" >&3
  fi
  exit 1
}

# wait_until SECONDS WHAT COMMAND...: poll COMMAND every 50 ms until it succeeds.
wait_until() {
  local seconds=$1 what=$2
  shift 2
  local deadline=$((SECONDS + seconds))
  until "$@" >/dev/null 2>&1; do
    [ "$SECONDS" -lt "$deadline" ] || fail "timed out after ${seconds}s waiting for $what"
    sleep 0.05
  done
}

# wait_for_value SECONDS WHAT EXPECTED COMMAND...: poll until COMMAND prints EXPECTED.
wait_for_value() {
  local seconds=$1 what=$2 expected=$3
  shift 3
  local deadline=$((SECONDS + seconds)) actual
  while :; do
    actual="$("$@" 2>/dev/null || true)"
    [ "$actual" = "$expected" ] && return 0
    [ "$SECONDS" -lt "$deadline" ] || fail "$what: expected '$expected', got '$actual'"
    sleep 0.05
  done
}

# expect_eq ACTUAL EXPECTED WHAT
expect_eq() {
  [ "$1" = "$2" ] || fail "$3: expected '$2', got '$1'"
}

# settle COMMAND...: wait until COMMAND prints the same thing twice 150 ms apart (a window
# that the program and the window manager are still moving), then print it.
settle() {
  local deadline=$((SECONDS + 5)) previous="" current
  previous="$("$@" 2>/dev/null || true)"
  while :; do
    sleep 0.15
    current="$("$@" 2>/dev/null || true)"
    if [ "$current" = "$previous" ] || [ "$SECONDS" -ge "$deadline" ]; then
      echo "$current"
      return 0
    fi
    previous="$current"
  done
}

# --- fixtures -------------------------------------------------------------------------

# make_bmp WIDTH HEIGHT RRGGBB FILE: a plain bitmap of one colour.
make_bmp() { "$TOOLS_DIR/make_bmp" "$@"; }

# --- windows ---------------------------------------------------------------------------

# managed_windows: the top-level windows the window manager manages, bottom to top (in
# the order of mapping where the manager publishes no stacking list, as xfwm4 at first).
managed_windows() {
  { xprop -root _NET_CLIENT_LIST_STACKING | grep '#' || xprop -root _NET_CLIENT_LIST; } |
    sed -n 's/.*# //p' | tr -d ',' | tr ' ' '\n' | grep . || true
}

window_pid() { xprop -id "$1" _NET_WM_PID 2>/dev/null | sed -n 's/.* = //p'; }

# windows_of PID: the managed windows of a process, bottom to top.
windows_of() { "$TOOLS_DIR/xprobe" windows "$1"; }

window_title() { "$TOOLS_DIR/xprobe" title "$1"; }

# window_with_title PID TITLE: the managed window of PID whose title is exactly TITLE.
window_with_title() {
  local w
  for w in $(windows_of "$1"); do
    if [ "$(window_title "$w")" = "$2" ]; then
      echo "$w"
      return 0
    fi
  done
  return 1
}

# wait_window_titled PID TITLE [SECONDS]: wait for that window, print its id.
wait_window_titled() {
  wait_until "${3:-10}" "a window titled '$2'" window_with_title "$1" "$2"
  window_with_title "$1" "$2"
}

# client_geometry WID: "x y width height" of the client area, in screen coordinates.
client_geometry() { "$TOOLS_DIR/xprobe" geometry "$1"; }

client_size() { client_geometry "$1" | awk '{print $3 "x" $4}'; }

# frame_extents WID: "left right top bottom" of the window manager's frame.
frame_extents() { "$TOOLS_DIR/xprobe" extents "$1"; }

# frame_geometry WID: "x y width height" of the whole window, frame included.
frame_geometry() {
  local x y w h l r t b
  read -r x y w h < <(client_geometry "$1")
  read -r l r t b < <(frame_extents "$1")
  echo "$((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))"
}

# has_state WID NAME: the window has _NET_WM_STATE_NAME (ABOVE, MAXIMIZED_VERT...).
has_state() { xprop -id "$1" _NET_WM_STATE | grep -q "_NET_WM_STATE_$2\b"; }

# stacking_position WID: index in the bottom-to-top stacking list.
stacking_position() { managed_windows | grep -nx "$1" | cut -d: -f1; }

# active_window: the first value only (xfwm4 appends a second one, 0x0).
active_window() {
  xprop -root _NET_ACTIVE_WINDOW | sed -n 's/.*# //p' | cut -d, -f1 | xargs printf '%d\n' 2>/dev/null
}

is_active() { [ "$(active_window)" = "$(printf '%d' "$1")" ]; }

activate() {
  xdotool windowactivate "$1" 2>/dev/null || true
  wait_until 5 "window $1 to become active" is_active "$1"
}

# popup_menu_window PID: the visible override-redirect window of PID (the open menu).
popup_menu_window() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$1" 2>/dev/null); do
    xwininfo -id "$w" | grep -q 'Override Redirect State: yes' && { echo "$w"; return 0; }
  done
  return 1
}

# request_state WID add|remove NAME [NAME]: what a taskbar or a keyboard shortcut sends.
request_state() { "$TOOLS_DIR/xprobe" state "$@"; }

# request_close WID: what the close button of the frame sends.
request_close() { "$TOOLS_DIR/xprobe" close "$1"; }

# --- the program -----------------------------------------------------------------------

# start_korvel ARGS...: run korvel (in $KORVEL_CWD, default the work folder) and wait
# until its main window is shown and has stopped moving; sets KORVEL_PID and WID.
start_korvel() {
  mkdir -p -m 700 "$WORK/runtime"
  (cd "${KORVEL_CWD:-$WORK}" && QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$WORK/runtime" exec "$KORVEL" "$@") >"$WORK/korvel.log" 2>&1 &
  KORVEL_PID=$!
  STARTED_PIDS+=("$KORVEL_PID")
  WID="$("$TOOLS_DIR/xprobe" wait "$KORVEL_PID" 10)" ||
    fail "korvel (pid $KORVEL_PID, $(process_running "$KORVEL_PID" && echo running || echo ended)) showed no main window within 10s"
}

# start_other_program COMMAND...: another program with an ordinary window (xlogo sets no
# _NET_WM_PID, so its window is the new one in the window manager's list); sets OTHER_PID
# and OTHER_WID.
start_other_program() {
  local before
  before="$(managed_windows)"
  "$@" >/dev/null 2>&1 &
  OTHER_PID=$!
  STARTED_PIDS+=("$OTHER_PID")
  wait_until 10 "the window of $1" _new_window_framed "$before"
  OTHER_WID="$(_new_windows "$before" | head -n 1)"
}

_new_windows() { managed_windows | grep -vxF -f <(echo "$1"; echo none) || true; }

_new_window_framed() {
  local w
  w="$(_new_windows "$1" | head -n 1)"
  [ -n "$w" ] && [ -n "$(frame_extents "$w")" ] &&
    xwininfo -id "$w" | grep -q 'Map State: IsViewable'
}

process_running() { kill -0 "$1" 2>/dev/null && ! grep -q '^Z' <(ps -o stat= -p "$1"); }

# wait_for_exit PID SECONDS: true once PID has ended, false if it still runs after SECONDS.
wait_for_exit() {
  local deadline=$((SECONDS + $2))
  while process_running "$1"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.05
  done
}

# expect_exit PID [SECONDS]: the process ends by itself.
expect_exit() {
  wait_for_exit "$1" "${2:-5}" && return 0
  # Where it is stuck, if it is: an exit that hangs looks the same from outside.
  command -v gdb >/dev/null && gdb -p "$1" -batch -ex "thread apply all bt 12" 2>/dev/null |
    grep -E '^(Thread|#)' >&3 || true
  fail "process $1 still runs after ${2:-5}s"
}

# --- dialogs ---------------------------------------------------------------------------

# show_dialog KEY TITLE: open the window from the viewer, print its id once it is viewable.
show_dialog() {
  local dialog
  press_keys "$WID" "$1"
  dialog="$(wait_window_titled "$KORVEL_PID" "$2")"
  wait_until 5 "the '$2' window to show" bash -c "xwininfo -id $dialog | grep -q IsViewable"
  echo "$dialog"
}

# close_dialog WID TITLE: its close button; the viewer is active again.
close_dialog() {
  request_close "$1"
  wait_until 5 "the '$2' window to close" bash -c "! xwininfo -id $1 | grep -q IsViewable"
  wait_until 5 "the main window to be active again after '$2'" is_active "$WID"
}

# expect_dialog_placed WID TITLE SCREEN_LEFT SCREEN_WIDTH SCREEN_HEIGHT: the dialog's frame
# stands centred horizontally and 50 pixels above the middle of that screen (div 2 of the
# room left, by the frame); sets DIALOG_FRAME to "x y width height".
expect_dialog_placed() {
  local fx fy fw fh
  DIALOG_FRAME="$(settle frame_geometry "$1")"
  read -r fx fy fw fh <<<"$DIALOG_FRAME"
  expect_eq "$fx,$fy" "$(($3 + ($4 - fw) / 2)),$((($5 - fh) / 2 - 50))" "the '$2' window's frame (${fw}x$fh)"
}

# open_in_dialog NAME: double-click the viewer, type NAME into the picture dialog, Return.
open_in_dialog() {
  local x y w h before dialog
  before="$(windows_of "$KORVEL_PID")"
  read -r x y w h < <(client_geometry "$WID")
  activate "$WID"
  double_click $((x + w / 2)) $((y + h / 2))
  wait_until 10 "the picture dialog" _new_window_of_korvel "$before"
  dialog="$(_new_window_of_korvel "$before")"
  activate "$dialog"
  PICTURE_DIALOG_FRAME="$(settle frame_geometry "$dialog")"  # where it stood, for the caller
  xdotool key ctrl+a
  xdotool type --delay 10 "$1"
  xdotool key Return
}
_new_window_of_korvel() { windows_of "$KORVEL_PID" | grep -vxF -f <(echo "$1") | head -n 1 | grep .; }

# choose_pen_in_window SHAPE_X WIDTH_X COLOUR_X MODE: from the popup menu's " 画笔设置 " item
# (the sixth, by keyboard: separators are skipped) the pen settings window; click the shape,
# width and colour buttons at those offsets from its left (in their rows), type the raster
# mode into its box and confirm. Returns once the new pen has reached the shapes.
choose_pen_in_window() {
  local x y w h dialog dx dy
  read -r x y w h < <(client_geometry "$WID")
  click $((x + w / 2)) $((y + h / 2)) 3
  wait_until 5 "the popup menu" popup_menu_window "$KORVEL_PID"
  xdotool key Down Down Down Down Down Return
  dialog="$(wait_window_titled "$KORVEL_PID" "画笔设置")"
  read -r dx dy _ _ < <(client_geometry "$dialog")
  click $((dx + $1)) $((dy + 32))
  click $((dx + $2)) $((dy + 80))
  click $((dx + $3)) $((dy + 128))
  click $((dx + 120)) $((dy + 180))  # the raster-mode box
  xdotool key ctrl+a
  xdotool type --delay 30 "$4"
  click $((dx + 340)) $((dy + 233))  # FlatButton1, OK
  wait_until 5 "the pen settings window to close" bash -c "! xprop -id $dialog WM_STATE 2>/dev/null | grep -q Normal"
  sleep 0.3  # the new pen reaches the shapes 100 ms after OK
}

# --- input -----------------------------------------------------------------------------

# press_keys WID KEY...: activate the window, then type the keys (xdotool names: Right,
# alt+a, F2...).
press_keys() {
  local w=$1
  shift
  activate "$w"
  xdotool key --delay 40 "$@"
}

click() { xdotool mousemove "$1" "$2" click "${3:-1}"; }

double_click() { xdotool mousemove "$1" "$2" click --repeat 2 --delay 80 1; }

# drag X1 Y1 X2 Y2: press the left button, move in steps, release.
drag() {
  local x1=$1 y1=$2 x2=$3 y2=$4 i
  xdotool mousemove "$x1" "$y1" mousedown 1
  for i in 1 2 3 4 5 6 7 8; do
    xdotool mousemove $((x1 + (x2 - x1) * i / 8)) $((y1 + (y2 - y1) * i / 8))
  done
  xdotool mouseup 1
}

# --- pixels ----------------------------------------------------------------------------

pixel() { "$TOOLS_DIR/xprobe" pixel "$1" "$2"; }

# count_colour X Y W H RRGGBB TOLERANCE: pixels of that colour in the area.
count_colour() { "$TOOLS_DIR/xprobe" count "$@"; }

# colour_bbox X Y W H RRGGBB TOLERANCE: "x y w h" bounding the pixels of that colour.
colour_bbox() { "$TOOLS_DIR/xprobe" bbox "$@"; }
