#!/usr/bin/env bash
# Runs a command inside a private Xvfb screen with the openbox window manager.
#   scripts/with-x.sh COMMAND [ARGS...]
# The screen is :91 (KORVEL_TEST_DISPLAY), or the next free number when :91 is taken;
# 1024x768x24 (KORVEL_TEST_SCREEN). The command sees DISPLAY and KORVEL_E2E_DISPLAY (the
# end-to-end tests drive only a display so marked). Exits with the command's status.
set -euo pipefail
display="${KORVEL_TEST_DISPLAY:-:91}"
screen="${KORVEL_TEST_SCREEN:-1024x768x24}"
wm=""
xvfb=""
trap '[ -n "$wm" ] && kill "$wm" 2>/dev/null; [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null; wait 2>/dev/null || true' EXIT

server_up() { xdpyinfo -display "$1" >/dev/null 2>&1; }

number="${display#:}"
for _ in $(seq 20); do
  if ! server_up ":$number" && [ ! -e "/tmp/.X$number-lock" ]; then
    Xvfb ":$number" -screen 0 "$screen" -nolisten tcp -s 0 -dpms >/dev/null 2>&1 &
    xvfb=$!
    for _ in $(seq 100); do
      server_up ":$number" && break
      kill -0 "$xvfb" 2>/dev/null || break
      sleep 0.05
    done
    server_up ":$number" && break
    xvfb=""
  fi
  number=$((number + 1))
done
[ -n "$xvfb" ] || { echo "with-x: could not start Xvfb near $display" >&2; exit 1; }
display=":$number"

wm_up() { DISPLAY="$display" xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
wm_log="$(mktemp -t korvel-openbox.XXXXXX)"
# The window manager has (rarely) not come up on a loaded machine; a second start is given.
for attempt in 1 2; do
  DISPLAY="$display" openbox >"$wm_log" 2>&1 &
  wm=$!
  for _ in $(seq 200); do
    wm_up && break
    kill -0 "$wm" 2>/dev/null || break
    sleep 0.05
  done
  wm_up && break
  echo "with-x: openbox did not come up on $display (attempt $attempt):" >&2
  cat "$wm_log" >&2
  kill "$wm" 2>/dev/null || true
  wait "$wm" 2>/dev/null || true
  wm=""
done
rm -f "$wm_log"
[ -n "$wm" ] || { echo "with-x: no window manager on $display" >&2; exit 1; }
DISPLAY="$display" KORVEL_E2E_DISPLAY="$display" "$@"
