#!/usr/bin/env bash
# Stepping through a numbered series with the arrow keys: the next and previous file
# are shown with their proportions and retitled; past the end nothing changes.
source "$(dirname "$0")/lib.sh"

mkdir -p "$WORK/series"
make_bmp 200 100 FF0000 "$WORK/series/A01.bmp"  # red, aspect ratio 0.5: client 290x145
make_bmp 200 150 0000FF "$WORK/series/A02.bmp"  # blue, aspect ratio 0.75: client 290x218

# No picture opened yet: the arrows do nothing.
start_korvel
press_keys "$WID" Right
expect_eq "$(settle client_size "$WID")" 290x218 "client size after Right with no picture"
expect_eq "$(window_title "$WID")" "Korvel" "title after Right with no picture"
kill "$KORVEL_PID"

# expect_shown TITLE SIZE RRGGBB WHAT: the window shows that picture.
expect_shown() {
  local x y w h
  wait_for_value 5 "title $4" "$1" window_title "$WID"
  expect_eq "$(settle client_size "$WID")" "$2" "client size $4"
  read -r x y w h < <(client_geometry "$WID")
  expect_eq "$(pixel $((x + w / 2)) $((y + h / 2)))" "$3" "colour in the middle of the picture $4"
}

start_korvel pic "$WORK/series/A01.bmp"
expect_shown "Korvel  $WORK/series/A01.bmp" 290x145 FF0000 "at start-up"
# A lime outline drawn on A01 goes with it.
read -r x y w h < <(client_geometry "$WID")
press_keys "$WID" alt+w alt+s
drag $((x + 30)) $((y + 30)) $((x + 150)) $((y + 100))
[ "$(count_colour "$x" "$y" "$w" "$h" 00FF00 40)" -gt 100 ] || fail "no lime rectangle drawn on A01"
press_keys "$WID" Right
expect_shown "Korvel  02.bmp" 290x218 0000FF "after Right"
read -r x y w h < <(client_geometry "$WID")
expect_eq "$(count_colour "$x" "$y" "$w" "$h" 00FF00 40)" 0 "lime pixels after stepping to A02"
press_keys "$WID" Right # no A03 nor anything up to A12: nothing changes
sleep 0.3
expect_shown "Korvel  02.bmp" 290x218 0000FF "after Right on the last file"
press_keys "$WID" Left
expect_shown "Korvel  01.bmp" 290x145 FF0000 "after Left"
press_keys "$WID" Up # previous, as Left
sleep 0.3
expect_shown "Korvel  01.bmp" 290x145 FF0000 "after Up on the first file"
press_keys "$WID" Down # next, as Right
expect_shown "Korvel  02.bmp" 290x218 0000FF "after Down"
