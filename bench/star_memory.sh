#!/usr/bin/env bash
# Peak memory and time of star2zep on large entries, in three shapes:
#  - lists:     a real entry whose assigned shift list frame is repeated,
#               under new names, until the file reaches 1, 10 and 100 MB
#               (big BMRB entries hold many shift lists);
#  - letters:   the real entry followed by entity frames whose sequence is a
#               one-letter code of 40,000 residues (the longest chain read);
#  - rows:      the same with sequences of 40,000 _Entity_comp_index rows;
# and one entity whose one-letter code is 1 million (refused: longer than
# 40,000) or 40,000 residues long, which is converted.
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

# Entity frames of 40,000 residues each, numbered from 100, after the entry
# until $3 bytes: one-letter codes ($2 = letters) or sequence rows ($2 = rows).
sequences() {
  awk -v shape="$2" -v want="$3" '
    function put(line) { print line; total += length(line) + 1 }
    { put($0) }
    END {
      letters = "MKTAYIAKQRQISFVKSHFSRQLEERLGLIEVQAPILSRVGDGTQDNLSGAEKAVQVKVKALPDAQFEVVHSLAKWKRQT"
      for (id = 100; total < want; id++) {
        put("save_seq_" id); put("   _Entity.Sf_category entity"); put("   _Entity.ID " id)
        if (shape == "letters") {
          put("   _Entity.Polymer_seq_one_letter_code"); put(";")
          for (i = 0; i < 40000; i += 80) put(letters)
          put(";")
        } else {
          put("   loop_"); put("      _Entity_comp_index.ID"); put("      _Entity_comp_index.Auth_seq_ID")
          put("      _Entity_comp_index.Comp_ID")
          for (i = 1; i <= 40000; i++) put("      " i " " (i + 9) " ALA")
          put("   stop_")
        }
        put("save_")
      }
    }' "$1"
}

# One entity of $1 residues in one-letter code, with shifts for 100 of them.
one_entity() {
  awk -v n="$1" 'BEGIN {
    print "data_long\nsave_entity\n   _Entity.ID 1\n   _Entity.Polymer_seq_one_letter_code\n;"
    line = ""
    for (i = 1; i <= n; i++) { line = line "A"; if (i % 80 == 0) { print line; line = "" } }
    if (line != "") print line
    print ";\nsave_\nsave_shifts\n   loop_"
    print "      _Atom_chem_shift.Seq_ID _Atom_chem_shift.Comp_ID _Atom_chem_shift.Atom_ID _Atom_chem_shift.Val"
    for (i = 1; i <= 100; i++) print "      " i " ALA CA 52.0"
    print "   stop_\nsave_"
  }'
}

# measure NAME FILE: one line of the table.
measure() {
  local bytes rss wall status=0
  bytes=$(stat -c %s "$2")
  /usr/bin/time -v "$star2zep" "$2" -o "$work/out.zep" 2>"$work/time" >/dev/null || status=$?
  rss=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$work/time")
  wall=$(awk -F': ' '/Elapsed \(wall clock\)/ {print $2}' "$work/time")
  printf '%-22s %12s %14s %10.2f %8s %6s\n' "$1" "$bytes" "$rss" "$(echo "$rss * 1024 / $bytes" | bc -l)" "$wall" "$status"
  rm -f "$2" "$work/out.zep"
}

printf '%-22s %12s %14s %10s %8s %6s\n' shape "entry bytes" "peak RSS (kB)" "ratio" "seconds" status
for mb in 1 10 100; do
  grow "$entry" $((mb * 1000000)) >"$work/e.str"
  measure "lists ${mb} MB" "$work/e.str"
done
for shape in letters rows; do
  for mb in 1 10 100; do
    sequences "$entry" $shape $((mb * 1000000)) >"$work/e.str"
    measure "$shape ${mb} MB" "$work/e.str"
  done
done
one_entity 40000 >"$work/e.str"
measure "one entity, 40,000" "$work/e.str"
one_entity 1000000 >"$work/e.str"
measure "one entity, 1 million" "$work/e.str"
