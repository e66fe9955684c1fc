#!/usr/bin/env bash
# Wall time of zep-batch on the shared proteins (every proteins/*/entry.str:
# every step per entry: conversion, zep, the model, the picture, the export)
# with -j 1 and -j 2, best of RUNS runs each, beside the time of a shell loop
# that runs only star2zep and zep, two processes per entry, one entry after
# the other: seconds for all and milliseconds per entry.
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
cmake --build "$build" -j2 --target zep star2zep zep-batch >/dev/null

export VELDMARK_LIB=$root/lib TERM=dumb
unset ZEP_MODEL
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

best=
for _ in $(seq "$runs"); do
  start=$(date +%s%N)
  for entry in "${entries[@]}"; do
    "$build/bin/star2zep" "$entry" -o "$work/entry.txt" 2>/dev/null &&
      "$build/bin/zep" -i "$work/entry.txt" -o "$work/entry.report" </dev/null >/dev/null 2>&1 || true
  done
  end=$(date +%s%N)
  ms=$(( (end - start) / 1000000 ))
  if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
done
printf -- 'star2zep and zep alone, one entry after the other: %d entries in %d.%03d s, %d ms per entry (best of %d)\n' \
  "${#entries[@]}" $((best / 1000)) $((best % 1000)) $((best / ${#entries[@]})) "$runs"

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
