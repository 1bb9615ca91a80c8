#!/usr/bin/env bash
# Soak: the real korvel binary in a private Xvfb + openbox, driven as a presenter would for a
# long lesson, its resident memory read every 100 actions. Not a test: it prints a table and
# writes a CSV; bench/README.md keeps the latest results.
#
#   bench/soak.sh [BUILD_DIR] [OUT.csv]        (BUILD_DIR holds src/korvel and tests/e2e/xprobe)
#
# Actions, in this order, each counted once:
#   1. 1000 steps back and forth through a series of 200 JPEGs (Right to the end, Left to the
#      start, again), then the dialog opens the first of a series of 200 WMFs (1 action);
#   2. 1000 steps back and forth through the WMF series;
#   3. the pen settings window opened (F2) and closed 200 times, then the help window (F1);
#   4. 500 shapes drawn with the mouse, cleared (Alt+C) after every 50, the pool's size.
# Growth after warm-up: the resident size at the end of each phase's first 100 actions (the
# pictures, fonts and windows first used there) against the highest after it in that phase.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source_dir="$(dirname "$here")"
build="$(realpath "${1:-$source_dir/build}")"
out_csv="$(realpath -m "${2:-$build/soak.csv}")"
# A private X server of our own, as for the end-to-end tests.
if [ -z "${KORVEL_E2E_DISPLAY:-}" ] || [ "${DISPLAY:-}" != "$KORVEL_E2E_DISPLAY" ]; then
  exec "$source_dir/scripts/with-x.sh" bash "$0" "$@"
fi
# lib.sh takes the binary, the source and the tools' folder.
set -- "$build/src/korvel" "$source_dir" "$build/tests/e2e" "$@"
source "$source_dir/tests/e2e/lib.sh"

SERIES=200
STEPS_PER_SERIES=1000
WINDOW_ROUNDS=200
SHAPES=500
SHAPE_POOL=50

action=0
phase=""
echo "action,phase,rss_kb" >"$out_csv"

rss_kb() { awk '/^VmRSS:/ {print $2}' "/proc/$KORVEL_PID/status"; }

# count_action: one more action; every 100th records the resident size.
count_action() {
  action=$((action + 1))
  if [ $((action % 100)) -eq 0 ]; then
    process_running "$KORVEL_PID" || fail "korvel ended at action $action"
    echo "$action,$phase,$(rss_kb)" >>"$out_csv"
  fi
}

# --- pictures: two numbered series in folders without a dot -------------------------------

mkdir -p "$WORK/jpeg" "$WORK/wmf"
jpegs=("$SOURCE_DIR/examples/landscape.jpg")
if command -v convert >/dev/null; then
  # Three sizes, so that steps change the window's proportions as real series do.
  convert "$SOURCE_DIR/examples/landscape.jpg" -resize 1024x768! -quality 85 "$WORK/big.jpg"
  convert "$SOURCE_DIR/examples/landscape.jpg" -resize 480x640! -quality 85 "$WORK/tall.jpg"
  jpegs+=("$WORK/big.jpg" "$WORK/tall.jpg")
fi
wmfs=("$SOURCE_DIR"/examples/A0[1-5].wmf "$SOURCE_DIR"/examples/B*.wmf)
for i in $(seq 1 $SERIES); do
  cp "${jpegs[$((i % ${#jpegs[@]}))]}" "$WORK/jpeg/J$(printf %03d "$i").jpg"
  cp "${wmfs[$((i % ${#wmfs[@]}))]}" "$WORK/wmf/W$(printf %03d "$i").wmf"
done

# --- driving ------------------------------------------------------------------------------

# step_series EXTENSION: STEPS_PER_SERIES steps back and forth, keys sent in batches of 100
# and each batch waited for (the title names the picture reached).
step_series() {
  local extension=$1 position=1 direction=1 batch keys n key
  activate "$WID"
  for batch in $(seq 1 $((STEPS_PER_SERIES / 100))); do
    keys=()
    for n in $(seq 100); do
      if [ $((position + direction)) -gt $SERIES ] || [ $((position + direction)) -lt 1 ]; then direction=$((-direction)); fi
      key=Right; [ "$direction" -lt 0 ] && key=Left
      keys+=("$key")
      position=$((position + direction))
    done
    xdotool key --delay 15 "${keys[@]}"
    wait_for_value 60 "the picture after step batch $batch" "Korvel  $(printf %03d "$position").$extension" window_title "$WID"
    for n in $(seq 100); do count_action; done
  done
}

