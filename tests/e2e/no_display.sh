#!/usr/bin/env bash
# Without a display the program says so on standard error and exits 1 (not Qt's abort);
# --help, --version and the display-less Qt platforms still work, and scripts/run.sh says the
# same before it installs or builds anything. Needs no X server.
#   no_display.sh KORVEL_BINARY SOURCE_DIR
set -uo pipefail
KORVEL="$(realpath "${1:?usage: $0 KORVEL_BINARY SOURCE_DIR}")"
SOURCE_DIR="$(realpath "${2:?usage: $0 KORVEL_BINARY SOURCE_DIR}")"
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
work="$(mktemp -d /tmp/korvel-nodisplay-XXXXXX)"
trap 'rm -rf "$work"' EXIT

# A display number no X server holds.
free=7000
while [ -e "/tmp/.X$free-lock" ] || [ -e "/tmp/.X11-unix/X$free" ]; do free=$((free + 1)); done

# expect STATUS STDERR_TEXT ENV_ASSIGNMENTS -- ARGS: runs korvel without a display, with a
# timeout (status 124: still running, i.e. it started).
expect() {
  local want_status="$1" want_err="$2"; shift 2
  local env=(-u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE)
  while [ "$1" != -- ]; do env+=("$1"); shift; done
  shift
  local status=0
  env "${env[@]}" timeout 3 "$KORVEL" "$@" >"$work/out" 2>"$work/err" </dev/null || status=$?
  local label="${env[*]:8} korvel $*"
  [ "$status" = "$want_status" ] || fail "$label: exit $status, not $want_status; stderr: $(head -3 "$work/err")"
  if [ -n "$want_err" ]; then
    [ "$(cat "$work/err")" = "$want_err" ] || fail "$label: stderr is '$(cat "$work/err")', not '$want_err'"
  else
    ! grep -q 'cannot open the display' "$work/err" || fail "$label: refused a display-less platform"
  fi
}

unset_message="korvel: cannot open the display (DISPLAY is not set)"
picture="$SOURCE_DIR/examples/A01.wmf"
expect 1 "$unset_message" -- pic "$picture"
expect 1 "$unset_message" -- 
expect 1 "$unset_message" DISPLAY= -- pic "$picture"
expect 1 "$unset_message" QT_QPA_PLATFORM=xcb -- pic "$picture"
expect 1 "$unset_message" XDG_SESSION_TYPE=wayland WAYLAND_DISPLAY=wayland-0 -- pic "$picture"
expect 1 "korvel: cannot open the display :$free (no X server accepts a connection there)" DISPLAY=:$free --
expect 1 "korvel: cannot open the display :$free (no X server accepts a connection there)" -- -display :$free
expect 0 "" -- --help
expect 0 "" -- --version
# Platforms that need no display start (and are stopped by the timeout), each on its own even
# while another display-less viewer of the same user runs: only an X display has one viewer.
mkdir -m 700 "$work/runtime"
env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=offscreen \
  timeout 5 "$KORVEL" pic "$picture" >/dev/null 2>&1 </dev/null &
first=$!
sleep 1
expect 124 "" XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=offscreen -- pic "$picture"
expect 124 "" XDG_RUNTIME_DIR="$work/runtime" -- -platform offscreen
kill "$first" 2>/dev/null || true
wait "$first" 2>/dev/null || true

# scripts/run.sh refuses before installing or building anything.
status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 20 bash "$SOURCE_DIR/scripts/run.sh" pic "$picture" \
  >"$work/out" 2>"$work/err" </dev/null || status=$?
[ "$status" = 1 ] || fail "run.sh without a display: exit $status, not 1"
grep -qx "$unset_message" "$work/err" || fail "run.sh without a display said: $(cat "$work/err")"
[ ! -s "$work/out" ] || fail "run.sh without a display printed: $(cat "$work/out")"

[ "$failures" -eq 0 ] || exit 1
echo "no display: refused with the message, --help, --version and offscreen work"
