#!/bin/sh
# Draws the pictures of the pen settings window with ImageMagick and writes them into
# resources/: the rounded-rectangle sample, the close-pen glyph strip (normal and greyed)
# and the OK tick. Run from anywhere: sh resources/tools/make-pen-settings-pictures.sh
set -eu
out=$(cd "$(dirname "$0")/.." && pwd)

# Sample of the rounded-rectangle shape: red outline 3 px wide, transparent inside and out.
convert -size 32x16 xc:none -fill none -stroke '#ff0000' -strokewidth 3 \
  -draw 'roundrectangle 1.5,1.5 30.5,14.5 5,5' \
  -define png:color-type=6 "$out/pen-settings-roundrect.png"

# A blank page with a turned-down corner and short yellow rays around it, 16 x 16.
page() {
  convert -size 16x16 xc:none \
    -stroke "$1" -strokewidth 1 \
    -draw 'line 1,2 3,4' -draw 'line 14,2 12,4' -draw 'line 0,9 2,9' -draw 'line 15,9 13,9' \
    -draw 'line 1,15 3,13' -draw 'line 14,15 12,13' -draw 'line 8,0 8,1' \
    -stroke "$2" -fill "$3" -draw 'polygon 4.5,3.5 9.5,3.5 11.5,5.5 11.5,14.5 4.5,14.5' \
    -fill "$4" -draw 'polygon 9.5,3.5 9.5,5.5 11.5,5.5' \
    "$5"
}
tmp=$(mktemp -d)
page '#f0c000' '#404040' '#ffffff' '#c8c8c8' "$tmp/normal.png"
page '#a0a0a0' '#808080' '#e8e8e8' '#c0c0c0' "$tmp/greyed.png"
convert "$tmp/normal.png" "$tmp/greyed.png" +append +repage -depth 8 -define png:color-type=6 "$out/pen-settings-close-pen.png"
rm -r "$tmp"

# A green tick, 20 x 19.
convert -size 20x19 xc:none -fill none -stroke '#008000' -strokewidth 3 \
  -draw 'stroke-linecap round stroke-linejoin round polyline 3,10 8,15 17,4' \
  -define png:color-type=6 "$out/pen-settings-ok.png"
