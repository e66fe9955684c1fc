#!/usr/bin/env bash
# Runs every program of the family on every real input we hold and keeps
# what each run gave (standard output, standard error, exit status and the
# files it wrote) under OUTDIR, one file per run. Two snapshots, taken with
# two builds, are compared with `diff -r`: a change that only moves code
# must leave them byte for byte equal. Date lines (zep's report, pictures,
# zep-prob's JSON) are masked, since two runs are never on the same second.
#
#   tests/tools/outputs_snapshot.sh BINDIR OUTDIR [SHARED_DATA]
#
# BINDIR holds the programs (build/bin); the library is lib/ of this tree.
set -u
[ $# -ge 2 ] || { echo "usage: $0 BINDIR OUTDIR [SHARED_DATA]" >&2; exit 2; }
here=$(cd "$(dirname "$0")/../.." && pwd)
bin=$(cd "$1" && pwd)
mkdir -p "$2" && out=$(cd "$2" && pwd)
shared=${3:-$here/../shared/data}
export VELDMARK_LIB=$here/lib TERM=dumb
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT

# Masks the lines that carry the time of the run.
mask() {
  sed -E 's/[0-9]{4}-[0-9]{2}-[0-9]{2}[ T][0-9]{2}:[0-9]{2}(:[0-9]{2})?/DATE/g;
          s/(Mon|Tue|Wed|Thu|Fri|Sat|Sun) (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) +[0-9]+ [0-9:]+ [0-9]{4}/DATE/g'
}

# run NAME PROGRAM ARGS...: in the work folder, standard input closed.
run() {
  local name=$1
  shift
  (cd "$work" && "$@" </dev/null >"$work/stdout" 2>"$work/stderr")
  local status=$?
  {
    echo "status $status"
    echo "--- stdout"
    mask <"$work/stdout"
    echo "--- stderr"
    mask <"$work/stderr"
  } >"$out/$name"
}

# keep NAME FILE: a file a run wrote, then removed for the next run.
keep() {
  if [ -e "$2" ]; then mask <"$2" >"$out/$1"; else echo "absent" >"$out/$1"; fi
}

for p in zep star2zep tab2zep zep-plot zep-export zep-prob zep-batch; do
  run "$p.help" "$bin/$p" --help
  run "$p.version" "$bin/$p" --version
done

# From an entry (or table) to every output: convert, zep, the model, the
# picture (with and without the band), the exports.
chain() {
  local tag=$1 conv=$2 input=$3
  shift 3
  run "$tag.convert" "$bin/$conv" "$input" -o "$work/d.txt" "$@"
  keep "$tag.txt" "$work/d.txt"
  [ -s "$work/d.txt" ] || return 0
  run "$tag.zep" "$bin/zep" -i d.txt -o d.report
  keep "$tag.report" "$work/d.report"
  run "$tag.prob" "$bin/zep-prob" d.txt
  run "$tag.probjson" "$bin/zep-prob" d.txt --format json -o d.json
  keep "$tag.prob.json" "$work/d.json"
  "$bin/zep-prob" "$work/d.txt" -o "$work/d.prob" 2>/dev/null
  if [ -s "$work/d.report" ]; then
    run "$tag.plot" "$bin/zep-plot" d.report
    run "$tag.plotprob" "$bin/zep-plot" d.report --prob d.prob
    run "$tag.tsv" "$bin/zep-export" d.report
    run "$tag.json" "$bin/zep-export" d.report --format json
  fi
  rm -f "$work"/d.*
}

for d in "$shared"/proteins/*/; do
  n=$(basename "$d")
  chain "$n" star2zep "$d/entry.str"
  chain "$n.reref" star2zep "$d/entry.str" --reref
done
for f in "$shared"/nef/*.nef; do chain "nef.$(basename "$f")" star2zep "$f"; done
for f in "$shared"/talos/*.tab; do chain "talos.$(basename "$f")" tab2zep "$f"; done
for f in "$here"/examples/*.str; do chain "ex.$(basename "$f")" star2zep "$f"; done
for f in "$here"/examples/*.tab; do chain "ex.$(basename "$f")" tab2zep "$f"; done
for f in "$here"/lib/zep/SAMPLE/*.txt; do
  n=sample.$(basename "$f")
  cp "$f" "$work/d.txt"
  run "$n.zep" "$bin/zep" -i d.txt -o d.report
  keep "$n.report" "$work/d.report"
  run "$n.prob" "$bin/zep-prob" d.txt
  run "$n.plot" "$bin/zep-plot" d.report
  run "$n.json" "$bin/zep-export" d.report --format json
  rm -f "$work"/d.*
done

# The batch over the examples, one entry at a time.
run batch "$bin/zep-batch" -j 1 -o "$work/batch" "$here"/examples/*.str "$here"/examples/*.tab
for f in $(cd "$work/batch" && find . -type f | sort); do
  keep "batch.$(echo "${f#./}" | tr / .)" "$work/batch/$f"
done
