#!/usr/bin/env bash
# Builds the "asan" preset (AddressSanitizer and UndefinedBehaviorSanitizer, build-asan/) and
# runs the unit tests under it: any memory fault, leak or undefined behaviour fails the run.
# Installs what it needs first (scripts/packages/run.txt and test.txt).
#   scripts/sanitize.sh [extra ctest arguments, e.g. -R tst_regression]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-asan"
cd "$root"
"$root/scripts/setup.sh" run test
started=$(date +%s)
cmake --preset asan >/dev/null
# Only what the unit tests need: each test is named after its executable.
mapfile -t tests < <(ctest --test-dir "$build" -L unit -N | sed -n 's/^ *Test *#[0-9]*: *//p')
cmake --build "$build" --target "${tests[@]}"
# fontconfig's caches are never freed and LeakSanitizer cannot see them as reachable: not ours.
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$root/fuzz/lsan.supp:print_suppressions=0}"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1:check_initialization_order=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
ctest --test-dir "$build" -L unit --output-on-failure -j2 "$@"
echo "sanitize: done in $(($(date +%s) - started)) s"
