#!/usr/bin/env bash
# Sets up, builds and runs every test suite: unit and widget tests offscreen, end-to-end
# tests against the real binary in Xvfb with openbox (the stay-in-front matrix under each
# window manager of scripts/packages/window-managers.txt), then the unit suites under the
# sanitizers (KORVEL_SKIP_SANITIZE=1 leaves that out).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${KORVEL_BUILD_DIR:-$root/build}"
# The window managers of the stay-in-front matrix come from their own list.
"$root/scripts/setup.sh" "$root/scripts/packages.txt" "$root/scripts/packages/window-managers.txt"
KORVEL_BUILD_DIR="$build" "$root/scripts/build.sh"
cd "$build"
"$root/scripts/with-x.sh" ctest --output-on-failure -j2 "$@"
# The decoders' unit and regression suites once more under AddressSanitizer and UBSan.
if [ "${KORVEL_SKIP_SANITIZE:-0}" != 1 ]; then "$root/scripts/sanitize.sh"; fi
