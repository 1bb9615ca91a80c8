#!/usr/bin/env bash
# F2 opens the pen settings window and F1 the help window, each centred horizontally and
# 50 pixels above the middle of the screen; closing one gives the keys back to the viewer.
source "$(dirname "$0")/lib.sh"

start_korvel
for row in "F2|画笔设置" "F1|帮助" "F2|画笔设置"; do
  key="${row%%|*}" title="${row#*|}"
  press_keys "$WID" "$key"
  dialog="$(wait_window_titled "$KORVEL_PID" "$title")"
  # Centred on the outer size. The frame is the window manager's, unknown to the program
  # before the first showing, so the place may be off by up to half the frame's size.
  read -r fx fy fw fh < <(settle frame_geometry "$dialog")
  read -r _ _ cw ch < <(client_geometry "$dialog")
  dx=$((fx - (1024 - fw) / 2)) dy=$((fy - ((768 - fh) / 2 - 50)))
  [ "${dx#-}" -le $(((fw - cw + 1) / 2)) ] && [ "${dy#-}" -le $(((fh - ch + 1) / 2)) ] ||
    fail "the '$title' window stands at $fx,$fy, $dx,$dy from centred 50 px above the middle"
  [ "$dx $dy" = "0 0" ] || log "note: '$title' window is $dx,$dy from the exact place"
  request_close "$dialog"
  wait_until 5 "the '$title' window to close" bash -c "! xwininfo -id $dialog | grep -q IsViewable"
  wait_until 5 "the main window to be active again after '$title'" is_active "$WID"
done
process_running "$KORVEL_PID" || fail "korvel ended when one of its dialogs was closed"
