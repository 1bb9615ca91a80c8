#!/usr/bin/env bash
# Picture geometry: the height follows the width when the window is resized; maximising
# lays the picture out over the screen with its proportions; restoring returns.
source "$(dirname "$0")/lib.sh"

# Resizing through the width: the height follows (start picture, aspect ratio 0.75).
start_korvel
xdotool windowsize "$WID" 400 100
wait_for_value 5 "client size after asking for a width of 400" 400x300 client_size "$WID"
xdotool windowsize "$WID" 400 500
expect_eq "$(settle client_size "$WID")" 400x300 "client size after changing only the height"

# Dragging the frame's bottom edge with the mouse snaps back too, also when the window
# manager dropped the request made during the drag (then it comes a moment later).
read -r fx fy fw fh < <(frame_geometry "$WID")
drag $((fx + fw / 2)) $((fy + fh - 1)) $((fx + fw / 2)) $((fy + fh + 120))
wait_for_value 5 "client size after dragging the bottom edge" 400x300 client_size "$WID"
expect_eq "$(settle client_size "$WID")" 400x300 "client size a moment after dragging the bottom edge"
kill "$KORVEL_PID"

# Fit to the screen. A plain magenta picture makes the picture's bounds easy to read.
# Each case: picture size, how to maximise, then Image1's size and its left and top in the
# panel. The panel's thin frame offsets both the left and the top by the same few pixels,
# so left minus top is compared exactly and each alone within that frame.
cases=(
  "400x300 request 937x698 43 5"   # height-limited: aspect ratio 0.75 > (768-50)/1024
  "512x256 titlebar 1004x502 5 100" # width-limited: aspect ratio 0.5
)
for case in "${cases[@]}"; do
  read -r size how image_size image_left image_top <<<"$case"
  picture="$WORK/magenta-$size.bmp"
  make_bmp "${size%x*}" "${size#*x}" FF00FF "$picture"
  start_korvel pic "$picture"
  read -r x y w h < <(client_geometry "$WID")
  restored_size="${w}x${h}"
  if [ "$how" = request ]; then
    request_state "$WID" add MAXIMIZED_VERT MAXIMIZED_HORZ
  else
    # A double click on the caption bar maximises as the maximise button does.
    read -r l r t b < <(frame_extents "$WID")
    [ $((y - t)) -ge -3 ] || fail "caption bar is above the screen (frame top $((y - t))), it cannot be double-clicked ($size)"
    double_click $((x + w / 2)) $((y - t / 2))
  fi
  wait_until 5 "the maximised state ($size)" has_state "$WID" MAXIMIZED_VERT
  read -r x y w h < <(settle client_geometry "$WID")
  read -r px py pw ph <<<"$(colour_bbox "$x" "$y" "$w" "$h" FF00FF 8)"
  expect_eq "${pw}x${ph}" "$image_size" "picture size when maximised ($size)"
  expect_eq "$(((px - x) - (py - y)))" "$((image_left - image_top))" \
    "picture's left minus top in the panel when maximised ($size)"
  inset=$((px - x - image_left))
  [ "$inset" -ge 0 ] && [ "$inset" -le 3 ] ||
    fail "picture at $((px - x)),$((py - y)) in the client area, expected $image_left,$image_top plus the panel's frame ($size)"

  request_state "$WID" remove MAXIMIZED_VERT MAXIMIZED_HORZ
  wait_until 5 "the restored state ($size)" bash -c "! xprop -id $WID _NET_WM_STATE | grep -q MAXIMIZED"
  read -r x y w h < <(settle client_geometry "$WID")
  expect_eq "${w}x${h}" "$restored_size" "client size after restoring ($size)"
  read -r px py pw ph <<<"$(colour_bbox "$x" "$y" "$w" "$h" FF00FF 8)"
  [ $((w - pw)) -le 10 ] && [ $((h - ph)) -le 10 ] ||
    fail "after restoring, the picture (${pw}x${ph}) should fill the ${w}x${h} client area but its frame ($size)"
  kill "$KORVEL_PID"
done
