#!/usr/bin/env bash
# The pen settings window with real pointer input: from the popup menu choose an ellipse,
# blue, width 9 and the XOR raster mode, confirm, and draw: over white, a blue pen XORed
# gives yellow. A resize clears the drawing.
source "$(dirname "$0")/lib.sh"

make_bmp 400 300 FFFFFF "$WORK/white.bmp"
start_korvel pic "$WORK/white.bmp"
read -r x y w h < <(client_geometry "$WID")

# RB14 the ellipse, RB26 width 9, RB33 blue, the XOR mode.
choose_pen_in_window 72 280 216 pmXor

drag $((x + 60)) $((y + 50)) $((x + 260)) $((y + 200))
yellow="$(count_colour "$x" "$y" "$w" "$h" FFFF00 40)"
# A 9-pixel outline around a 200x150 ellipse is about 9 x 550 pixels.
[ "$yellow" -gt 3000 ] && [ "$yellow" -lt 7000 ] ||
  fail "$yellow yellow (blue XOR white) pixels, expected a 9-pixel ellipse outline of about 4900"
expect_eq "$(count_colour "$x" "$y" "$w" "$h" 0000FF 40)" 0 "plain blue pixels (the pen should be XORed)"
expect_eq "$(pixel $((x + 160)) $((y + 125)))" FFFFFF "colour inside the ellipse"

xdotool windowsize "$WID" 360 10
wait_for_value 5 "client size after asking for a width of 360" 360x270 client_size "$WID"
read -r x y w h < <(client_geometry "$WID")
wait_for_value 5 "yellow pixels after a resize" 0 count_colour "$x" "$y" "$w" "$h" FFFF00 40
