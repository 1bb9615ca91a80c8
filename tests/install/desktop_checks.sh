# Checks shared by the install test, the package test and the clean-system test, sourced by
# them; each calls fail() on a fault.

# The Qt plugin folder below a prefix, as the system's Qt names it (lib/<triplet>/qt6/plugins).
qt_plugin_dir() {
  local plugins
  plugins="$(qtpaths6 --query QT_INSTALL_PLUGINS 2>/dev/null || echo /usr/lib/x86_64-linux-gnu/qt6/plugins)"
  echo "${plugins#/usr/}"
}

# expected_files FILE: the expected files, one a line, relative to the prefix.
expected_files() {
  grep -v '^#' "$1" | grep . | sed "s|{qt-plugins}|$(qt_plugin_dir)|"
}

# quietly COMMAND...: its standard output; on failure its standard error instead.
quietly() {
  local err status=0
  err="$(mktemp)"
  "$@" 2>"$err" || status=$?
  [ "$status" = 0 ] || cat "$err"
  rm -f "$err"
  return "$status"
}

# thumbnail_command ENTRY SIZE INPUT OUTPUT: the Exec line of a thumbnailer entry, one
# argument a line, as GNOME's desktop library makes it: split as a shell would, then %s, %u,
# %i, %o and %% replaced in each argument. Fails without an input and an output field.
thumbnail_command() {
  local entry="$1" size="$2" input="$3" output="$4" exec_line word out i c got_in=0 got_out=0
  exec_line="$(sed -n 's/^Exec=//p' "$entry")"
  [ -n "$exec_line" ] || return 1
  while IFS= read -r word; do
    out=""
    for ((i = 0; i < ${#word}; i++)); do
      c="${word:i:1}"
      if [ "$c" = "%" ] && [ $((i + 1)) -lt ${#word} ]; then
        i=$((i + 1))
        case "${word:i:1}" in
          s) out+="$size" ;;
          u) out+="file://$input"; got_in=1 ;;
          i) out+="$input"; got_in=1 ;;
          o) out+="$output"; got_out=1 ;;
          %) out+="%" ;;
          *) ;;
        esac
      else
        out+="$c"
      fi
    done
    printf '%s\n' "$out"
  done < <(xargs -n1 printf '%s\n' <<<"$exec_line")
  [ "$got_in" = 1 ] && [ "$got_out" = 1 ]
}

# check_thumbnailer ENTRY BIN_DIR PROBE FOLDER: runs the entry on FOLDER's Chinese-text WMF and
# EMF at 128 and 256 pixels, as a file manager would, with BIN_DIR first on the PATH, and checks
# each PNG: inside the size box, its longer side the size, ink where the text is.
check_thumbnailer() {
  local entry="$1" bin="$2" probe="$3" folder="$4" size picture png command seen
  [ "$(sed -n 's/^TryExec=//p' "$entry")" = korvel-render ] || fail "thumbnailer TryExec is not korvel-render"
  for size in 128 256; do
    for picture in "$folder"/chinese-text.wmf "$folder"/chinese-text.emf; do
      png="$folder/$(basename "$picture").$size.png"
      mapfile -t command < <(thumbnail_command "$entry" "$size" "$picture" "$png") ||
        { fail "thumbnailer Exec lacks an input or output field"; return; }
      if ! seen="$(PATH="$bin:$PATH" quietly env -u DISPLAY -u WAYLAND_DISPLAY "${command[@]}")"; then
        fail "thumbnailer failed on $(basename "$picture") at $size: ${command[*]}: $seen"
        continue
      fi
      seen="$(quietly "$probe" "$png")" || { fail "thumbnail of $(basename "$picture") unreadable: $seen"; continue; }
      # 2 x 1 inch pictures: the box's width, half as high, and the text's strokes in it.
      [[ "$seen" == "png ${size}x$((size / 2)) "* ]] || fail "thumbnail of $(basename "$picture") at $size: $seen"
      [ "${seen##*ink=}" -gt $((size * size / 200)) ] || fail "thumbnail of $(basename "$picture") has no text: $seen"
    done
  done
}

# check_qt_plugin PLUGINS PROBE FOLDER: a Qt program that knows nothing of Korvel reads the
# Chinese-text EMF and WMF through the plugins under PLUGINS (or Qt's own folder when empty).
check_qt_plugin() {
  local plugins="$1" probe="$2" folder="$3" picture seen
  for picture in "$folder"/chinese-text.emf "$folder"/chinese-text.wmf; do
    seen="$(quietly env -u DISPLAY -u WAYLAND_DISPLAY ${plugins:+QT_PLUGIN_PATH="$plugins"} "$probe" "$picture")" ||
      { fail "Qt reads no $(basename "$picture"): $seen"; continue; }
    # 2 x 1 inches at 96 dpi, with the text drawn.
    [[ "$seen" == "${picture##*.} 192x96 "* ]] || fail "Qt read $(basename "$picture") as: $seen"
    [ "${seen##*ink=}" -gt 100 ] || fail "Qt read $(basename "$picture") without its text: $seen"
  done
}
