#!/usr/bin/env bash
# Hair-thin pictures in the real window, with no limit on the address space: a WMF whose
# window extent is 1 x 32767, a placeable WMF of 1 x 32767 and an EMF whose frame is
# 1 x 2147483647. The window may grow to a few screens' height, never to the height the
# proportions ask for (the X limit of 32767, with its title bar far above the screen); the
# process stays under 300 MB for five seconds, and maximised; closing the window ends it
# within a second.
source "$(dirname "$0")/lib.sh"

SCREEN_HEIGHT=768     # with-x.sh's screen
MAX_SCREENS_TALL=4    # the bound of the aspect rule
MAX_RSS_KB=$((300 * 1024))

# --- fixtures: exact bytes, little-endian ------------------------------------------------

le16() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $((($1 >> 8) & 255)))"; }
le32() { le16 $(($1 & 65535)); le16 $((($1 >> 16) & 65535)); }

# wmf_body EXTENT_X EXTENT_Y: a standard WMF header and records setting the window to
# EXTENT_X x EXTENT_Y, with one rectangle over it; 40 words in all.
wmf_body() {
  le16 1; le16 9; le16 0x0300; le32 40; le16 1; le32 7; le16 0              # header
  le32 5; le16 0x020B; le16 0; le16 0                                         # SETWINDOWORG 0,0
  le32 5; le16 0x020C; le16 "$2"; le16 "$1"                                   # SETWINDOWEXT y, x
  le32 7; le16 0x02FC; le16 0; le32 0x00C08040; le16 0                        # CREATEBRUSHINDIRECT
  le32 4; le16 0x012D; le16 0                                                 # SELECTOBJECT 0
  le32 7; le16 0x041B; le16 "$2"; le16 "$1"; le16 0; le16 0                   # RECTANGLE
  le32 3; le16 0                                                              # EOF
}

# The placeable header of a WMF whose bounds are RIGHT x BOTTOM at 1440 units an inch.
placeable_header() {
  local words=(0xCDD7 0x9AC6 0 0 0 "$1" "$2" 1440 0 0) checksum=0 word
  for word in "${words[@]}"; do
    le16 "$word"
    checksum=$((checksum ^ word))
  done
  le16 "$checksum"
}

# An EMF of one rectangle whose header frame is 1 x 2147483647 hundredths of a millimetre.
emf_tall_frame() {
  le32 1; le32 88; le32 0; le32 0; le32 0; le32 2147483647                    # type, size, bounds
  le32 0; le32 0; le32 1; le32 2147483647                                     # frame
  le32 0x464D4520; le32 0x10000; le32 $((88 + 24 + 20)); le32 3               # signature .. records
  le16 0; le16 0; le32 0; le32 0; le32 0                                      # handles .. palette
  le32 1024; le32 768; le32 320; le32 240                                     # reference device
  le32 43; le32 24; le32 0; le32 0; le32 1; le32 1000                         # RECTANGLE
  le32 14; le32 20; le32 0; le32 16; le32 20                                  # EOF
}

wmf_body 1 32767 >"$WORK/window-extent-1x32767.wmf"
{ placeable_header 1 32767; wmf_body 1 32767; } >"$WORK/placeable-1x32767.wmf"
emf_tall_frame >"$WORK/frame-1x2147483647.emf"

# --- checks -------------------------------------------------------------------------------

rss_kb() { awk '/^VmRSS:/ {print $2}' "/proc/$1/status" 2>/dev/null || echo 0; }
now_ms() { echo $(($(date +%s%N) / 1000000)); }

# watch_memory PID SECONDS: fail as soon as the resident size passes the bound.
watch_memory() {
  local end=$(($(now_ms) + $2 * 1000)) peak=0 rss
  while [ "$(now_ms)" -lt "$end" ]; do
    process_running "$1" || fail "korvel ended while showing the picture"
    rss="$(rss_kb "$1")"
    [ "$rss" -gt "$peak" ] && peak=$rss
    [ "$rss" -le "$MAX_RSS_KB" ] || fail "resident memory ${rss} kB passed $MAX_RSS_KB kB"
    sleep 0.2
  done
  log "  peak resident memory over $2 s: $((peak / 1024)) MB"
}

# closes_within_ms PID MS: true when PID has ended within MS milliseconds.
closes_within_ms() {
  local end=$(($(now_ms) + $2))
  while process_running "$1"; do
    [ "$(now_ms)" -lt "$end" ] || return 1
    sleep 0.02
  done
}

for picture in window-extent-1x32767.wmf placeable-1x32767.wmf frame-1x2147483647.emf; do
  log "$picture"
  start_korvel pic "$WORK/$picture"
  wait_for_value 10 "the title" "Korvel  $WORK/$picture" window_title "$WID"
  read -r x y w h < <(settle client_geometry "$WID")
  log "  client area ${w}x${h} at $x,$y"
  # Geometry: the tall proportions are followed up to the bound, and the window keeps its
  # place at the top of the screen.
  [ "$h" -le $((SCREEN_HEIGHT * MAX_SCREENS_TALL)) ] ||
    fail "client height $h: more than $MAX_SCREENS_TALL screens of $SCREEN_HEIGHT"
  [ "$h" -gt "$SCREEN_HEIGHT" ] || fail "client height $h: the tall picture should give a tall window"
  read -r fx fy _ _ < <(frame_geometry "$WID")
  [ "$fy" -ge -50 ] && [ "$fy" -le 50 ] || fail "the frame's top stands at $fy, off the top of the screen"
  # Memory and exit: these rest on the picture control rendering only what is visible and
  # cancelling a pending render when the window closes.
  watch_memory "$KORVEL_PID" 5
  # Maximised, the fit-to-screen rule gives the picture a width of 0 or 1: still nothing grows.
  request_state "$WID" add MAXIMIZED_VERT MAXIMIZED_HORZ
  wait_until 5 "the window to be maximised" has_state "$WID" MAXIMIZED_VERT
  watch_memory "$KORVEL_PID" 2
  request_close "$WID"
  closes_within_ms "$KORVEL_PID" 1000 || {
    closes_within_ms "$KORVEL_PID" 4000 && fail "closing took more than 1 s"
    expect_exit "$KORVEL_PID" 1
  }
done
log "passed"
