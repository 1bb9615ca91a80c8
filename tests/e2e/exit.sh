#!/usr/bin/env bash
# Both ways out end the process: the last item of the popup menu, and the window
# manager's close (Alt+F4, the close button).
source "$(dirname "$0")/lib.sh"

# popup_menu_window PID: the visible override-redirect window of PID (the open menu).
popup_menu_window() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$1" 2>/dev/null); do
    xwininfo -id "$w" | grep -q 'Override Redirect State: yes' && { echo "$w"; return 0; }
  done
  return 1
}

start_korvel
read -r x y w h < <(client_geometry "$WID")
activate "$WID"
click $((x + w / 2)) $((y + h / 2)) 3
wait_until 5 "the popup menu" popup_menu_window "$KORVEL_PID"
read -r mx my mw mh < <(client_geometry "$(popup_menu_window "$KORVEL_PID")")
click $((mx + mw / 2)) $((my + mh - 8))
expect_exit "$KORVEL_PID"

start_korvel
press_keys "$WID" alt+F4
expect_exit "$KORVEL_PID"

start_korvel
request_close "$WID"
expect_exit "$KORVEL_PID"
