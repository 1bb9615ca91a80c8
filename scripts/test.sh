#!/usr/bin/env bash
# Sets up, builds and runs every test suite: unit and widget tests offscreen, end-to-end
# tests against the real binary in Xvfb with openbox, then the unit suites under the sanitizers
# (KORVEL_SKIP_SANITIZE=1 leaves that out).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${KORVEL_BUILD_DIR:-$root/build}"
"$root/scripts/setup.sh"
KORVEL_BUILD_DIR="$build" "$root/scripts/build.sh"
cd "$build"
"$root/scripts/with-x.sh" ctest --output-on-failure -j2 "$@"
# The decoders' unit and regression suites once more under AddressSanitizer and UBSan.
if [ "${KORVEL_SKIP_SANITIZE:-0}" != 1 ]; then "$root/scripts/sanitize.sh"; fi
