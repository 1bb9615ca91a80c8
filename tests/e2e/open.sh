#!/usr/bin/env bash
# Opening pictures: "pic" and a path on the command line (absolute, relative, unquoted
# with blanks), command lines that open nothing, and the picture dialog with its error box.
source "$(dirname "$0")/lib.sh"

mkdir -p "$WORK/pics" "$WORK/my lessons"
make_bmp 300 150 00FF00 "$WORK/pics/wide.bmp"  # aspect ratio 0.5: client 290x145
make_bmp 300 150 00FF00 "$WORK/my lessons/A01.bmp"
# A JPEG named on the command line is decoded while the program starts up.
cjpeg -outfile "$WORK/pics/wide.jpg" "$WORK/pics/wide.bmp"
cp "$WORK/pics/wide.bmp" "$WORK/pics/bitmap-inside.jpg"

# expect_start_up_place: the window stands 45 pixels from the right edge, frame top at -3
# (on a busy machine the window manager may frame the window a moment after it is mapped).
expect_start_up_place() {
  wait_for_value 5 "frame's gap to the right edge and top ($1)" "45 -3" _gap_to_right_and_top
}
_gap_to_right_and_top() {
  local fx fy fw fh
  read -r fx fy fw fh < <(frame_geometry "$WID")
  echo "$((1024 - (fx + fw))) $fy"
}

# Command lines that open a picture: the title shows the path as given.
while IFS='|' read -r cwd args title; do
  KORVEL_CWD="$cwd"
  # shellcheck disable=SC2086 # the path is meant to arrive split at its blanks
  start_korvel $args
  wait_for_value 5 "title for: korvel $args" "Korvel  $title" window_title "$WID"
  expect_eq "$(settle client_size "$WID")" 290x145 "client size for: korvel $args"
  expect_start_up_place "korvel $args"
  kill "$KORVEL_PID"
done <<ROWS
$WORK|pic $WORK/pics/wide.bmp|$WORK/pics/wide.bmp
$WORK|pic $WORK/pics/wide.jpg|$WORK/pics/wide.jpg
$WORK|pic $WORK/my lessons/A01.bmp|$WORK/my lessons/A01.bmp
$WORK/pics|pic wide.bmp|wide.bmp
ROWS
KORVEL_CWD="$WORK"

# Command lines that open nothing: no message, the start picture and its title stay.
for args in "PIC $WORK/pics/wide.bmp" "$WORK/pics/wide.bmp" "pic" "pic $WORK/pics/missing.bmp" \
  "pic $WORK/pics/missing.jpg" "pic $WORK/pics/bitmap-inside.jpg"; do
  # shellcheck disable=SC2086
  start_korvel $args
  sleep 0.3 # a message box, if one were shown, would be mapped by now
  expect_eq "$(windows_of "$KORVEL_PID" | wc -l)" 1 "number of windows for: korvel $args"
  expect_eq "$(window_title "$WID")" "Korvel" "title for: korvel $args"
  expect_eq "$(client_size "$WID")" 290x218 "client size for: korvel $args"
  kill "$KORVEL_PID"
done

# The picture dialog, opened by a double click on the picture (open_in_dialog).
start_korvel
# A name that does not exist and an extension no format has: the error box, titled with
# the program's name, and nothing else changes.
for name in "$WORK/pics/missing.bmp" "$WORK/pics/x.gif"; do
  open_in_dialog "$name"
  error_box="$(wait_window_titled "$KORVEL_PID" korvel)"
  expect_eq "$(window_title "$WID")" "Korvel" "main title while the error box for $name is shown"
  press_keys "$error_box" Return
  wait_until 5 "the error box to close" bash -c "! xwininfo -id $error_box | grep -q IsViewable"
done
expect_eq "$(window_title "$WID")" "Korvel" "main title after the failed opens"
expect_eq "$(client_size "$WID")" 290x218 "client size after the failed opens"

# A good file: the title shows the file's name only, the window keeps its width.
open_in_dialog "$WORK/pics/wide.bmp"
wait_for_value 5 "title after opening wide.bmp in the dialog" "Korvel  wide.bmp" window_title "$WID"
expect_eq "$(settle client_size "$WID")" 290x145 "client size after opening wide.bmp in the dialog"
kill "$KORVEL_PID"

# A full path typed for a file of the folder the dialog shows opens as the bare name does:
# teachers paste full paths.
KORVEL_CWD="$WORK/pics"
start_korvel
open_in_dialog "$WORK/pics/wide.bmp"
wait_for_value 5 "title after typing the full path of a file in the folder shown" \
  "Korvel  wide.bmp" window_title "$WID"
kill "$KORVEL_PID"

# Once the dialog has opened a picture of a series, the viewer has the keys at once: the
# presenter presses Right without clicking the picture first.
make_bmp 300 300 0000FF "$WORK/my lessons/A02.bmp"  # square: client 290x290
start_korvel
open_in_dialog "$WORK/my lessons/A01.bmp"
wait_for_value 5 "title after opening A01.bmp in the dialog" "Korvel  A01.bmp" window_title "$WID"
sleep 0.3
xdotool key Right
wait_for_value 5 "client size after Right, with no click since the dialog closed" 290x290 client_size "$WID"
