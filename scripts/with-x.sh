#!/usr/bin/env bash
# Runs a command inside a private Xvfb screen with the openbox window manager.
set -euo pipefail
display="${KORVEL_TEST_DISPLAY:-:91}"
screen="${KORVEL_TEST_SCREEN:-1024x768x24}"
Xvfb "$display" -screen 0 "$screen" -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $wm $xvfb 2>/dev/null || true' EXIT
for _ in $(seq 100); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.05; done
DISPLAY="$display" openbox >/dev/null 2>&1 &
wm=$!
for _ in $(seq 100); do DISPLAY="$display" xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && break; sleep 0.05; done
DISPLAY="$display" "$@"
