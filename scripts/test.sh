#!/usr/bin/env bash
# Installs what the tests need (scripts/packages/run.txt, test.txt and window-managers.txt),
# builds everything in build/ (RelWithDebInfo, or $KORVEL_BUILD_DIR) and runs every test
# suite: unit and widget tests offscreen, end-to-end tests against the real binary in Xvfb with
# openbox (the stay-in-front matrix under each window manager of window-managers.txt), the
# install checks, then the unit suites under the sanitizers in build-asan/
# (KORVEL_SKIP_SANITIZE=1 leaves that out). Arguments go to ctest.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${KORVEL_BUILD_DIR:-$root/build}"
"$root/scripts/setup.sh" run test window-managers
KORVEL_BUILD_DIR="$build" "$root/scripts/build.sh"
cd "$build"
"$root/scripts/with-x.sh" ctest --output-on-failure -j2 "$@"
# The decoders' unit and regression suites once more under AddressSanitizer and UBSan.
if [ "${KORVEL_SKIP_SANITIZE:-0}" != 1 ]; then "$root/scripts/sanitize.sh"; fi
