#!/usr/bin/env bash
# Runs a command inside a private Xvfb screen with a window manager (openbox by default).
#   scripts/with-x.sh COMMAND [ARGS...]
# The screen is :91 (KORVEL_TEST_DISPLAY), or the next free number when :91 is taken;
# 1024x768x24 (KORVEL_TEST_SCREEN). KORVEL_TEST_WM names the window manager: openbox,
# xfwm4, metacity, marco, kwin_x11, mutter, fluxbox or icewm (scripts/packages/
# window-managers.txt installs them). The command sees DISPLAY, KORVEL_E2E_DISPLAY (the
# end-to-end tests drive only a display so marked) and KORVEL_E2E_WM. KORVEL_TEST_SCREENS
# names a layout of two monitors (laptop-left, primary-right: tests/e2e/two_screens_server.sh),
# served by Xorg's dummy driver instead of Xvfb; the command sees it as KORVEL_E2E_SCREENS.
# Exits with the command's status, or 77 (skipped) when the window manager or the
# two-monitor server is not available.
set -euo pipefail
display="${KORVEL_TEST_DISPLAY:-:91}"
screen="${KORVEL_TEST_SCREEN:-1024x768x24}"
wm_name="${KORVEL_TEST_WM:-openbox}"
wm=""
xvfb=""
bus=""
home=""
# stop PID: end a process we started; one that ignores the request (fluxbox, at times)
# is killed after two seconds.
stop() {
  [ -n "$1" ] || return 0
  kill "$1" 2>/dev/null || return 0
  for _ in $(seq 40); do ps -o stat= -p "$1" | grep -qv "^Z" || return 0; sleep 0.05; done
  kill -KILL "$1" 2>/dev/null || true
}
cleanup() {
  stop "$wm"
  stop "$bus"
  stop "$xvfb"
  wait 2>/dev/null || true
  [ -z "$home" ] || rm -rf "$home"
}
trap cleanup EXIT

# How each manager is started on a bare X server; the desktop managers want a session bus.
wm_env=()
case "$wm_name" in
  openbox) wm_command=(openbox) ;;
  xfwm4) wm_command=(xfwm4 --compositor=off) ;;
  metacity) wm_command=(metacity --replace) ;;
  marco) wm_command=(marco --replace) ;;
  # Without compositing: on a software renderer it takes most of a core, and stacking
  # is the same either way.
  kwin_x11) wm_command=(kwin_x11 --replace) wm_env=(KWIN_COMPOSE=N) ;;
  mutter) wm_command=(mutter --x11 --replace) ;;
  fluxbox) wm_command=(fluxbox) ;;
  icewm) wm_command=(icewm) ;;
  *) echo "with-x: unknown window manager '$wm_name'" >&2; exit 2 ;;
esac
if ! command -v "${wm_command[0]}" >/dev/null; then
  echo "SKIP: window manager $wm_name is not installed (scripts/packages/window-managers.txt)" >&2
  exit 77
fi

server_up() { xdpyinfo -display "$1" >/dev/null 2>&1; }

screens="${KORVEL_TEST_SCREENS:-}"
here="$(cd "$(dirname "$0")" && pwd)"
number="${display#:}"
for _ in $(seq 20); do
  if ! server_up ":$number" && [ ! -e "/tmp/.X$number-lock" ]; then
    if [ -n "$screens" ]; then
      status=0
      xvfb="$("$here/../tests/e2e/two_screens_server.sh" ":$number" "$screens")" || status=$?
      [ "$status" -ne 77 ] || exit 77
    else
      Xvfb ":$number" -screen 0 "$screen" -nolisten tcp -s 0 -dpms >/dev/null 2>&1 &
      xvfb=$!
    fi
    for _ in $(seq 100); do
      server_up ":$number" && break
      kill -0 "$xvfb" 2>/dev/null || break
      sleep 0.05
    done
    # The server that answers must be ours: a test that just ended may still be shutting its
    # server down on this number, and ours then exits at once ("already active").
    sleep 0.1
    server_up ":$number" && kill -0 "$xvfb" 2>/dev/null && break
    kill "$xvfb" 2>/dev/null || true
    xvfb=""
  fi
  number=$((number + 1))
done
[ -n "$xvfb" ] || { echo "with-x: could not start Xvfb near $display" >&2; exit 1; }
display=":$number"

wm_up() { DISPLAY="$display" xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
wm_log="$(mktemp -t "korvel-$wm_name.XXXXXX")"
if [ "$wm_name" != openbox ]; then
  # A fresh home each time: no settings left from an earlier run, and the managers that
  # write their configuration on first start (fluxbox, icewm) write it there.
  home="$(mktemp -d -t "korvel-$wm_name-home.XXXXXX")"
  export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache"
  export GSETTINGS_BACKEND=memory
  if command -v dbus-daemon >/dev/null; then
    read -r bus_address bus < <(dbus-daemon --session --fork --print-address=1 --print-pid=1 | paste -sd' ')
    export DBUS_SESSION_BUS_ADDRESS="$bus_address"
  fi
fi
# The window manager has (rarely) not come up on a loaded machine; a second start is given.
for attempt in 1 2; do
  env DISPLAY="$display" "${wm_env[@]}" "${wm_command[@]}" >"$wm_log" 2>&1 &
  wm=$!
  for _ in $(seq 200); do
    wm_up && break
    kill -0 "$wm" 2>/dev/null || break
    sleep 0.05
  done
  wm_up && break
  echo "with-x: $wm_name did not come up on $display (attempt $attempt):" >&2
  cat "$wm_log" >&2
  kill "$wm" 2>/dev/null || true
  wait "$wm" 2>/dev/null || true
  wm=""
done
rm -f "$wm_log"
[ -n "$wm" ] || { echo "with-x: no window manager on $display" >&2; exit 1; }
DISPLAY="$display" KORVEL_E2E_DISPLAY="$display" KORVEL_E2E_WM="$wm_name" KORVEL_E2E_SCREENS="$screens" "$@"
