#!/usr/bin/env bash
# A series whose names are not UTF-8 (GBK "课件01.bmp", "课件02.bmp", as an old USB stick
# holds them) opens from the command line and steps: the file's bytes are kept as they are.
source "$(dirname "$0")/lib.sh"

mkdir -p "$WORK/usb"
gbk="$(printf '\277\316\274\376')"  # 课件 in GBK: not UTF-8
make_bmp 200 100 FF0000 "$WORK/usb/${gbk}01.bmp"  # red, client 290x145
make_bmp 200 150 0000FF "$WORK/usb/${gbk}02.bmp"  # blue, client 290x218

# expect_shown SIZE RRGGBB WHAT: the window shows that picture.
expect_shown() {
  local x y w h
  wait_for_value 5 "client size $3" "$1" settle client_size "$WID"
  read -r x y w h < <(client_geometry "$WID")
  expect_eq "$(pixel $((x + w / 2)) $((y + h / 2)))" "$2" "colour in the middle of the picture $3"
}

start_korvel pic "$WORK/usb/${gbk}01.bmp"
expect_shown 290x145 FF0000 "at start-up"
# The title shows the name as the system that wrote it reads it.
expect_eq "$(window_title "$WID")" "Korvel  $WORK/usb/课件01.bmp" "title of the GBK-named picture"
press_keys "$WID" Right
expect_shown 290x218 0000FF "after Right"
expect_eq "$(window_title "$WID")" "Korvel  02.bmp" "title after stepping (the number and extension)"
press_keys "$WID" Left
expect_shown 290x145 FF0000 "after Left"
# The files are still there under their own names.
[ -f "$WORK/usb/${gbk}02.bmp" ] || fail "the second picture's file is gone"
log "passed"
