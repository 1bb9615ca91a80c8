#!/bin/sh
# Strips of Korvel's render beside the two reference renderings, for the files named on
# standard input (corpus file names such as libwmf__Eg.wmf), each panel at most 280 px.
# KORVEL_RENDER may name several builds' korvel-render joined by ":" (before:after), each
# giving a panel of its own, in that order.
#   side-by-side.sh KORVEL_RENDER[:KORVEL_RENDER...] CORPUS_DIR REF_DIR OUT_DIR < names
set -eu
render=$1 corpus=$2 refs=$3 out=$4
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
while read -r name; do
  kind=${name##*.}
  ours="" n=0
  for build in $(echo "$render" | tr ':' ' '); do
    QT_QPA_PLATFORM=offscreen "$build" "$corpus/$kind/$name" "$tmp/ours$n.png" --width 560 2>/dev/null || continue 2
    ours="$ours $tmp/ours$n.png" n=$((n + 1))
  done
  panels=""
  for src in $ours "$refs/libreoffice/$name.png" "$refs/inkscape/$name.png"; do
    i=$(echo "$panels" | wc -w)
    if [ -f "$src" ]; then
      convert "$src" -background white -flatten -resize '280x280>' -bordercolor '#999999' -border 1 "$tmp/p$i.png"
    else
      convert -size 280x40 xc:white "$tmp/p$i.png"
    fi
    panels="$panels $tmp/p$i.png"
  done
  # shellcheck disable=SC2086
  convert $panels -background white -gravity east -splice 6x0 -gravity north +append -strip -colors 64 "$out/${name%.*}.png"
done
