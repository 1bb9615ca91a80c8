#!/usr/bin/env bash
# Builds the libFuzzer targets (preset "fuzz", build-fuzz/) and runs each for a while on its
# seeds, then prints what each run did.
#
#   scripts/fuzz.sh [seconds per target, default 60] [target ...]
#   scripts/fuzz.sh --seeds [target ...]     run every seed once (a quick check, no fuzzing)
#
# Fuzzing runs in fork mode (one job at a time, as the machine is shared) and goes on after a
# finding. Seeds: the examples, the test fixtures, the regression files and the small seeds in fuzz/seeds,
# and for metafiles the real files of ../shared/corpus (KORVEL_CORPUS), read in place, never
# copied into the repository. What a run learns is kept in build-fuzz/corpus/<target>; crashes,
# hangs, leaks and memory blow-ups land in build-fuzz/artifacts/<target>/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-fuzz"
corpus_root="${KORVEL_CORPUS:-$root/../shared/corpus}"

seeds_only=0
seconds=60
if [[ "${1:-}" == "--seeds" ]]; then
  seeds_only=1
  shift
elif [[ "${1:-}" =~ ^[0-9]+$ ]]; then
  seconds="$1"
  shift
fi
targets=("$@")
((${#targets[@]})) || targets=(fuzz_metafile fuzz_jpeg fuzz_bmp_ico)

cd "$root"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

# Largest input each target tries: real metafiles run to hundreds of KB, but every record kind
# fits in far less; bitmaps need room for a palette and some rows.
declare -A max_len=([fuzz_metafile]=65536 [fuzz_jpeg]=32768 [fuzz_bmp_ico]=16384)
declare -A dict=([fuzz_metafile]=metafile.dict [fuzz_jpeg]=jpeg.dict [fuzz_bmp_ico]=bmp_ico.dict)

# Links the seed files of one target into a fresh folder (names made unique by their origin).
collect_seeds() {
  local target="$1" into="$2"
  rm -rf "$into"
  mkdir -p "$into"
  local patterns
  case "$target" in
    fuzz_metafile) patterns=(-iname '*.wmf' -o -iname '*.emf') ;;
    fuzz_jpeg) patterns=(-iname '*.jpg' -o -iname '*.jpeg') ;;
    fuzz_bmp_ico) patterns=(-iname '*.bmp' -o -iname '*.ico') ;;
  esac
  local dirs=("$root/examples" "$root/resources" "$root/tests" "$root/fuzz/seeds")
  [[ "$target" == fuzz_metafile && -d "$corpus_root" ]] && dirs+=("$corpus_root")
  local file
  while IFS= read -r -d '' file; do
    ln -sf "$file" "$into/$(echo "$file" | md5sum | cut -c1-12)-$(basename "$file")"
  done < <(find "${dirs[@]}" -type f \( "${patterns[@]}" \) -size -1024k -print0 2>/dev/null)
}

summary=()
status=0
for target in "${targets[@]}"; do
  seeds="$build/seeds/$target"
  corpus="$build/corpus/$target"
  artifacts="$build/artifacts/$target"
  log="$build/logs/$target.log"
  collect_seeds "$target" "$seeds"
  mkdir -p "$corpus" "$artifacts" "$(dirname "$log")"
  options=(-timeout=2 -rss_limit_mb=1024 -max_len="${max_len[$target]}"
           -dict="$root/fuzz/${dict[$target]}" -artifact_prefix="$artifacts/" -print_final_stats=1)
  if ((seeds_only)); then
    inputs=("$seeds")
    options+=(-runs=0)
  else
    inputs=("$corpus" "$seeds")
    # Fork mode: a finding is saved and the run goes on, so one run shows every fault it meets.
    options+=(-max_total_time="$seconds" -fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1)
  fi
  echo "== $target: $(find "$seeds" -type l | wc -l) seeds, $( ((seeds_only)) && echo 'seeds only' || echo "${seconds} s")"
  started=$(date +%s)
  rc=0
  ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}" UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}" \
    LSAN_OPTIONS="suppressions=$root/fuzz/lsan.supp:print_suppressions=0" \
    "$build/fuzz/$target" "${options[@]}" "${inputs[@]}" >"$log" 2>&1 || rc=$?
  elapsed=$(($(date +%s) - started))
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  [[ -n "$runs" ]] || runs=$(sed -n 's/^#\([0-9]*\): cov:.*/\1/p' "$log" | tail -1)  # fork mode
  cov=$(grep -o 'cov: [0-9]* ft: [0-9]*' "$log" | tail -1 || true)
  found=$(find "$artifacts" -type f | wc -l)
  ((found == 0)) || status=1
  if ((rc != 0)); then
    status=1
    grep -m1 -E 'ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error|SUMMARY' "$log" || true
  fi
  summary+=("$(printf '%-14s %5ss %10s runs  %-22s corpus %5s  artifacts %3s  exit %s' \
    "$target" "$elapsed" "${runs:-?}" "${cov:-cov: ?}" "$(find "$corpus" -type f | wc -l)" "$found" "$rc")")
done

echo
echo "target          time        executions  coverage               corpus       artifacts  exit"
printf '%s\n' "${summary[@]}"
echo "logs: $build/logs/  artifacts: $build/artifacts/"
exit "$status"
