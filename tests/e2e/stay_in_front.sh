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

results=()
failures=()
# record KIND STEP OUTCOME: one line of the report; a failed check is remembered.
record() {
  results+=("$WM $1 $2: $3")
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
# does; where the click did not activate it, ask the window manager as a taskbar does
# (xfwm4 refuses that request while the viewer holds a later user time).
activate_other() {
  click 300 400
  local deadline=$((SECONDS + 3))
  until is_active "$OTHER_WID"; do
    [ "$SECONDS" -lt "$deadline" ] || { activate "$OTHER_WID"; return; }
    sleep 0.05
  done
}

start_korvel pic "$WORK/series/A01.bmp"
wait_for_value 5 "title at start-up" "Korvel  $WORK/series/A01.bmp" window_title "$WID"
shown=1  # the number of the picture on show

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
  read -r x y w h < <(client_geometry "$WID")
  click $((x + w / 2)) $((y + h / 2))
  deadline=$((SECONDS + 3))
  until is_active "$WID" || [ "$SECONDS" -ge "$deadline" ]; do sleep 0.05; done
  if is_active "$WID"; then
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
done

printf '%s\n' "${results[@]}" >&3
((${#failures[@]} == 0)) || fail "under $WM: $(printf '%s; ' "${failures[@]}")"
