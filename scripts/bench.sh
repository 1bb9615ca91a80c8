#!/usr/bin/env bash
# Builds Korvel in Release and measures it against its peers and the decode floors:
# in-process loads and paints (Google Benchmark), peak memory of a load, start-up to the
# first frame side by side with feh and nsxiv (and eog on the WMF drawings), and key press to
# the next picture. Writes the tables into bench/README.md (--no-readme: print only).
#
#   scripts/bench.sh [-n ROUNDS] [--quick] [--no-readme]    (ROUNDS of start-up, default 20)
#
# Environment: KORVEL_BENCH_BUILD (default build-bench), KORVEL_BENCH_DIR (pictures and raw
# results, default /tmp/korvel-bench), KORVEL_PERF_DIR (the shared perf harness),
# KORVEL_CORPUS (the metafile corpus). Installs what it needs (scripts/packages/run.txt,
# test.txt and bench.txt: Xvfb, openbox, feh, nsxiv, eog with libwmf's loader, Google Benchmark...).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${KORVEL_BENCH_BUILD:-$root/build-bench}
work=${KORVEL_BENCH_DIR:-/tmp/korvel-bench}
perf=${KORVEL_PERF_DIR:-/work/shared/perf}
corpus=${KORVEL_CORPUS:-/work/shared/corpus}
rounds=20; steps=10; step_launches=5; repetitions=5; readme=1
while (($#)); do
  case "$1" in
    -n) rounds=$2; shift 2 ;;
    --quick) rounds=3; step_launches=2; repetitions=2; shift ;;
    --no-readme) readme=0; shift ;;
    -h|--help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    *) echo "bench.sh: unknown option $1" >&2; exit 2 ;;
  esac
done

pics=$work/pics
results=$work/results
tools=$work/tools
mkdir -p "$results" "$tools"
log() { printf '== %s\n' "$*" >&2; }

"$root/scripts/setup.sh" run test bench
log "building Release in $build"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVEL_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target korvel korvel-bench-decode korvel-load-rss
korvel=$build/src/korvel
cc -O2 -Wall -o "$tools/stepprobe" "$root/bench/stepprobe.c" -lXtst -lXdamage -lXext -lX11

if [[ ! -f $pics/cad-large.wmf ]]; then
  log "generating the test pictures in $pics"
  "$perf/gen-pics.sh" "$pics" >/dev/null
fi

# ---------------------------------------------------------------- pictures
# Each pair alone in its folder, so that folder-browsing viewers have one neighbour.
steps_dir=$work/steps
rm -rf "$steps_dir"
mkdir -p "$steps_dir/jpeg" "$steps_dir/wmf" "$steps_dir/corpus" "$steps_dir/jpeg-big" "$steps_dir/cad"
cp "$pics/step01.jpg" "$pics/step02.jpg" "$steps_dir/jpeg/"
# Big pictures: two 24-megapixel photographs (the second in negative, so that every step
# changes the screen), and two different drawings of 66,000 records.
cp "$pics/jpeg-6000x4000.jpg" "$steps_dir/jpeg-big/big01.jpg"
[[ -f $pics/big02.jpg ]] || convert "$pics/jpeg-6000x4000.jpg" -negate -quality 90 "$pics/big02.jpg"
cp "$pics/big02.jpg" "$steps_dir/jpeg-big/big02.jpg"
cp "$pics/cad-large.wmf" "$steps_dir/cad/cad01.wmf"
[[ -f $pics/cad-large-2.wmf ]] || python3 - "$perf/gen-wmf.py" "$pics/cad-large-2.wmf" <<'PY'
import runpy, sys
# gen-wmf.py's name has a dash, so its functions are taken from running it as a file.
drawing = runpy.run_path(sys.argv[1])["drawing"]
drawing(45000, seed=99).write(sys.argv[2])
PY
cp "$pics/cad-large-2.wmf" "$steps_dir/cad/cad02.wmf"
cp "$root/examples/A01.wmf" "$root/examples/A02.wmf" "$steps_dir/wmf/"
# a typical slide: the corpus WMFs either side of the median size
mapfile -t median_pair < <(find "$corpus/wmf" -maxdepth 1 -iname '*.wmf' -printf '%s\t%p\n' 2>/dev/null | sort -n |
  awk -F'\t' '{ f[NR] = $2 } END { if (NR >= 2) { print f[int(NR / 2)]; print f[int(NR / 2) + 1] } }')
