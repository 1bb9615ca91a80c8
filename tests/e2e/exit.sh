#!/usr/bin/env bash
# Both ways out end the process: the last item of the popup menu, and the window
# manager's close (Alt+F4, the close button).
source "$(dirname "$0")/lib.sh"

item_lit() { [ "$(pixel "$item_x" "$item_y")" != "$unlit" ]; }

log "the last item of the popup menu"
start_korvel
read -r x y w h < <(client_geometry "$WID")
activate "$WID"
click $((x + w / 2)) $((y + h / 2)) 3
wait_until 5 "the popup menu" popup_menu_window "$KORVEL_PID"
read -r mx my mw mh < <(client_geometry "$(popup_menu_window "$KORVEL_PID")")
# As a user does: point at the item, see it highlighted, then click. A click sent the moment
# the menu is mapped can reach it before it takes input.
item_x=$((mx + mw / 2)) item_y=$((my + mh - 8))
unlit="$(pixel "$item_x" "$item_y")"
xdotool mousemove "$item_x" "$item_y"
wait_until 5 "the last menu item to highlight" item_lit
click "$item_x" "$item_y"
expect_exit "$KORVEL_PID"

log "Alt+F4"
start_korvel
press_keys "$WID" alt+F4
# The window manager, not Korvel, turns the keys into a close request; under load it has
# (rarely) missed synthetic keys. Korvel's side of a close request is checked by the close
# button below, which sends one without a second chance.
if ! wait_for_exit "$KORVEL_PID" 3; then
  log "still running 3 s after Alt+F4: pressing it once more"
  press_keys "$WID" alt+F4
fi
expect_exit "$KORVEL_PID"

log "the close button"
start_korvel
request_close "$WID"
expect_exit "$KORVEL_PID"
