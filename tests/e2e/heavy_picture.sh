#!/usr/bin/env bash
# A picture that takes all the work a rendering may do (polygons of 32 000 points that cross
# themselves everywhere, more than the budget paints), opened from the command line, from the
# dialog, and read ahead as the next picture of a series and then stepped to: while its work runs the window repaints what was
# covered and shows a key's effect within 100 ms, and it ends within a second of the close.
source "$(dirname "$0")/lib.sh"

"$TOOLS_DIR/make_tangle_wmf" 32000 1 "$WORK/tangle.wmf" 16
"$TOOLS_DIR/make_tangle_wmf" 3 1 "$WORK/A01.wmf" # one triangle: at once
cp "$WORK/tangle.wmf" "$WORK/A02.wmf"

# now_ms: a monotonic enough clock for the close (date's nanoseconds).
now_ms() { echo $(($(date +%s%N) / 1000000)); }

# cpu_ticks PID: the processor time the process has taken, user and system, in clock ticks.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# expect_answers WHAT [started]: an uncovered part repainted, and a pen key recolouring the shape
# being drawn, each within 100 ms on the screen; with "started" the picture's work began as the
# checks did (opened from the dialog, stepped to) and ran while they did. The work is bounded
# (a second or so of one core), so from the command line it may be over by the time the window
# shows, and read ahead it is not the picture shown.
expect_answers() {
  local x y w h ms repainted ticks
  ticks="$(cpu_ticks "$KORVEL_PID")"
  read -r x y w h < <(client_geometry "$WID")
  ms="$("$TOOLS_DIR/xprobe" repaint $((x + 10)) $((y + 10)) 40 40)" || fail "$1: no repaint of an uncovered part"
  [ "$ms" -le 100 ] || fail "$1: an uncovered part repainted after $ms ms"
  repainted=$ms
  press_keys "$WID" alt+a # pen on: an ellipse, red
  xdotool mousemove $((x + 60)) $((y + 60)) mousedown 1
  xdotool mousemove $((x + 150)) $((y + 120)) mousemove $((x + 160)) $((y + 130))
  wait_until 5 "$1: the red ellipse being drawn" _shows "$x" "$y" "$w" "$h" FF0000
  ms="$("$TOOLS_DIR/xprobe" keyshows e Alt_L "$x" "$y" "$w" "$h" 0000FF 40)" || {
    xdotool mouseup 1
    fail "$1: Alt+E did not turn the ellipse blue"
  }
  xdotool mouseup 1
  [ "$ms" -le 100 ] || fail "$1: Alt+E showed after $ms ms"
  # The picture's work ran while the window answered: the process took processor time beyond
  # what the answers cost (a tick or two).
  ticks=$(($(cpu_ticks "$KORVEL_PID") - ticks))
  [ "${2:-}" != "started" ] || [ "$ticks" -ge 10 ] || fail "$1: only $ticks ticks of work while the checks ran"
  log "$1: repainted in $repainted ms, key shown in $ms ms, $ticks ticks of work meanwhile"
}
_shows() { [ "$(count_colour "$1" "$2" "$3" "$4" "$5" 40)" -gt 0 ]; }

# expect_exit_within_a_second WHAT: the close button, and the process is gone within 1 s.
expect_exit_within_a_second() {
  local start
  start="$(now_ms)"
  request_close "$WID"
  while process_running "$KORVEL_PID"; do
    [ $(($(now_ms) - start)) -le 1000 ] || fail "$1: still running 1 s after the close"
    sleep 0.02
  done
  log "$1: ended $(($(now_ms) - start)) ms after the close"
}

start_korvel pic "$WORK/tangle.wmf"
wait_for_value 5 "title with the heavy picture from the command line" "Korvel  $WORK/tangle.wmf" window_title "$WID"
expect_answers "command line"
expect_exit_within_a_second "command line"

start_korvel
open_in_dialog "$WORK/tangle.wmf"
wait_for_value 5 "title with the heavy picture from the dialog" "Korvel  tangle.wmf" window_title "$WID"
expect_answers "dialog" started
expect_exit_within_a_second "dialog"

# A01 shown, A02 read ahead behind it on the low-priority thread.
start_korvel pic "$WORK/A01.wmf"
wait_for_value 5 "title with A01" "Korvel  $WORK/A01.wmf" window_title "$WID"
expect_answers "reading ahead"
expect_exit_within_a_second "reading ahead"

start_korvel pic "$WORK/A01.wmf"
wait_for_value 5 "title with A01" "Korvel  $WORK/A01.wmf" window_title "$WID"
sleep 0.3 # the reading ahead of A02 under way
press_keys "$WID" Right
wait_for_value 5 "title after stepping to the heavy picture" "Korvel  02.wmf" window_title "$WID"
expect_answers "step" started
expect_exit_within_a_second "step"
