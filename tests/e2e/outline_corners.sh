#!/usr/bin/env bash
# A wide outline's corners are round, as the system's wide pens join lines, and the same in
# every raster mode: a 20-pixel rectangle drawn in the copy mode (Alt+9, Alt+S) and one drawn
# in the XOR mode (the pen settings window) mark the same corner pixels.
source "$(dirname "$0")/lib.sh"

make_bmp 400 300 FFFFFF "$WORK/white.bmp"
start_korvel pic "$WORK/white.bmp"
read -r x y w h < <(client_geometry "$WID")

# corner COLOUR: the pixels of that colour in the 14x14 square at the figure's top-left corner.
corner() { count_colour $((x + 40)) $((y + 40)) 14 14 "$1" 40; }

press_keys "$WID" alt+9 alt+s
drag $((x + 40)) $((y + 40)) $((x + 200)) $((y + 160))
wait_until 5 "the red rectangle" bash -c "[ \"\$($TOOLS_DIR/xprobe count $((x + 100)) $((y + 40)) 1 20 FF0000 40)\" = 20 ]"
copy_corner="$(corner FF0000)"
expect_eq "$(pixel $((x + 40)) $((y + 40)))" FFFFFF "the outer corner pixel in the copy mode (round)"
press_keys "$WID" alt+c

# The same pen in the XOR mode: red XOR white is cyan.
click $((x + w / 2)) $((y + h / 2)) 3
wait_until 5 "the popup menu" popup_menu_window "$KORVEL_PID"
xdotool key Down Down Down Down Down Return
dialog="$(wait_window_titled "$KORVEL_PID" "画笔设置")"
read -r dx dy _ _ < <(client_geometry "$dialog")
click $((dx + 148)) $((dy + 32))   # RB12, the rectangle
click $((dx + 400)) $((dy + 80))   # RB29, width 20
click $((dx + 72)) $((dy + 128))   # RB31, red
click $((dx + 120)) $((dy + 180))  # the raster-mode box
xdotool key ctrl+a
xdotool type --delay 30 pmXor
click $((dx + 340)) $((dy + 233))  # FlatButton1, OK
wait_until 5 "the pen settings window to close" bash -c "! xprop -id $dialog WM_STATE 2>/dev/null | grep -q Normal"
sleep 0.3  # the new pen reaches the shapes 100 ms after OK
drag $((x + 40)) $((y + 40)) $((x + 200)) $((y + 160))
wait_until 5 "the cyan rectangle" bash -c "[ \"\$($TOOLS_DIR/xprobe count $((x + 100)) $((y + 40)) 1 20 00FFFF 40)\" = 20 ]"
expect_eq "$(corner 00FFFF)" "$copy_corner" "corner pixels in the XOR mode (as many as in the copy mode)"
expect_eq "$(pixel $((x + 40)) $((y + 40)))" FFFFFF "the outer corner pixel in the XOR mode (round)"
log "passed"
