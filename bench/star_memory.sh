#!/usr/bin/env bash
# Peak memory and time of star2zep on large entries. Each entry is a real one
# whose assigned shift list frame is repeated, under new names, until the file
# reaches 1, 10 and 100 MB (big BMRB entries hold many shift lists).
# Usage: bench/star_memory.sh [entry.str]   (builds build-bench in Release first)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BENCH_BUILD:-$root/build-bench}
entry=${1:-$root/tests/star2zep/data/bmr4974_ci2.str}

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j2 --target star2zep >/dev/null

star2zep=$(find "$build" -name star2zep -type f -perm -u+x | head -n 1)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Writes the entry with its shift list frames repeated until $2 bytes.
grow() {
  awk -v want="$2" '
    /^[ \t]*save_/ { name = $1 }
    { lines[NR] = $0 }
    /_Atom_chem_shift\.Val[ \t]*$|_Chem_shift_value[ \t]*$/ { shift_frame = name }
    END {
      total = 0
      for (i = 1; i <= NR; i++) total += length(lines[i]) + 1
      for (i = 1; i <= NR; i++) {
        print lines[i]
        if (lines[i] ~ "^[ \t]*" shift_frame "[ \t]*$") { start = i; inside = 1 }
        if (inside && lines[i] ~ /^[ \t]*save_[ \t]*$/) { stop = i; inside = 0 }
      }
      size = 0
      for (i = start; i <= stop; i++) size += length(lines[i]) + 1
      for (copy = 2; total < want; copy++) {
        for (i = start; i <= stop; i++) {
          line = lines[i]
          if (i == start) sub(/save_.*/, shift_frame "_" copy, line)
          print line
        }
        total += size
      }
    }' "$1"
}

printf '%-8s %12s %14s %10s %8s\n' size "entry bytes" "peak RSS (kB)" "ratio" "seconds"
for mb in 1 10 100; do
  grow "$entry" $((mb * 1000000)) >"$work/e$mb.str"
  bytes=$(stat -c %s "$work/e$mb.str")
  /usr/bin/time -v "$star2zep" "$work/e$mb.str" -o "$work/out$mb.zep" 2>"$work/time$mb" >/dev/null
  rss=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$work/time$mb")
  wall=$(awk -F': ' '/Elapsed \(wall clock\)/ {print $2}' "$work/time$mb")
  printf '%-8s %12s %14s %10.2f %8s\n' "${mb} MB" "$bytes" "$rss" "$(echo "$rss * 1024 / $bytes" | bc -l)" "$wall"
done
