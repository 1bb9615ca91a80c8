#!/usr/bin/env bash
# Regenerates the small hand-made seeds: every pixel layout and coding the readers handle,
# each a few hundred bytes so mutations reach deep quickly.
set -euo pipefail
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
convert -size 13x7 gradient:red-blue "$work/g.ppm"
convert -size 13x7 gradient:white-black -colorspace Gray "$work/g.pgm"

mkdir -p jpeg bmp ico
cjpeg -quality 50 "$work/g.ppm" > jpeg/baseline.jpg
cjpeg -progressive "$work/g.ppm" > jpeg/progressive.jpg
cjpeg -restart 1B -sample 1x1 "$work/g.ppm" > jpeg/restart-444.jpg
cjpeg -arithmetic "$work/g.ppm" > jpeg/arithmetic.jpg
cjpeg -optimize "$work/g.pgm" > jpeg/gray-optimized.jpg
convert "$work/g.ppm" -colorspace CMYK jpeg:jpeg/cmyk.jpg

convert "$work/g.ppm" -type Palette -colors 2 BMP3:bmp/1bit.bmp
convert "$work/g.ppm" -colors 16 BMP3:bmp/4bit.bmp
convert "$work/g.ppm" -colors 200 -compress RLE BMP3:bmp/rle8.bmp
convert "$work/g.ppm" -define bmp:subtype=RGB565 BMP:bmp/16bit-565.bmp
convert "$work/g.ppm" BMP3:bmp/24bit.bmp
convert "$work/g.ppm" -alpha set -channel A -evaluate set 50% BMP:bmp/32bit-alpha.bmp
convert "$work/g.ppm" BMP2:bmp/os2-core.bmp

convert "$work/g.ppm" -resize 16x16! "$work/16.png"
convert "$work/g.ppm" -resize 32x32! -colors 16 "$work/32.png"
convert "$work/16.png" "$work/32.png" ico/two-sizes.ico
convert "$work/g.ppm" -resize 48x48! -define icon:auto-resize=48 ico/png-inside.ico
