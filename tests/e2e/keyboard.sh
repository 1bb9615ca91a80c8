#!/usr/bin/env bash
# The keyboard alone: the Menu key and Shift+F10 open the popup menu at the window's centre
# (its open command then runs from the keyboard), and the keypad's arrows page a series
# with Num Lock off as the arrow keys do.
source "$(dirname "$0")/lib.sh"

mkdir -p "$WORK/pics"
make_bmp 200 100 FF0000 "$WORK/pics/A01.bmp"  # client 290x145
make_bmp 200 200 0000FF "$WORK/pics/A02.bmp"  # client 290x290

start_korvel pic "$WORK/pics/A01.bmp"
wait_for_value 5 "client size at start-up" 290x145 settle client_size "$WID"

# expect_menu_at_centre KEY: the key opens the menu with its corner at the window's centre;
# Escape closes it again.
expect_menu_at_centre() {
  local x y w h mx my mw mh menu
  read -r x y w h < <(client_geometry "$WID")
  press_keys "$WID" "$1"
  wait_until 5 "the popup menu after $1" popup_menu_window "$KORVEL_PID"
  menu="$(popup_menu_window "$KORVEL_PID")"
  read -r mx my mw mh < <(client_geometry "$menu")
  expect_eq "$mx $my" "$((x + w / 2)) $((y + h / 2))" "the popup menu's corner after $1"
  xdotool key Escape
  wait_until 5 "the popup menu to close after $1" _no_popup_menu
}
_no_popup_menu() { ! popup_menu_window "$KORVEL_PID" >/dev/null; }
_only_main_window() { [ "$(windows_of "$KORVEL_PID" | wc -l)" = 1 ]; }
expect_menu_at_centre Menu
expect_menu_at_centre shift+F10
# F10 alone is no menu key.
press_keys "$WID" F10
sleep 0.3
popup_menu_window "$KORVEL_PID" >/dev/null && fail "F10 without Shift opened the popup menu"

# From the keyboard alone: Menu, then the open command's access key O opens the dialog.
before="$(windows_of "$KORVEL_PID")"
press_keys "$WID" Menu
wait_until 5 "the popup menu" popup_menu_window "$KORVEL_PID"
xdotool key o
wait_until 10 "the picture dialog from Menu, O" _new_window_of_korvel "$before"
xdotool key Escape
wait_until 5 "the picture dialog to close" _only_main_window

# The keypad's arrows with Num Lock off (the server's default) page like the arrow keys;
# with Num Lock on the same keys are digits and do nothing.
press_keys "$WID" KP_Right
wait_for_value 5 "client size after keypad Right" 290x290 settle client_size "$WID"
press_keys "$WID" KP_Up
wait_for_value 5 "client size after keypad Up" 290x145 settle client_size "$WID"
press_keys "$WID" KP_Down
wait_for_value 5 "client size after keypad Down" 290x290 settle client_size "$WID"
press_keys "$WID" KP_Left
wait_for_value 5 "client size after keypad Left" 290x145 settle client_size "$WID"
log "passed"
