#!/usr/bin/env bash
# Two monitors in one X server: a laptop (1280x800 at 0,0, the primary) and a projector
# (1024x768 to its right) on which a slide show runs full screen. Started from the show's
# button, the viewer opens at the projector's top right; maximised there, it fits the
# picture to the projector; its dialogs and error box open there; when the projector goes,
# it moves to the laptop's top right, and nothing moves when the projector comes back.
export KORVEL_TEST_SCREENS=laptop-left
source "$(dirname "$0")/lib.sh"

PROJ_LEFT=1280 PROJ_WIDTH=1024 PROJ_HEIGHT=768 LAPTOP_WIDTH=1280
make_bmp 400 300 FF00FF "$WORK/A01.bmp"  # aspect ratio 0.75: height-limited on the projector
make_bmp 512 256 FF00FF "$WORK/A02.bmp"  # 0.5: width-limited

# within_projector FRAME WHAT: the frame ("x y width height") lies on the projector.
within_projector() {
  local fx fy fw fh
  read -r fx fy fw fh <<<"$1"
  [ "$fx" -ge "$PROJ_LEFT" ] && [ $((fx + fw)) -le $((PROJ_LEFT + PROJ_WIDTH)) ] && [ $((fy + fh)) -le "$PROJ_HEIGHT" ] ||
    fail "$2 at $fx,$fy (${fw}x$fh) is not on the projector ($PROJ_LEFT..$((PROJ_LEFT + PROJ_WIDTH)))"
}

# The slide show, full screen on the projector and active; the pointer rests on the laptop.
start_other_program xlogo -geometry 600x400+1400+100
request_state "$OTHER_WID" add FULLSCREEN
wait_until 5 "the show to be full screen" has_state "$OTHER_WID" FULLSCREEN
activate "$OTHER_WID"
xdotool mousemove 200 300
start_korvel pic "$WORK/A01.bmp"
read -r fx fy fw fh < <(settle frame_geometry "$WID")
expect_eq "$((fx + fw)),$fy" "$((PROJ_LEFT + PROJ_WIDTH - 45)),-3" "the frame's right edge and top, started from the projector's show"
expect_eq "$(client_size "$WID")" 290x218 "the start-up client size on the projector"

# F1 and F2: centred on the projector, 50 pixels above its middle.
for row in "F1|帮助" "F2|画笔设置"; do
  key="${row%%|*}" title="${row#*|}"
  dialog="$(show_dialog "$key" "$title")"
  expect_dialog_placed "$dialog" "$title" "$PROJ_LEFT" "$PROJ_WIDTH" "$PROJ_HEIGHT"
  close_dialog "$dialog" "$title"
done

# The picture dialog and its error box.
open_in_dialog "$WORK/missing.bmp"
error_box="$(wait_window_titled "$KORVEL_PID" korvel)"
within_projector "$PICTURE_DIALOG_FRAME" "the picture dialog"
within_projector "$(settle frame_geometry "$error_box")" "the error box"
press_keys "$error_box" Return
wait_until 5 "the error box to close" bash -c "! xwininfo -id $error_box | grep -q IsViewable"

# Maximised on the projector: the picture fits the projector's 1024x768, as on a screen of
# that size alone (the rows of geometry.sh); Right loads the width-limited picture there.
request_state "$WID" add MAXIMIZED_VERT MAXIMIZED_HORZ
wait_until 5 "the maximised state" has_state "$WID" MAXIMIZED_VERT
for row in "A01|937x698 43 5" "A02|1004x502 5 100"; do
  name="${row%%|*}"
  read -r image_size image_left image_top <<<"${row#*|}"
  [ "$name" = A01 ] || press_keys "$WID" Right
  [ "$name" = A01 ] || wait_for_value 5 "title after Right" "Korvel  02.bmp" window_title "$WID"
  read -r x y w h < <(settle client_geometry "$WID")
  [ "$x" -ge "$PROJ_LEFT" ] && [ "$w" -eq "$PROJ_WIDTH" ] || fail "maximised to $x,$y ${w}x$h, not over the projector"
  read -r px py pw ph <<<"$(settle colour_bbox "$x" "$y" "$w" "$h" FF00FF 8)"
  expect_eq "${pw}x${ph}" "$image_size" "picture size maximised on the projector ($name)"
  expect_eq "$(((px - x) - (py - y)))" "$((image_left - image_top))" "picture's left minus top in the panel ($name)"
done
request_state "$WID" remove MAXIMIZED_VERT MAXIMIZED_HORZ
wait_until 5 "the restored state" bash -c "! xprop -id $WID _NET_WM_STATE | grep -q MAXIMIZED"
read -r x y w h < <(settle client_geometry "$WID")
expect_eq "${w}x${h}" 290x145 "client size restored with the 2:1 picture"
[ "$x" -ge "$PROJ_LEFT" ] || fail "restored at $x,$y, off the projector"

# The projector unplugged: to the laptop's top right, the same size. Plugged in again:
# nothing moves.
kill "$OTHER_PID"
read -r _ _ fw fh < <(frame_geometry "$WID")
xrandr --delmonitor PROJ >/dev/null
wait_for_value 5 "the frame once the projector is gone" "$((LAPTOP_WIDTH - 45 - fw)) -3 $fw $fh" frame_geometry "$WID"
xrandr --setmonitor PROJ "$PROJ_WIDTH/300x$PROJ_HEIGHT/200+$PROJ_LEFT+0" none >/dev/null
sleep 0.5
expect_eq "$(settle frame_geometry "$WID")" "$((LAPTOP_WIDTH - 45 - fw)) -3 $fw $fh" "the frame once the projector is back"

# Each screen its own scale: at 2 the laptop is 640x400 logical pixels, so the start-up
# rules give a client 240 wide (a screen of 800 or less), 480x360 device pixels, 45 logical
# pixels from its right edge.
kill "$KORVEL_PID"
wait "$KORVEL_PID" 2>/dev/null || true
xdotool mousemove 200 300
QT_SCREEN_SCALE_FACTORS="LAPTOP=2;PROJ=1" start_korvel pic "$WORK/A01.bmp"
read -r fx fy fw fh < <(settle frame_geometry "$WID")
expect_eq "$(client_size "$WID")" 480x360 "the start-up client size in device pixels on the laptop at scale 2"
# The frame's one-pixel border is half a logical pixel: its place may round either way.
off=$((fx + fw - (LAPTOP_WIDTH - 2 * 45)))
[ "$off" -ge -1 ] && [ "$off" -le 1 ] || fail "the frame's right edge on the laptop at scale 2 is $((fx + fw)), expected $((LAPTOP_WIDTH - 2 * 45))"
