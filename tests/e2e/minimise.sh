#!/usr/bin/env bash
# Minimising and restoring keep the drawing and the pen: only a change of the client size
# clears them. The presenter who minimises the viewer (or the slide show it goes with) for
# a moment finds the marks where they were.
source "$(dirname "$0")/lib.sh"

make_bmp 400 300 FFFFFF "$WORK/white.bmp"
iconic() { xprop -id "$1" WM_STATE | grep -q 'window state: Iconic'; }
start_korvel pic "$WORK/white.bmp"
read -r x y w h < <(client_geometry "$WID")
press_keys "$WID" alt+a
drag $((x + 60)) $((y + 50)) $((x + 160)) $((y + 130))
red="$(count_colour "$x" "$y" "$w" "$h" FF0000 40)"
[ "$red" -gt 300 ] || fail "no red ellipse after Alt+A and a drag ($red red pixels)"

xdotool windowminimize "$WID"
wait_until 5 "the viewer to be minimised" iconic "$WID"
xdotool windowmap "$WID"
wait_until 5 "the viewer to be restored" bash -c "xwininfo -id $WID | grep -q IsViewable"
activate "$WID"
expect_eq "$(settle client_geometry "$WID")" "$x $y $w $h" "client geometry after minimising and restoring"
expect_eq "$(count_colour "$x" "$y" "$w" "$h" FF0000 40)" "$red" "red pixels after minimising and restoring"

# The pen is still on: the next drag draws the next shape.
drag $((x + 180)) $((y + 50)) $((x + 260)) $((y + 130))
more="$(count_colour "$x" "$y" "$w" "$h" FF0000 40)"
[ "$more" -gt $((red + 300)) ] || fail "a drag after restoring drew nothing ($more red pixels, $red before): the pen went off"

# The slide show minimised for a moment takes the viewer along (openbox minimises a window's
# helpers with it) and the viewer comes back: with its drawing.
start_other_program xlogo -geometry 700x500+100+100
request_state "$OTHER_WID" add FULLSCREEN
wait_until 5 "xlogo to be full screen" has_state "$OTHER_WID" FULLSCREEN
activate "$OTHER_WID"
sleep 0.3
marked="$(count_colour "$x" "$y" "$w" "$h" FF0000 40)"
[ "$marked" -eq "$more" ] || fail "the drawing in front of the full-screen xlogo: $marked red pixels, $more before"
xdotool windowminimize "$OTHER_WID"
wait_until 5 "xlogo to be minimised" iconic "$OTHER_WID"
wait_until 5 "the viewer to come back after the show was minimised" bash -c "xwininfo -id $WID | grep -q IsViewable"
wait_for_value 5 "red pixels once the viewer is back" "$more" count_colour "$x" "$y" "$w" "$h" FF0000 40
kill "$OTHER_PID"

# A resize still clears the drawing.
xdotool windowsize "$WID" 360 10
wait_for_value 5 "client size after asking for a width of 360" 360x270 client_size "$WID"
read -r x y w h < <(client_geometry "$WID")
wait_for_value 5 "red pixels after a resize" 0 count_colour "$x" "$y" "$w" "$h" FF0000 40
