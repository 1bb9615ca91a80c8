#!/usr/bin/env bash
# Sets up, builds and runs Korvel; arguments go to korvel (e.g. pic examples/A01.wmf).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
exec "${KORVEL_BUILD_DIR:-$root/build}/src/korvel" "$@"
