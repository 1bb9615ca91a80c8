#!/usr/bin/env bash
# F2 opens the pen settings window and F1 the help window, each centred horizontally and
# 50 pixels above the middle of the screen; closing one gives the keys back to the viewer.
source "$(dirname "$0")/lib.sh"

start_korvel
for row in "F2|画笔设置" "F1|帮助" "F2|画笔设置"; do
  key="${row%%|*}" title="${row#*|}"
  press_keys "$WID" "$key"
  dialog="$(wait_window_titled "$KORVEL_PID" "$title")"
  read -r fx fy fw fh < <(settle frame_geometry "$dialog")
  expect_eq "$fx $fy" "$(((1024 - fw) / 2)) $(((768 - fh) / 2 - 50))" "place of the '$title' window"
  request_close "$dialog"
  wait_until 5 "the '$title' window to close" bash -c "! xwininfo -id $dialog | grep -q IsViewable"
  wait_until 5 "the main window to be active again after '$title'" is_active "$WID"
done
process_running "$KORVEL_PID" || fail "korvel ended when one of its dialogs was closed"
