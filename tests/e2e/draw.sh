#!/usr/bin/env bash
# Drawing: Alt+A turns the pen on for ellipses, a drag draws a red outline over the
# picture, a colour key changes the next shape, Alt+C clears everything.
source "$(dirname "$0")/lib.sh"

make_bmp 400 300 FFFFFF "$WORK/white.bmp"
start_korvel pic "$WORK/white.bmp"
read -r x y w h < <(client_geometry "$WID")

# A drag with the pen off draws nothing.
drag $((x + 40)) $((y + 40)) $((x + 200)) $((y + 160))
expect_eq "$(count_colour "$x" "$y" "$w" "$h" FF0000 40)" 0 "red pixels after a drag with the pen off"

# Ellipse from (60,50) to (220,170) in the client area: an outline about 160x120.
press_keys "$WID" alt+a
drag $((x + 60)) $((y + 50)) $((x + 220)) $((y + 170))
read -r ex ey ew eh <<<"$(colour_bbox "$x" "$y" "$w" "$h" FF0000 40)"
[ "${ex:-none}" != none ] || fail "no red outline after Alt+A and a drag"
# The panel's thin frame may shift the whole figure by a few pixels; its size is exact
# within the pen's width.
[ $((ex - x - 60)) -ge -1 ] && [ $((ex - x - 60)) -le 4 ] && [ $((ey - y - 50)) -ge -1 ] && [ $((ey - y - 50)) -le 4 ] ||
  fail "ellipse starts at $((ex - x)),$((ey - y)) in the client area, expected about 60,50"
[ $((ew - 160)) -ge -4 ] && [ $((ew - 160)) -le 1 ] && [ $((eh - 120)) -ge -4 ] && [ $((eh - 120)) -le 1 ] ||
  fail "ellipse outline is ${ew}x${eh}, expected about 160x120"
# An outline, not a filled figure nor a box: the middle and the box's corners stay white.
expect_eq "$(pixel $((ex + ew / 2)) $((ey + eh / 2)))" FFFFFF "colour inside the ellipse"
expect_eq "$(pixel $((ex + 2)) $((ey + 2)))" FFFFFF "colour at the corner of the ellipse's box"
red_pixels="$(count_colour "$x" "$y" "$w" "$h" FF0000 40)"
# A 3-pixel outline around a 160x120 ellipse is about 3 x 440 pixels.
[ "$red_pixels" -gt 900 ] && [ "$red_pixels" -lt 2200 ] ||
  fail "$red_pixels red pixels, expected a 3-pixel ellipse outline of about 1300"

# Alt+W: the next shape is lime; the red one keeps its colour.
press_keys "$WID" alt+w
drag $((x + 240)) $((y + 60)) $((x + 280)) $((y + 120))
[ "$(count_colour "$x" "$y" "$w" "$h" 00FF00 40)" -gt 100 ] || fail "no lime outline after Alt+W and a drag"
expect_eq "$(count_colour "$x" "$y" "$w" "$h" FF0000 40)" "$red_pixels" "red pixels after drawing a lime shape"

# Alt+C clears the drawing and turns the pen off.
press_keys "$WID" alt+c
wait_for_value 5 "red pixels after Alt+C" 0 count_colour "$x" "$y" "$w" "$h" FF0000 40
expect_eq "$(count_colour "$x" "$y" "$w" "$h" 00FF00 40)" 0 "lime pixels after Alt+C"
drag $((x + 40)) $((y + 40)) $((x + 200)) $((y + 160))
expect_eq "$(count_colour "$x" "$y" "$w" "$h" 00FF00 40)" 0 "lime pixels after a drag once the pen is off"

# Any resize clears the drawing too (back to red first: the pen kept lime).
press_keys "$WID" alt+q alt+a
drag $((x + 60)) $((y + 50)) $((x + 220)) $((y + 170))
[ "$(count_colour "$x" "$y" "$w" "$h" FF0000 40)" -gt 900 ] || fail "no red outline for the drawing before the resize"
xdotool windowsize "$WID" 360 10
wait_for_value 5 "client size after asking for a width of 360" 360x270 client_size "$WID"
read -r x y w h < <(client_geometry "$WID")
wait_for_value 5 "red pixels after a resize" 0 count_colour "$x" "$y" "$w" "$h" FF0000 40

# Line bars: Alt+1 … Alt+9 give bars 1, 2, 3, 4, 6, 9, 12, 15 and 20 pixels thick, lying on
# and below the press row from the press point on.
press_keys "$WID" alt+c alt+q alt+f
read -r x y w h < <(client_geometry "$WID")
widths=(1 2 3 4 6 9 12 15 20)
for n in 1 2 3 4 5 6 7 8 9; do
  press_keys "$WID" "alt+$n"
  top=$((5 + (n - 1) * 22))
  drag $((x + 40)) $((y + top)) $((x + 140)) $((y + top + 2))
  expect_eq "$(colour_bbox "$x" $((y + top - 1)) "$w" 22 FF0000 40)" \
    "$((x + 40)) $((y + top)) 100 ${widths[n - 1]}" "bar drawn after Alt+$n from $((top)) down"
done
