#!/usr/bin/env bash
# Files dropped on the window, as a file manager drags them (XDND): a picture opens as
# through the picture dialog (title, geometry, the error box); of several files the first
# opens; anything that is not a file of this machine, and any drop while a dialog is open,
# is refused with the ignore action.
source "$(dirname "$0")/lib.sh"

mkdir -p "$WORK/pics" "$WORK/usb"
make_bmp 300 150 00FF00 "$WORK/pics/wide.bmp"    # client 290x145
make_bmp 200 200 0000FF "$WORK/pics/square.bmp"  # client 290x290
gbk="$(printf '\277\316\274\376')"               # 课件 in GBK: not UTF-8
make_bmp 200 100 FF0000 "$WORK/usb/${gbk}01.bmp"

# drop URI...: drag the URIs onto the middle of the picture; prints the target's answers.
drop() {
  local x y w h
  read -r x y w h < <(client_geometry "$WID")
  "$TOOLS_DIR/xdnd_drop" $((x + w / 2)) $((y + h / 2)) "$@"
}
accepted=$'status accepted XdndActionCopy\nfinished ok XdndActionCopy'

start_korvel
expect_eq "$(drop "file://$WORK/pics/wide.bmp")" "$accepted" "answers to a dropped picture"
wait_for_value 5 "title after dropping wide.bmp" "Korvel  wide.bmp" window_title "$WID"
wait_for_value 5 "client size after dropping wide.bmp" 290x145 settle client_size "$WID"

# Several files: the first one opens.
expect_eq "$(drop "file://$WORK/pics/square.bmp" "file://$WORK/pics/wide.bmp")" "$accepted" \
  "answers to two dropped pictures"
wait_for_value 5 "title after dropping two files" "Korvel  square.bmp" window_title "$WID"
wait_for_value 5 "client size after dropping two files" 290x290 settle client_size "$WID"

# A name that is not UTF-8 arrives percent-encoded; its bytes are kept.
expect_eq "$(drop "file://$WORK/usb/%BF%CE%BC%FE01.bmp")" "$accepted" "answers to a GBK-named picture"
wait_for_value 5 "title after dropping the GBK-named picture" "Korvel  课件01.bmp" window_title "$WID"
wait_for_value 5 "client size after dropping the GBK-named picture" 290x145 settle client_size "$WID"

# Not a file of this machine: refused, nothing changes.
for uri in "http://localhost/pics/wide.bmp" "file://otherhost$WORK/pics/square.bmp"; do
  expect_eq "$(drop "$uri" "file://$WORK/pics/square.bmp")" "status refused None" "answer to a drop of $uri"
done
sleep 0.3
expect_eq "$(window_title "$WID")" "Korvel  课件01.bmp" "title after the refused drops"
expect_eq "$(client_size "$WID")" 290x145 "client size after the refused drops"

# While a dialog is open the viewer takes no input: a drop on it is refused.
help="$(show_dialog F1 帮助)"
expect_eq "$(drop "file://$WORK/pics/square.bmp")" "status refused None" "answer to a drop while the help is open"
close_dialog "$help" 帮助
expect_eq "$(window_title "$WID")" "Korvel  课件01.bmp" "title after the drop during the help"

# A file that cannot be opened: the dialog's error box, and the picture stays.
expect_eq "$(drop "file://$WORK/pics/missing.bmp")" "$accepted" "answers to a missing file"
error_box="$(wait_window_titled "$KORVEL_PID" korvel)"
press_keys "$error_box" Return
wait_until 5 "the error box to close" bash -c "! xwininfo -id $error_box | grep -q IsViewable"
expect_eq "$(window_title "$WID")" "Korvel  课件01.bmp" "title after the failed drop"
expect_eq "$(client_size "$WID")" 290x145 "client size after the failed drop"
log "passed"
