#!/usr/bin/env bash
# The viewer stays in front of the program being taught, under the window manager named
# by KORVEL_TEST_WM: for a normal, a maximised and a full-screen window of another
# program, activated over it, the viewer's picture is still on the screen at its place;
# a click on it activates it and its keys work (Right steps); activating the other
# program again leaves it in front. Every case is checked and reported before failing.
source "$(dirname "$0")/lib.sh"

WM="${KORVEL_E2E_WM:-openbox}"
mkdir -p "$WORK/series"
colours=(FF00FF 00FFFF FFFF00 00FF00)  # A01..A04: one colour each, the same proportions
for i in 1 2 3 4; do make_bmp 200 150 "${colours[i - 1]}" "$WORK/series/A0$i.bmp"; done

failures=()
# record KIND STEP OUTCOME: one line of the report; a failed check is remembered.
record() {
  echo "$WM $1 $2: $3" >&3
  [ "$3" = ok ] || failures+=("$1 $2: $3")
}

# korvel_in_front RRGGBB: most of the viewer's client area shows the picture's colour.
korvel_in_front() {
  local x y w h
  read -r x y w h < <(client_geometry "$WID") || return 1
  [ "$(count_colour "$x" "$y" "$w" "$h" "$1" 8)" -ge $((w * h * 9 / 10)) ]
}

# check_front KIND STEP RRGGBB: poll a little (restacking follows the activation).
check_front() {
  local deadline=$((SECONDS + 3))
  until korvel_in_front "$3"; do
    if [ "$SECONDS" -ge "$deadline" ]; then
      record "$1" "$2" "behind"
      return 1
    fi
    sleep 0.1
  done
  record "$1" "$2" ok
}

# activate_other: click the other program's window beside the viewer, as a presenter
# does; where that did not activate it, ask the window manager as a taskbar does (with
# a fresh time), and last give it the input focus directly. xfwm4 4.18 on Xvfb keeps
# xlogo inactive through all three at times, the viewer unchanged or not: under it that
# is reported as a skip, since it says nothing about the viewer.
activate_other() {
  click 300 400
  wait_active "$OTHER_WID" 2 && return
  "$TOOLS_DIR/xprobe" activate "$OTHER_WID"
  wait_active "$OTHER_WID" 2 && return
  xdotool windowfocus "$OTHER_WID" 2>/dev/null || true
  wait_active "$OTHER_WID" 3 && return
  if [ "$WM" = xfwm4 ]; then
    echo "SKIP [$TEST_NAME]: xfwm4 did not activate xlogo on a click, a request or a focus change" >&3
    exit 77
  fi
  fail "window $OTHER_WID did not become active"
}

window_unmanaged() { ! managed_windows | grep -qxF "$1"; }

# wait_active WID SECONDS: true once WID is the active window.
wait_active() {
  local deadline=$((SECONDS + $2))
  until is_active "$1"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.05
  done
}

start_korvel pic "$WORK/series/A01.bmp"
wait_for_value 5 "title at start-up" "Korvel  $WORK/series/A01.bmp" window_title "$WID"
shown=1  # the number of the picture on show
clicks=0  # clicks on the viewer so far

for kind in normal maximised fullscreen; do
  start_other_program xlogo -geometry 700x500+200+0
  case "$kind" in
    maximised)
      request_state "$OTHER_WID" add MAXIMIZED_VERT MAXIMIZED_HORZ
      wait_until 5 "the other window to be maximised" has_state "$OTHER_WID" MAXIMIZED_HORZ ;;
    fullscreen)
      request_state "$OTHER_WID" add FULLSCREEN
      wait_until 5 "the other window to be full screen" has_state "$OTHER_WID" FULLSCREEN ;;
  esac
  activate_other
  check_front "$kind" "activated" "${colours[shown - 1]}" || true

  # A click on the viewer's picture activates it; Right then steps to the next picture.
  # Each case clicks another spot: two clicks on one spot within the double-click time (a
  # fast machine gets from one case to the next in less) are a double click, which opens
  # the picture dialog.
  read -r x y w h < <(client_geometry "$WID")
  click $((x + w / 4 + 40 * clicks)) $((y + h / 2))
  clicks=$((clicks + 1))
  if wait_active "$WID" 3; then
    record "$kind" "click activates" ok
    xdotool key Right
    title="Korvel  0$((shown + 1)).bmp"
    deadline=$((SECONDS + 3))
    until [ "$(window_title "$WID")" = "$title" ] || [ "$SECONDS" -ge "$deadline" ]; do sleep 0.05; done
    if [ "$(window_title "$WID")" = "$title" ]; then
      shown=$((shown + 1))
      record "$kind" "Right steps" ok
    else
      record "$kind" "Right steps" "title '$(window_title "$WID")'"
    fi
  else
    record "$kind" "click activates" "active is $(active_window)"
  fi

  activate_other
  check_front "$kind" "activated again" "${colours[shown - 1]}" || true
  kill "$OTHER_PID" 2>/dev/null || true
  wait "$OTHER_PID" 2>/dev/null || true
  # The X server gives a new program the window ids a closed one had: the next program's
  # window is told apart only once the window manager has let go of this one.
  wait_until 5 "the other window to leave the window manager's list" window_unmanaged "$OTHER_WID"
done

((${#failures[@]} == 0)) || fail "under $WM: $(printf '%s; ' "${failures[@]}")"
