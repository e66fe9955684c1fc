#!/usr/bin/env bash
# Times the whole program on a synthetic 999-residue file with all four
# nuclei (-i/-o given, no question): wall time over repeated runs,
# instructions (callgrind) and peak memory (/usr/bin/time -v), and the same
# peak memory for 10 residues to show it does not grow with the input.
# Usage: bench/time_run.sh [runs]   (builds build-bench in Release first)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BENCH_BUILD:-$root/build-bench}
runs=${1:-200}

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j2 --target zep zep_synthetic zep_bench >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bin/zep_synthetic" 999 >"$work/p999.txt"
"$build/bin/zep_synthetic" 10 >"$work/p10.txt"
export VELDMARK_LIB=$root/lib TERM=dumb
run() { "$build/bin/zep" -i "$1" -o "$work/report" >/dev/null; }

start=$(date +%s%N)
for _ in $(seq "$runs"); do run "$work/p999.txt"; done
end=$(date +%s%N)
echo "wall time per run (999 residues, mean of $runs): $(( (end - start) / runs / 1000 )) us"

if command -v valgrind >/dev/null; then
  valgrind --tool=callgrind --callgrind-out-file="$work/cg.out" "$build/bin/zep" -i "$work/p999.txt" -o "$work/report" \
    >/dev/null 2>"$work/cg.log"
  echo "instructions (callgrind, 999 residues): $(grep -o 'Collected : [0-9]*' "$work/cg.log" | awk '{print $3}')"
fi
for n in 999 10; do
  /usr/bin/time -v "$build/bin/zep" -i "$work/p$n.txt" -o "$work/report" >/dev/null 2>"$work/time.log"
  echo "peak memory ($n residues): $(grep 'Maximum resident' "$work/time.log" | awk '{print $NF}') KiB"
done
