#!/usr/bin/env bash
# Peak memory (maximum resident set, from /usr/bin/time -v) and wall time of
# tab2zep on inputs of the shapes that cost the most per byte:
#   sequence   14 MB: DATA SEQUENCE lines of 10 M letters, in blocks of ten
#   blank      50 MB of empty lines
#   remarks    50 MB of short REMARK lines
#   shifts     50 MB of short shift lines, all for one residue
#   fields     20 MB: one DATA SEQUENCE line of single letters
#   numbers    a table without DATA SEQUENCE whose short shift lines number
#              40,000 residues (the longest chain tab2zep takes), one line a
#              residue, the atoms in turn so that every column is written
#   chain      DATA SEQUENCE of 40,000 letters (the longest chain) and one shift
#   zero       /dev/zero (endless; stopped after 20 s or at 3 GB of address
#              space, whichever comes first, to spare the machine)
# Each line gives the shape, the input size, tab2zep's exit status, the
# peak, the peak over the input size and the wall time.
# Usage: bench/tab_memory.sh [TAB2ZEP]   (without one, builds build-bench in Release)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BENCH_BUILD:-$root/build-bench}

if [ $# -ge 1 ]; then
  tab2zep=$1
else
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
  cmake --build "$build" -j2 --target tab2zep >/dev/null
  tab2zep=$(find "$build" -name tab2zep -type f -perm -u+x | head -n 1)
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

vars='VARS RESID RESNAME ATOMNAME SHIFT'
# repeat TEXT BYTES SEPARATOR: TEXT over and over, each followed by
# SEPARATOR, up to BYTES bytes.
repeat() {
  awk -v text="$1" -v bytes="$2" -v sep="$3" 'BEGIN {
    ORS = ""
    for (n = 0; n + length(text) + length(sep) <= bytes; n += length(text) + length(sep)) print text sep
  }'
}
# sequence_table LETTERS: DATA SEQUENCE lines of LETTERS letters in blocks
# of ten, five blocks a line, then VARS and one shift.
sequence_table() {
  awk -v letters="$1" -v vars="$vars" 'BEGIN {
    for (n = 0; n < letters; n += 50) {
      line = "DATA SEQUENCE"
      for (b = 0; b < 5; b++) line = line " ACDEFGHIKL"
      print line
    }
    print vars
    print "1 A CA 52.1"
  }'
}
sequence_table 10000000 >"$work/sequence"
repeat '' 50000000 '\n' >"$work/blank"
{ repeat 'REMARK x' 50000000 '\n'; echo 'DATA SEQUENCE A'; echo "$vars"; echo '1 A CA 52.1'; } >"$work/remarks"
{ echo 'DATA SEQUENCE A'; echo "$vars"; repeat '1 A CA 52.1' 50000000 '\n'; } >"$work/shifts"
{ printf 'DATA SEQUENCE'; repeat ' A' 20000000 ''; echo; } >"$work/fields"
awk -v vars="$vars" 'BEGIN {
  split("HA CA C CB N H", atom, " ")
  print vars
  for (n = 1; n <= 40000; n++) print n, "A", atom[n % 6 + 1], 1
}' >"$work/numbers"
sequence_table 40000 >"$work/chain"

printf '%-9s %10s %6s %10s %8s %8s\n' shape bytes status peak_kB peak/in seconds
for shape in sequence blank remarks shifts fields numbers chain zero; do
  input=$work/$shape
  [ "$shape" = zero ] && input=/dev/zero
  limit=unlimited
  [ "$shape" = zero ] && limit=3000000
  status=0
  (
    ulimit -v "$limit"
    /usr/bin/time -v -o "$work/time" timeout -s KILL 20 "$tab2zep" "$input" -o "$work/out" 2>/dev/null
  ) || status=$?
  peak=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$work/time")
  seconds=$(awk -F': ' '/Elapsed \(wall clock\)/ { print $2 }' "$work/time")
  if [ "$shape" = zero ]; then
    bytes=endless ratio=-
  else
    bytes=$(stat -c %s "$input")
    ratio=$(awk -v p="$peak" -v b="$bytes" 'BEGIN { printf "%.2f", p * 1024 / b }')
  fi
  printf '%-9s %10s %6s %10s %8s %8s\n' "$shape" "$bytes" "$status" "$peak" "$ratio" "$seconds"
done
