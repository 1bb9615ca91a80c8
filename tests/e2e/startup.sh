#!/usr/bin/env bash
# Start-up on a 1024x768 screen: the small window at the top right corner, titled
# "Korvel", in the "above" layer, and still in front after another program is activated.
source "$(dirname "$0")/lib.sh"

start_korvel
expect_eq "$(window_title "$WID")" "Korvel" "title at start-up"
expect_eq "$(client_size "$WID")" "290x218" "client size (290 wide, 290 x 0.75 rounded to even)"

read -r frame_x frame_y frame_w frame_h < <(frame_geometry "$WID")
expect_eq "$((1024 - (frame_x + frame_w)))" 45 "gap between the frame's right edge and the screen's"
expect_eq "$frame_y" -3 "top of the frame"

has_state "$WID" ABOVE || fail "main window lacks _NET_WM_STATE_ABOVE"

# Another program's window over the same place, then activated: the viewer stays in front.
start_other_program xlogo -geometry 700x500+200+0
activate "$OTHER_WID"
sleep 0.3 # let any re-stacking after the activation reach the server
has_state "$WID" ABOVE || fail "main window lost _NET_WM_STATE_ABOVE after another program was activated"
[ "$(stacking_position "$WID")" -gt "$(stacking_position "$OTHER_WID")" ] ||
  fail "main window is stacked below the activated window: $(managed_windows | tr '\n' ' ')"
expect_eq "$(client_size "$WID")" "290x218" "client size after another program was activated"
