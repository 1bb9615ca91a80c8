#!/usr/bin/env bash
# Writes the record tally and the display-list dump of every metafile Korvel is checked against (the shared corpus,
# the examples, the regression fixtures) into OUT_DIR, one file per picture, so two builds can
# be compared with `diff -r`: a change that should not alter what is drawn must leave every dump
# byte-identical.
#
#   scripts/dump-metafiles.sh KORVEL_RENDER OUT_DIR [CORPUS_DIR]
set -euo pipefail
if [[ $# -lt 2 ]]; then
  echo "usage: $0 KORVEL_RENDER OUT_DIR [CORPUS_DIR]" >&2
  exit 2
fi
root="$(cd "$(dirname "$0")/.." && pwd)"
render="$(realpath "$1")"
out="$2"
corpus="${3:-${KORVEL_CORPUS:-/work/shared/corpus}}"
mkdir -p "$out"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"

dump_tree() {  # label dir
  local label="$1" dir="$2"
  [[ -d "$dir" ]] || return 0
  while IFS= read -r -d '' file; do
    local rel="${file#"$dir"/}"
    local target="$out/$label/${rel}.dump"
    mkdir -p "$(dirname "$target")"
    # A damaged picture's error is part of what it plays as, so the exit status and stderr are
    # kept beside the dump instead of stopping the run.
    local status=0
    "$render" "$file" /dev/null --records --dump >"$target" 2>"$target.err" || status=$?
    grep -v '^QStandardPaths:' "$target.err" >"$target.stderr" || true
    rm -f "$target.err"
    echo "exit $status" >>"$target.stderr"
  done < <(find "$dir" -type f \( -iname '*.wmf' -o -iname '*.emf' \) -print0 | sort -z)
}

dump_tree corpus "$corpus"
dump_tree examples "$root/examples"
dump_tree tests "$root/tests"
dump_tree fuzz "$root/fuzz/seeds"
echo "$(find "$out" -name '*.dump' | wc -l) dumps in $out"