if ((${#median_pair[@]} == 2)); then
  cp "${median_pair[0]}" "$steps_dir/corpus/slide01.wmf"
  cp "${median_pair[1]}" "$steps_dir/corpus/slide02.wmf"
  printf '%s\n' "${median_pair[@]}" >"$results/corpus-pair.txt"
fi

# ---------------------------------------------------------------- in process
log "Google benchmarks ($repetitions repetitions, interleaved)"
KORVEL_BENCH_PICS=$pics KORVEL_CORPUS=$corpus KORVEL_BENCH_TYPICAL=$(IFS=:; echo "${median_pair[*]:-}") \
  "$build/bench/korvel-bench-decode" \
  --benchmark_repetitions="$repetitions" --benchmark_enable_random_interleaving=true \
  --benchmark_report_aggregates_only=true --benchmark_out="$results/gbench.json" --benchmark_out_format=json >&2

log "peak memory of one load"
: >"$results/rss.txt"
for f in "$pics/jpeg-1024x768.jpg" "$pics/jpeg-6000x4000.jpg"; do
  "$build/bench/korvel-load-rss" "$f" >>"$results/rss.txt"
  "$build/bench/korvel-load-rss" --floor "$f" >>"$results/rss.txt"
done

# ---------------------------------------------------------------- whole process
export PERF_BUILD_DIR=$tools/perf
# The screen is looked at every 2 ms once it changes, not every 10 (the probe's default): a
# viewer that maps its window and draws into it a few milliseconds later would otherwise be
# seen up to 10 ms late, more than the differences measured here.
probe_interval='-i 2'
log "first frame: JPEGs, korvel vs feh vs nsxiv ($rounds rounds)"
rm -rf "$results/ff-jpeg"
"$perf/first-frame.sh" -d 93 -n "$rounds" -x "$probe_interval" -o "$results/ff-jpeg" \
  -p "$pics/jpeg-1024x768.jpg" -p "$pics/jpeg-6000x4000.jpg" \
  korvel="$korvel pic {}" feh='feh --scale-down {}' nsxiv='nsxiv {}' >/dev/null

# The WMF-capable peer: eog, which shows WMF through libwmf's picture loader.
wmf_peer=()
command -v eog >/dev/null && wmf_peer=(eog='eog {}')
log "first frame: WMF drawings, korvel vs ${wmf_peer[*]:-no peer} ($rounds rounds)"
rm -rf "$results"/ff-wmf*
"$perf/first-frame.sh" -d 93 -n "$rounds" -x "$probe_interval" -T 60000 -o "$results/ff-wmf" \
  -p "$pics/cad-small.wmf" -p "$pics/cad-large.wmf" korvel="$korvel pic {}" "${wmf_peer[@]}" >/dev/null || true

# ---------------------------------------------------------------- stepping
log "key press to next picture ($step_launches launches x $steps steps)"
display_number=96
xdir=$(mktemp -d -t korvel-steps.XXXXXX)
Xvfb ":$display_number" -screen 0 1280x1024x24 -nolisten tcp -noreset >"$xdir/xvfb.log" 2>&1 &
xvfb_pid=$!
openbox_pid=""
stop_session() {
  [[ -n $openbox_pid ]] && kill "$openbox_pid" 2>/dev/null || true
  kill "$xvfb_pid" 2>/dev/null || true
}
trap stop_session EXIT
sleep 1
DISPLAY=:$display_number XDG_RUNTIME_DIR=$xdir openbox >"$xdir/openbox.log" 2>&1 &
openbox_pid=$!
sleep 1

step_cases=(
  "korvel|jpeg|Right|Left|$korvel pic $steps_dir/jpeg/step01.jpg"
  "feh|jpeg|Right|Left|feh --scale-down --start-at $steps_dir/jpeg/step01.jpg $steps_dir/jpeg"
  "nsxiv|jpeg|n|p|nsxiv $steps_dir/jpeg/step01.jpg $steps_dir/jpeg/step02.jpg"
  "korvel|wmf|Right|Left|$korvel pic $steps_dir/wmf/A01.wmf"
  "korvel|jpeg-big|Right|Left|$korvel pic $steps_dir/jpeg-big/big01.jpg"
  "feh|jpeg-big|Right|Left|feh --scale-down --start-at $steps_dir/jpeg-big/big01.jpg $steps_dir/jpeg-big"
  "nsxiv|jpeg-big|n|p|nsxiv $steps_dir/jpeg-big/big01.jpg $steps_dir/jpeg-big/big02.jpg"
  "korvel|cad|Right|Left|$korvel pic $steps_dir/cad/cad01.wmf"
)
[[ -f $steps_dir/corpus/slide01.wmf ]] && step_cases+=("korvel|corpus-wmf|Right|Left|$korvel pic $steps_dir/corpus/slide01.wmf")
printf 'launch\tviewer\tpair\tstep\tms\n' >"$results/steps.tsv"
for ((launch = 0; launch < step_launches; launch++)); do
  n=${#step_cases[@]}
  for ((i = 0; i < n; i++)); do
    IFS='|' read -r name pair next prev line <<<"${step_cases[(i + launch) % n]}"
    read -r -a cmd <<<"$line"
    out=$(DISPLAY=:$display_number XDG_RUNTIME_DIR=$xdir "$tools/stepprobe" -n "$steps" -k "$next" -K "$prev" -- "${cmd[@]}" 2>"$xdir/steps.err") || true
    echo "  $name $pair: $out" >&2
    awk -v l="$launch" -v v="$name" -v p="$pair" '$1 == "step" { printf "%s\t%s\t%s\t%s\t%s\n", l, v, p, $2, $3 }' \
      "$xdir/steps.err" >>"$results/steps.tsv"
    sleep 0.5
  done
done
stop_session
trap - EXIT
rm -rf "$xdir"

# ---------------------------------------------------------------- report
log "report"
machine="$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $(nproc) cores, \
$(free -g | awk '/Mem:/ {print $2}') GiB, $(. /etc/os-release && echo "$PRETTY_NAME"), load average $(cut -d' ' -f1-3 /proc/loadavg)"
table=$(python3 "$root/bench/report.py" "$results" "$machine" "$rounds")
if ((readme)); then
  python3 - "$root/bench/README.md" "$table" <<'PY'
import sys
path, table = sys.argv[1], sys.argv[2]
begin, end = "<!-- results begin -->", "<!-- results end -->"
text = open(path).read()
head, rest = text.split(begin, 1)
tail = rest.split(end, 1)[1]
open(path, "w").write(head + begin + "\n" + table + "\n" + end + tail)
PY
  log "tables written into bench/README.md"
fi
echo "$table"
