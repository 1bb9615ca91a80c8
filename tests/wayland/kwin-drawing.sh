#!/usr/bin/env bash
# kwin-drawing.sh: under KWin on Wayland, Korvel maps itself again as a critical notification
# while a native window is active, and as a normal window when an X11 one is. Is a shape
# drawn before still there, with the pen still on, after both? Uses wayland-matrix.sh's
# KWin functions; prints one line per step and "drawing kept" or "drawing lost".
WAYLAND_MATRIX_LIB=1 source "$(dirname "${BASH_SOURCE[0]}")/wayland-matrix.sh"
WORK=${WORK%/run}/drawing; mkdir -p "$WORK"
kwin_start || { echo "kwin did not start; see $WORK/kwin.log"; exit 1; }
red() { /usr/bin/python3 -c '
import sys
from PIL import Image
im = Image.open(sys.argv[1]).convert("RGB"); x, y, w, h = map(int, sys.argv[2:6])
print(sum(1 for p in im.crop((x, y, x + w, y + h)).getdata() if p[0] > 200 and p[1] < 60 and p[2] < 60))' "$@"; }
XDG_SESSION_TYPE=wayland setsid "$KORVEL" pic "$PIC" >"$WORK/korvel.log" 2>&1 </dev/null &
started $!; kpid=$!
wait_for 10 find_window "$kpid" Korvel || { echo "Korvel's window did not appear"; exit 1; }
kwid=$(find_window "$kpid" Korvel); sleep 1.5
read -r kx ky kw kh < <("$XPROBE" geometry "$kwid")
kwin_click $((kx + 10)) $((ky + 10)); sleep 0.7  # activates Korvel
kwin_shot "$SHOTS/drawing-0.png"; base=$(red "$SHOTS/drawing-0.png" "$kx" "$ky" "$kw" "$kh")
"$TOOLS/kwin-fake" chord 56 30; sleep 0.3  # Alt+A: ellipses, the pen on (red)
"$TOOLS/kwin-fake" drag $((kx + kw / 4)) $((ky + kh / 4)) $((kx + kw * 3 / 4)) $((ky + kh * 3 / 4)); sleep 0.7
kwin_shot "$SHOTS/drawing-1.png"; drawn=$(red "$SHOTS/drawing-1.png" "$kx" "$ky" "$kw" "$kh")
echo "drawn (active: '$(kwin_active)'): $((drawn - base)) red pixels more than the picture's own"
QT_QPA_PLATFORM=wayland "$TOOLS/other" full "$COLOUR" "Other full" >"$WORK/other.log" 2>&1 &
started $!; sleep 1.5; kwin_click $CLICK_OTHER; sleep 1.5
read -r kx ky kw kh < <("$XPROBE" geometry "$kwid")
kwin_shot "$SHOTS/drawing-2.png"; over=$(red "$SHOTS/drawing-2.png" "$kx" "$ky" "$kw" "$kh")
echo "native full-screen window active (active: '$(kwin_active)'): $((over - base)) red pixels"
xlogo -geometry 300x200+100+400 >/dev/null 2>&1 & started $!; sleep 1.5; kwin_click 200 500; sleep 1.5
read -r kx ky kw kh < <("$XPROBE" geometry "$kwid")
kwin_shot "$SHOTS/drawing-3.png"; back=$(red "$SHOTS/drawing-3.png" "$kx" "$ky" "$kw" "$kh")
echo "X11 window active (active: '$(kwin_active)'): $((back - base)) red pixels"
kwin_click $((kx + 10)) $((ky + 10)); sleep 0.7
"$TOOLS/kwin-fake" drag $((kx + kw / 3)) $((ky + kh / 6)) $((kx + kw * 2 / 3)) $((ky + kh / 2)); sleep 0.7
kwin_shot "$SHOTS/drawing-4.png"; more=$(red "$SHOTS/drawing-4.png" "$kx" "$ky" "$kw" "$kh")
echo "a second drag: $((more - back)) red pixels more"
d=$((drawn - base))
if [ "$d" -gt 300 ] && [ $((over - base)) -gt $((d * 9 / 10)) ] && [ $((back - base)) -gt $((d * 9 / 10)) ] && [ $((more - back)) -gt 100 ]; then
  echo "drawing kept"
else
  echo "drawing lost"
fi
