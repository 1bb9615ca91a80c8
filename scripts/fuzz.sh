#!/usr/bin/env bash
# Builds the libFuzzer targets (preset "fuzz", build-fuzz/) and runs each for a while on its
# seeds, then prints what each run did. Installs clang first (scripts/packages/fuzz.txt).
#
#   scripts/fuzz.sh [options] [seconds per target, default 60] [target ...]
#   scripts/fuzz.sh --seeds [target ...]     run every seed once (a quick check, no fuzzing)
#
# Options:
#   --corpus DIR   keep what the runs learn in DIR/<target> (default build-fuzz/corpus); a folder
#                  outside the repository survives rebuilds and lets long runs start where the
#                  last one stopped (also KORVEL_FUZZ_CORPUS)
#   --parallel     run the targets at the same time instead of one after another (for long runs
#                  started in the background; each target is still one job)
#   --timeout S    an input running longer than S seconds is a hang (default 2; more on a busy
#                  machine, where a niced fuzzer waits for the processor)
#
# Fuzzing runs in fork mode (one job per target, as the machine is shared) and goes on after a
# finding. Seeds: the examples, the test fixtures, the regression files and the small seeds in fuzz/seeds,
# and for metafiles the real files of ../shared/corpus (KORVEL_CORPUS), read in place, never
# copied into the repository. Crashes, hangs, leaks and memory blow-ups land in
# build-fuzz/artifacts/<target>/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-fuzz"
corpus_root="${KORVEL_CORPUS:-$root/../shared/corpus}"

corpus_keep="${KORVEL_FUZZ_CORPUS:-$build/corpus}"

seeds_only=0
parallel=0
seconds=60
timeout=2
while (($#)); do
  case "$1" in
    --seeds) seeds_only=1 ;;
    --parallel) parallel=1 ;;
    --timeout) timeout="$2"; shift ;;
    --corpus) corpus_keep="$2"; shift ;;
    --corpus=*) corpus_keep="${1#--corpus=}" ;;
    *) break ;;
  esac
  shift
done
if [[ "${1:-}" =~ ^[0-9]+$ ]]; then
  seconds="$1"
  shift
fi
targets=("$@")
((${#targets[@]})) || targets=(fuzz_metafile fuzz_jpeg fuzz_bmp_ico)

cd "$root"
"$root/scripts/setup.sh" run fuzz
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

# Largest input each target tries: real metafiles run to hundreds of KB, but every record kind
# fits in far less; bitmaps need room for a palette and some rows.
declare -A max_len=([fuzz_metafile]=65536 [fuzz_jpeg]=32768 [fuzz_bmp_ico]=16384)
declare -A dict=([fuzz_metafile]=metafile.dict [fuzz_jpeg]=jpeg.dict [fuzz_bmp_ico]=bmp_ico.dict)

# Links the seed files of one target into a fresh folder (named by their path).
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
  local file name
  while IFS= read -r -d '' file; do
    case "$file" in
      "$corpus_root"/*) name="corpus/${file#"$corpus_root"/}" ;;
      *) name="${file#"$root"/}" ;;
    esac
    ln -sf "$file" "$into/${name//\//_}"  # the path names it: unique without a process per file
  done < <(find "${dirs[@]}" -type f \( "${patterns[@]}" \) -size -1024k -print0 2>/dev/null)
}

# Runs one target and writes its summary line to build-fuzz/logs/<target>.summary; the exit
# status says whether the run found anything.
run_target() {
  local target="$1" status=0
  local seeds="$build/seeds/$target"
  local corpus="$corpus_keep/$target"
  local artifacts="$build/artifacts/$target"
  local log="$build/logs/$target.log"
  collect_seeds "$target" "$seeds"
  mkdir -p "$corpus" "$artifacts" "$(dirname "$log")"
  local options=(-timeout="$timeout" -rss_limit_mb=1024 -max_len="${max_len[$target]}"
           -dict="$root/fuzz/${dict[$target]}" -artifact_prefix="$artifacts/" -print_final_stats=1)
  local inputs
  if ((seeds_only)); then
    inputs=("$seeds")
    options+=(-runs=0)
  else
    inputs=("$corpus" "$seeds")
    # Fork mode: a finding is saved and the run goes on, so one run shows every fault it meets.
    options+=(-max_total_time="$seconds" -fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1)
  fi
  echo "== $target: $(find "$seeds" -type l | wc -l) seeds, corpus $corpus, $( ((seeds_only)) && echo 'seeds only' || echo "${seconds} s")"
  # Fork mode starts the binary again for every job: a copy of its own keeps a long run on the
  # code it started with while the tree is rebuilt.
  local binary="$build/running/$target.$$"
  mkdir -p "$build/running"
  cp "$build/fuzz/$target" "$binary"
  local started rc=0
  started=$(date +%s)
  ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}" UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}" \
    LSAN_OPTIONS="suppressions=$root/fuzz/lsan.supp:print_suppressions=0" \
    "$binary" "${options[@]}" "${inputs[@]}" >"$log" 2>&1 || rc=$?
  rm -f "$binary"
  local elapsed=$(($(date +%s) - started))
  local runs cov found
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  [[ -n "$runs" ]] || runs=$(sed -n 's/^#\([0-9]*\): cov:.*/\1/p' "$log" | tail -1)  # fork mode
  cov=$(grep -o 'cov: [0-9]* ft: [0-9]*' "$log" | tail -1 || true)
  found=$(find "$artifacts" -type f | wc -l)
  ((found == 0)) || status=1
  if ((rc != 0)); then
    status=1
    grep -m1 -E 'ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error|SUMMARY' "$log" || true
  fi
  printf '%-14s %5ss %10s runs  %-22s corpus %5s  artifacts %3s  exit %s\n' \
    "$target" "$elapsed" "${runs:-?}" "${cov:-cov: ?}" "$(find "$corpus" -type f | wc -l)" "$found" "$rc" \
    >"$build/logs/$target.summary"
  return "$status"
}

status=0
if ((parallel)); then
  pids=()
  for target in "${targets[@]}"; do
    run_target "$target" &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do
    wait "$pid" || status=1
  done
else
  for target in "${targets[@]}"; do
    run_target "$target" || status=1
  done
fi

echo
echo "target          time        executions  coverage               corpus       artifacts  exit"
for target in "${targets[@]}"; do
  cat "$build/logs/$target.summary"
done
echo "logs: $build/logs/  artifacts: $build/artifacts/"
exit "$status"
