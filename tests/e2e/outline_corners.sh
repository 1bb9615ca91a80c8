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
choose_pen_in_window 148 400 72 pmXor  # RB12 the rectangle, RB29 width 20, RB31 red
drag $((x + 40)) $((y + 40)) $((x + 200)) $((y + 160))
wait_until 5 "the cyan rectangle" bash -c "[ \"\$($TOOLS_DIR/xprobe count $((x + 100)) $((y + 40)) 1 20 00FFFF 40)\" = 20 ]"
expect_eq "$(corner 00FFFF)" "$copy_corner" "corner pixels in the XOR mode (as many as in the copy mode)"
expect_eq "$(pixel $((x + 40)) $((y + 40)))" FFFFFF "the outer corner pixel in the XOR mode (round)"
log "passed"