# open_and_close KEY TITLE: a dialog window shown by KEY, closed by its close button.
open_and_close() {
  local dialog
  xdotool key "$1"
  dialog="$(wait_window_titled "$KORVEL_PID" "$2")"
  wait_until 10 "the '$2' window to be shown" bash -c "xwininfo -id $dialog | grep -q IsViewable"
  request_close "$dialog"
  wait_until 10 "the '$2' window to close" bash -c "! xwininfo -id $dialog | grep -q IsViewable"
  wait_until 10 "the main window to be active again" is_active "$WID"
  count_action
}

start_korvel pic "$WORK/jpeg/J001.jpg"
wait_for_value 10 "the first picture" "Korvel  $WORK/jpeg/J001.jpg" window_title "$WID"
log "korvel pid $KORVEL_PID, resident $(rss_kb) kB at start"
echo "0,start,$(rss_kb)" >>"$out_csv"

phase=jpeg
step_series jpg

# The WMF series is opened as a teacher does: the dialog, a typed full path, Return.
read -r x y w h < <(client_geometry "$WID")
double_click $((x + w / 2)) $((y + h / 2))
dialog_shown() { [ "$(windows_of "$KORVEL_PID" | wc -l)" -gt 1 ]; }
wait_until 10 "the picture dialog" dialog_shown
sleep 0.5
xdotool type --delay 10 "$WORK/wmf/W001.wmf"
xdotool key Return
wait_for_value 10 "the WMF series' first picture" "Korvel  W001.wmf" window_title "$WID"
# After the picture dialog the main window is active but takes no keys until it is clicked
# (a fault of its own, reported); with the pen off a click draws nothing.
click $((x + w / 2)) $((y + h / 2))
count_action

phase=wmf
step_series wmf

activate "$WID"
phase=pen
for i in $(seq $WINDOW_ROUNDS); do open_and_close F2 "画笔设置"; done
phase=help
for i in $(seq $WINDOW_ROUNDS); do open_and_close F1 "帮助"; done

phase=shapes
activate "$WID"
read -r x y w h < <(client_geometry "$WID")
for i in $(seq 0 $((SHAPES - 1))); do
  slot=$((i % SHAPE_POOL))
  if [ "$slot" -eq 0 ]; then
    xdotool key --delay 30 alt+c alt+a  # clear, then the pen on for ellipses from slot 1
  fi
  x1=$((x + 10 + (slot * 7) % (w / 2))) y1=$((y + 10 + (slot * 5) % (h / 2)))
  xdotool mousemove "$x1" "$y1" mousedown 1 mousemove $((x1 + 30)) $((y1 + 20)) mousemove $((x1 + 60)) $((y1 + 40)) mouseup 1
  count_action
done
xdotool key alt+c

process_running "$KORVEL_PID" || fail "korvel ended during the soak"
request_close "$WID"
expect_exit "$KORVEL_PID" 5

# --- the table ----------------------------------------------------------------------------
awk -F, 'NR > 1 {
    printf "%6d  %-8s %8.1f MB\n", $1, $2, $3 / 1024
    rss[$2, ++n[$2]] = $3; action[$2, n[$2]] = $1
  }
  END {
    print ""
    split("jpeg wmf pen help shapes", phases, " ")
    for (p = 1; p <= 5; ++p) {
      name = phases[p]; base = 0; top = 0
      for (i = 1; i <= n[name]; ++i) {
        if (i == 1) base = rss[name, i]                 # after the first 100 actions of the phase
        if (i > 1 && rss[name, i] > top) top = rss[name, i]
      }
      if (n[name] > 1)
        printf "%-8s after warm-up %.1f MB, highest later %.1f MB: growth %+.1f MB\n", name, base / 1024, top / 1024, (top - base) / 1024
    }
  }' "$out_csv"
log "resident sizes written to $out_csv"
