#!/usr/bin/env bash
# F2 opens the pen settings window and F1 the help window. Each frame stands centred
# horizontally and 50 pixels above the middle of the screen when the window is first shown;
# a window the presenter dragged elsewhere comes back there on its next showing. Closing
# one gives the keys back to the viewer.
source "$(dirname "$0")/lib.sh"

start_korvel
for row in "F2|画笔设置" "F1|帮助"; do
  key="${row%%|*}" title="${row#*|}"
  dialog="$(show_dialog "$key" "$title")"
  expect_dialog_placed "$dialog" "$title" 0 1024 768
  read -r fx fy fw fh <<<"$DIALOG_FRAME"
  log "'$title' frame ${fw}x$fh at $fx,$fy"

  # Dragged by its title bar, it keeps its new place when it is shown again.
  drag $((fx + fw / 2)) $((fy + 10)) $((fx + fw / 2 - 120)) $((fy + 10 + 70))
  read -r mx my _ _ < <(settle frame_geometry "$dialog")
  [ "$mx,$my" != "$fx,$fy" ] || fail "the '$title' window did not follow the drag"
  close_dialog "$dialog" "$title"
  dialog="$(show_dialog "$key" "$title")"
  read -r ax ay _ _ < <(settle frame_geometry "$dialog")
  expect_eq "$ax,$ay" "$mx,$my" "the '$title' window's place on its second showing, after a drag"
  close_dialog "$dialog" "$title"
done
process_running "$KORVEL_PID" || fail "korvel ended when one of its dialogs was closed"

# Minimised although modal (openbox and kwin_x11 offer it for any dialog): the help window
# and the viewer come back at once, the help window still open over the viewer.
iconic() { xprop -id "$1" WM_STATE | grep -q 'window state: Iconic'; }
dialog="$(show_dialog F1 帮助)"
xdotool windowminimize "$dialog"
sleep 0.3
wait_until 5 "the help window to be shown again after minimising it" bash -c "xwininfo -id $dialog | grep -q IsViewable"
wait_until 5 "the viewer to be shown with it" bash -c "xwininfo -id $WID | grep -q IsViewable"
iconic "$WID" && fail "the viewer stayed minimised with its help window"
close_dialog "$dialog" 帮助
