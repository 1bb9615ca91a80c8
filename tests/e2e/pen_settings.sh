#!/usr/bin/env bash
# The pen settings window with real pointer input: from the popup menu choose an ellipse,
# blue, width 9 and the XOR raster mode, confirm, and draw: over white, a blue pen XORed
# gives yellow. A resize clears the drawing.
source "$(dirname "$0")/lib.sh"

make_bmp 400 300 FFFFFF "$WORK/white.bmp"
start_korvel pic "$WORK/white.bmp"
read -r x y w h < <(client_geometry "$WID")

# Right click, then the sixth item (" 画笔设置 ") by keyboard: separators are skipped.
click $((x + w / 2)) $((y + h / 2)) 3
wait_until 5 "the popup menu" popup_menu_window "$KORVEL_PID"
xdotool key Down Down Down Down Down Return
dialog="$(wait_window_titled "$KORVEL_PID" "画笔设置")"
read -r dx dy _ _ < <(client_geometry "$dialog")

click $((dx + 72)) $((dy + 32))    # RB14, the ellipse
click $((dx + 280)) $((dy + 80))   # RB26, width 9
click $((dx + 216)) $((dy + 128))  # RB33, blue
click $((dx + 120)) $((dy + 180))  # the raster-mode box
xdotool key ctrl+a
xdotool type --delay 30 pmXor
click $((dx + 340)) $((dy + 233))  # FlatButton1, OK
wait_until 5 "the pen settings window to close" bash -c "! xprop -id $dialog WM_STATE 2>/dev/null | grep -q Normal"
sleep 0.3  # the new pen reaches the shapes 100 ms after OK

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
