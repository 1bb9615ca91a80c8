#!/usr/bin/env bash
# Installs what building and running Korvel needs (scripts/packages/run.txt), builds the
# program alone (Release, in build-run/ or $KORVEL_RUN_BUILD_DIR) and starts it; arguments go
# to korvel, e.g.  scripts/run.sh pic examples/A01.wmf
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${KORVEL_RUN_BUILD_DIR:-$root/build-run}"

# The program needs an X display (Qt's offscreen and other display-less platforms aside);
# say so before spending minutes on a build that could not be shown.
if [ "$#" -ne 1 ] || { [ "$1" != --help ] && [ "$1" != --version ]; }; then
  platform="${QT_QPA_PLATFORM:-xcb}"
  if [[ ";$platform" =~ ^(\;xcb(:[^\;]*)?)+$ ]] && [ -z "${DISPLAY:-}" ]; then
    echo "korvel: cannot open the display (DISPLAY is not set)" >&2
    exit 1
  fi
fi

"$root/scripts/setup.sh" run
if [ ! -x "$build/src/korvel" ]; then
  echo "run: building korvel (Release) in $build, once: about 5 minutes of CPU time" \
       "(under 3 minutes on an idle 2-core machine, longer on a busy one)" >&2
fi
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DKORVEL_BUILD_TESTS=OFF -DKORVEL_BUILD_BENCH=OFF >/dev/null
fi
# Quiet when korvel is up to date.
ninja -C "$build" korvel | { grep --line-buffered -v '^ninja: \(Entering directory\|no work to do\)' || true; }
exec "$build/src/korvel" "$@"
