#!/usr/bin/env bash
# Minimising the full-screen program the viewer stays in front of: the window manager
# takes the viewer along (it is that window's helper then), and the viewer comes back;
# a viewer the presenter had minimised stays minimised.
source "$(dirname "$0")/lib.sh"

make_bmp 200 150 FF00FF "$WORK/A01.bmp"
iconic() { xprop -id "$1" WM_STATE | grep -q 'window state: Iconic'; }
shows_picture() {
  local x y w h
  read -r x y w h < <(client_geometry "$WID") || return 1
  [ "$(count_colour "$x" "$y" "$w" "$h" FF00FF 8)" -ge $((w * h * 9 / 10)) ]
}

start_korvel pic "$WORK/A01.bmp"
start_other_program xlogo -geometry 700x500+200+0
request_state "$OTHER_WID" add FULLSCREEN
wait_until 5 "xlogo to be full screen" has_state "$OTHER_WID" FULLSCREEN
activate "$OTHER_WID"
wait_until 5 "the viewer in front of the full-screen xlogo" shows_picture
xdotool windowminimize "$OTHER_WID"
wait_until 5 "xlogo to be minimised" iconic "$OTHER_WID"
wait_until 5 "the viewer to come back after xlogo was minimised" shows_picture
iconic "$WID" && fail "the viewer is still minimised"

# The presenter minimises the viewer over the show (its window is active then): it stays
# minimised, whatever the window manager does with the show.
xdotool windowmap "$OTHER_WID"
activate "$OTHER_WID"
wait_until 5 "the viewer in front of the full-screen xlogo again" shows_picture
activate "$WID"
xdotool windowminimize "$WID"
wait_until 5 "the viewer to be minimised" iconic "$WID"
sleep 0.5
iconic "$WID" || fail "the viewer the presenter minimised came back"
