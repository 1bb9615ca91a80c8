#!/usr/bin/env bash
# Two monitors with the primary on the right: the projector (1024x768) at 0,0 and the laptop
# (1280x800, the primary) to its right. With no window active and the pointer on neither
# (below the shorter projector), the viewer opens at the primary's top right; F1 opens over
# it; maximised, the picture fits the laptop's 1280x800.
export KORVEL_TEST_SCREENS=primary-right
source "$(dirname "$0")/lib.sh"

LAPTOP_LEFT=1024 LAPTOP_WIDTH=1280 LAPTOP_HEIGHT=800
make_bmp 400 300 FF00FF "$WORK/A01.bmp"
xdotool mousemove 100 790
start_korvel pic "$WORK/A01.bmp"
read -r fx fy fw fh < <(settle frame_geometry "$WID")
expect_eq "$((fx + fw)),$fy" "$((LAPTOP_LEFT + LAPTOP_WIDTH - 45)),-3" "the frame's right edge and top"

dialog="$(show_dialog F1 帮助)"
expect_dialog_placed "$dialog" 帮助 "$LAPTOP_LEFT" "$LAPTOP_WIDTH" "$LAPTOP_HEIGHT"
close_dialog "$dialog" 帮助

# Height-limited on 1280x800: width (800 - 65) / 0.75 = 980, height 730, left 150, top 5.
request_state "$WID" add MAXIMIZED_VERT MAXIMIZED_HORZ
wait_until 5 "the maximised state" has_state "$WID" MAXIMIZED_VERT
read -r x y w h < <(settle client_geometry "$WID")
read -r px py pw ph <<<"$(settle colour_bbox "$x" "$y" "$w" "$h" FF00FF 8)"
expect_eq "${pw}x${ph}" 980x730 "picture size maximised on the laptop"
expect_eq "$(((px - x) - (py - y)))" 145 "picture's left minus top in the panel"
