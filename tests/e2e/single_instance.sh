#!/usr/bin/env bash
# One viewer per display and user. A second `korvel pic PATH` hands its picture to the
# running viewer and ends at once; the viewer loads it as a start would (a relative path
# from the folder that start was made in) and comes to the front. A burst of starts ends
# with the last picture; a socket left by a killed viewer is taken over; another user's
# viewer on the same display stays apart.
source "$(dirname "$0")/lib.sh"

mkdir -p "$WORK/burst" "$WORK/other folder"
make_bmp 400 300 FF00FF "$WORK/A01.bmp"
make_bmp 300 300 00FF00 "$WORK/A02.bmp"
make_bmp 400 200 0000FF "$WORK/other folder/B01.bmp"
for n in $(seq -w 1 20); do make_bmp 200 $((100 + 10#$n)) 00FFFF "$WORK/burst/P$n.bmp"; done

# hand_over ARGS...: a later start, in $KORVEL_CWD (default the work folder); it must end
# by itself, with status 0, within a second.
hand_over() {
  local pid status=0
  (cd "${KORVEL_CWD:-$WORK}" && QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$WORK/runtime" exec "$KORVEL" "$@") \
    >>"$WORK/later.log" 2>&1 &
  pid=$!
  # Polled for a second by count: the shell's SECONDS would give anything from 0 to 1 s.
  for _ in $(seq 20); do process_running "$pid" || break; sleep 0.05; done
  process_running "$pid" && { kill "$pid"; fail "the later start 'korvel $*' still runs after a second"; }
  wait "$pid" || status=$?
  expect_eq "$status" 0 "exit status of the later start 'korvel $*'"
}

korvel_windows() { windows_of "$KORVEL_PID" | wc -l; }
# All the viewers' windows on the display: the managed windows with a pid other than xlogo's.
viewer_window_count() {
  local w n=0
  for w in $(managed_windows); do [ -z "$(window_pid "$w")" ] || n=$((n + 1)); done
  echo "$n"
}

start_korvel pic "$WORK/A01.bmp"
hand_over pic "$WORK/A02.bmp"
wait_for_value 5 "title after the second start" "Korvel  $WORK/A02.bmp" window_title "$WID"
expect_eq "$(settle client_size "$WID")" 290x290 "client size with the square picture handed over"
expect_eq "$(viewer_window_count)" 1 "viewer windows after the second start"
wait_until 5 "the viewer to be active after the second start" is_active "$WID"

# A relative path names a file of the folder the later start was made in.
KORVEL_CWD="$WORK/other folder" hand_over pic B01.bmp
wait_for_value 5 "title after a relative path from another folder" "Korvel  B01.bmp" window_title "$WID"
read -r x y w h < <(settle client_geometry "$WID")
expect_eq "$(pixel $((x + w / 2)) $((y + h / 2)))" 0000FF "colour of the picture handed over by a relative path"
# One that does not open is passed over in silence, as at start-up.
hand_over pic "$WORK/missing.bmp"
sleep 0.3
expect_eq "$(windows_of "$KORVEL_PID" | wc -l)" 1 "windows after handing over a missing picture"
expect_eq "$(window_title "$WID")" "Korvel  B01.bmp" "title after handing over a missing picture"

# Without a picture the running viewer comes to the front.
start_other_program xlogo -geometry 700x500+100+100
activate "$OTHER_WID"
hand_over
wait_until 5 "the viewer to be active after a start without a picture" is_active "$WID"

# Twenty starts in two seconds: one window, showing the last picture.
pids=()
for n in $(seq -w 1 20); do
  (QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$WORK/runtime" exec "$KORVEL" pic "$WORK/burst/P$n.bmp") >>"$WORK/later.log" 2>&1 &
  pids+=($!)
  sleep 0.1
done
for pid in "${pids[@]}"; do
  wait_for_exit "$pid" 5 || fail "a start of the burst (pid $pid) still runs"
  status=0
  wait "$pid" || status=$?
  expect_eq "$status" 0 "exit status of a start of the burst"
done
wait_for_value 5 "title after the burst" "Korvel  $WORK/burst/P20.bmp" window_title "$WID"
expect_eq "$(viewer_window_count)" 1 "viewer windows after the burst"

# Killed, the viewer leaves its socket; the next start takes it over and serves.
kill -KILL "$KORVEL_PID"
wait "$KORVEL_PID" 2>/dev/null || true
wait_for_exit "$KORVEL_PID" 5 || fail "the killed viewer still runs"
[ -S "$WORK/runtime/korvel-display$DISPLAY" ] || fail "no socket left behind by the killed viewer"
start_korvel pic "$WORK/A01.bmp"
hand_over pic "$WORK/A02.bmp"
wait_for_value 5 "title after a hand-over to the viewer that took the socket over" \
  "Korvel  $WORK/A02.bmp" window_title "$WID"

# Another user on the same display has a viewer of their own, and the two never meet.
if [ "$(id -u)" != 0 ] || ! command -v useradd >/dev/null || ! command -v setpriv >/dev/null; then
  log "another user's viewer: skipped (needs root, useradd and setpriv)"
  exit 0
fi
other_user=korvel-e2e
id "$other_user" >/dev/null 2>&1 || useradd --system --no-create-home --shell /usr/sbin/nologin "$other_user"
shared="$(mktemp -d /tmp/korvel-e2e-shared-XXXXXX)"
chmod 755 "$shared"
mkdir -m 777 "$shared/home"
make_bmp 300 300 FFFF00 "$shared/C01.bmp"
chmod 644 "$shared/C01.bmp"
# Without XDG_RUNTIME_DIR: the other user's viewer keeps its socket in a folder of its own.
setpriv --reuid="$other_user" --regid="$other_user" --clear-groups \
  env -i DISPLAY="$DISPLAY" HOME="$shared/home" QT_QPA_PLATFORM=xcb "$KORVEL" pic "$shared/C01.bmp" \
  >"$WORK/other-user.log" 2>&1 &
other_pid=$!
STARTED_PIDS+=("$other_pid")
other_wid="$("$TOOLS_DIR/xprobe" wait "$other_pid" 10)" || fail "the other user's viewer showed no window"
expect_eq "$(window_title "$WID")" "Korvel  $WORK/A02.bmp" "our viewer's title once the other user's started"
expect_eq "$(window_title "$other_wid")" "Korvel  $shared/C01.bmp" "the other user's viewer's title"
hand_over pic "$WORK/A01.bmp"
wait_for_value 5 "our viewer's title after our next start" "Korvel  $WORK/A01.bmp" window_title "$WID"
expect_eq "$(window_title "$other_wid")" "Korvel  $shared/C01.bmp" "the other user's title after our next start"
kill "$other_pid"
wait "$other_pid" 2>/dev/null || true
rm -rf "$shared"
