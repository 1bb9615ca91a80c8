#!/usr/bin/env bash
# The picture dialog's folder: it opens in the working folder, and after a picture has been
# opened in the folder of that picture; a folder whose path is typed lists its files whose
# names are not UTF-8 (GBK "课件01.bmp") as a double click into it does.
source "$(dirname "$0")/lib.sh"

mkdir -p "$WORK/cwd" "$WORK/lessons" "$WORK/usb"
make_bmp 200 200 0000FF "$WORK/cwd/A.bmp"      # square: client 290x290
make_bmp 300 150 00FF00 "$WORK/lessons/A.bmp"  # client 290x145
make_bmp 300 100 00FF00 "$WORK/lessons/B.bmp"  # client 290x97
gbk="$(printf '\277\316\274\376')"             # 课件 in GBK: not UTF-8
make_bmp 200 100 FF0000 "$WORK/usb/${gbk}01.bmp"

# xdotool types a character the keyboard lacks by remapping a spare key for a moment, which
# a busy client can read too late and drop the character: 课 and 件 get keys of their own.
xmodmap -e "keycode 250 = U8BFE" -e "keycode 251 = U4EF6"

KORVEL_CWD="$WORK/cwd"
start_korvel
# A bare name is taken in the folder the dialog shows.
open_in_dialog A.bmp
wait_for_value 5 "client size after A.bmp in the first dialog (the working folder's)" 290x290 settle client_size "$WID"
open_in_dialog "$WORK/lessons/B.bmp"
wait_for_value 5 "client size after opening lessons/B.bmp" 290x97 settle client_size "$WID"
open_in_dialog A.bmp
wait_for_value 5 "client size after A.bmp in the next dialog (the lessons folder's)" 290x145 settle client_size "$WID"

# A typed folder path: the dialog enters it and its list holds the GBK file, which the
# list's own search by the first character finds and Return opens.
make_bmp 300 300 0000FF "$WORK/lessons/C.bmp"
open_in_dialog "$WORK/lessons/C.bmp"
wait_for_value 5 "client size after opening lessons/C.bmp" 290x290 settle client_size "$WID"
open_in_dialog "$WORK/usb/"
dialog="$(_new_window_of_korvel "$WID")"
read -r x y w h < <(client_geometry "$dialog")
# Chosen in the list, the red picture shows in the preview pane at the dialog's right. The
# dialog may still be entering the folder when the first search is typed: then again.
_gbk_file_previewed() { [ "$(count_colour $((x + w - 200)) "$y" 200 "$h" FF0000 40)" -gt 10000 ]; }
for attempt in 1 2 3 4 5; do
  click $((x + w / 2)) $((y + h * 3 / 4))  # the empty part of the file list
  xdotool type --delay 20 "课"
  deadline=$((SECONDS + 2))
  until _gbk_file_previewed || [ "$SECONDS" -ge "$deadline" ]; do sleep 0.05; done
  _gbk_file_previewed && break
  [ "$attempt" -lt 5 ] || fail "the GBK file of the typed folder was never chosen in the list"
done
xdotool key Return
wait_for_value 5 "title after the GBK file of a typed folder" "Korvel  课件01.bmp" window_title "$WID"
wait_for_value 5 "client size after the GBK file" 290x145 settle client_size "$WID"

# The full path of the GBK file typed, in the name the list shows, from another folder.
open_in_dialog "$WORK/lessons/C.bmp"
wait_for_value 5 "client size after opening lessons/C.bmp again" 290x290 settle client_size "$WID"
open_in_dialog "$WORK/usb/课件01.bmp"
wait_for_value 5 "client size after typing the GBK file's full path" 290x145 settle client_size "$WID"
log "passed"
