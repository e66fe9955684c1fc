#!/usr/bin/env bash
# Wall time of zep-batch on the shared proteins (every proteins/*/entry.str:
# star2zep, zep, zep-prob, zep-plot and zep-export per entry) with -j 1 and -j 2, best
# of RUNS runs each: seconds for all and milliseconds per entry.
# Usage: bench/batch_timing.sh [runs]   (builds the programs in build-bench, Release)
# The proteins: ../shared/data beside the checkout, or $ZEP_SHARED_DATA.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BENCH_BUILD:-$root/build-bench}
data=${ZEP_SHARED_DATA:-$root/../shared/data}
runs=${1:-3}

entries=("$data"/proteins/*/entry.str)
[ -f "${entries[0]}" ] || { echo "no proteins at $data/proteins" >&2; exit 1; }
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j2 --target zep star2zep tab2zep zep-plot zep-export zep-prob >/dev/null

# zep-batch runs the programs beside it in build-bench/bin.
unset ZEP STAR2ZEP TAB2ZEP ZEP_PLOT ZEP_EXPORT ZEP_PROB
export VELDMARK_LIB=$root/lib
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for jobs in 1 2; do
  best=
  for _ in $(seq "$runs"); do
    rm -rf "$work/out"
    start=$(date +%s%N)
    "$build/bin/zep-batch" -j "$jobs" -o "$work/out" "${entries[@]}" 2>/dev/null || true
    end=$(date +%s%N)
    ms=$(( (end - start) / 1000000 ))
    if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
  done
  failed=$(awk -F '\t' 'NR > 1 && $NF != "ok"' "$work/out/summary.tsv" | wc -l)
  printf -- '-j %d: %d entries (%d failed) in %d.%03d s, %d ms per entry (best of %d)\n' "$jobs" \
    "${#entries[@]}" "$failed" $((best / 1000)) $((best % 1000)) $((best / ${#entries[@]})) "$runs"
done
