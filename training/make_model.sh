#!/bin/sh
# Writes zep-prob's model file from the benchmark proteins: converts every
# entry.str with star2zep, then fits the model with zep-train on all of them.
#   training/make_model.sh [OUT]          (default lib/zep/zep.model; `make model`)
#   training/make_model.sh --check        refit into a temporary file and compare
#                                         with lib/zep/zep.model, the date line masked
# The proteins: $ZEP_ACCURACY_DATA, else <repo>/../shared/data. The programs:
# $ZEP_TRAIN and $STAR2ZEP, else built in build-model/ (or $ZEP_MODEL_BUILD).
# The provenance's cross-validated figures come from training/cv-summary.txt,
# which training/crossval.sh writes.
set -eu
repo=$(cd "$(dirname "$0")/.." && pwd)
data=${ZEP_ACCURACY_DATA:-$repo/../shared/data}
kinds=propensity
check=no
out=$repo/lib/zep/zep.model
case "${1:-}" in
  --check) check=yes ;;
  "") ;;
  *) out=$1 ;;
esac
if [ ! -f "$data/index.tsv" ]; then
  echo "make_model: no proteins in $data (set ZEP_ACCURACY_DATA)" >&2
  exit 77
fi
if [ -z "${ZEP_TRAIN:-}" ] || [ -z "${STAR2ZEP:-}" ]; then
  build=${ZEP_MODEL_BUILD:-$repo/build-model}
  cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
  cmake --build "$build" -j2 --target zep-train star2zep >/dev/null
  ZEP_TRAIN=$build/bin/zep-train
  STAR2ZEP=$build/bin/star2zep
fi

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# index.tsv: name, title, ...; entries of one protein (same title) form a group.
tail -n +2 "$data/index.tsv" | while IFS='	' read -r name title rest; do
  "$STAR2ZEP" "$data/proteins/$name/entry.str" -o "$tmp/$name.txt" 2>/dev/null
  group=$(printf '%s' "$title" | tr '[:upper:]' '[:lower:]')
  printf '%s\t%s\t%s\t%s\n' "$name" "$group" "$tmp/$name.txt" "$data/proteins/$name/dssp.txt"
done >"$tmp/list"

count=$(wc -l <"$tmp/list")
target=$out
[ "$check" = yes ] && target=$tmp/zep.model
"$ZEP_TRAIN" "$tmp/list" -o "$target" --kinds "$kinds" \
  --note "zep-prob model: multinomial logistic regression on secondary shifts of residues i-3..i+3" \
  --note "training set: the $count proteins of the shared benchmark set (BMRB shifts converted by star2zep," \
  --note "  3-state DSSP letters of the matching crystal structures)" \
  --note "date: $(date -u +%Y-%m-%d)" \
  --note "cross-validated: $(cat "$repo/training/cv-summary.txt")" \
  --note "written by: make model (training/make_model.sh)" 2>/dev/null

if [ "$check" = yes ]; then
  mask() { sed 's/^# date: .*/# date: (masked)/' "$1"; }
  mask "$repo/lib/zep/zep.model" >"$tmp/shipped"
  mask "$target" >"$tmp/refit"
  if ! diff "$tmp/shipped" "$tmp/refit" >"$tmp/diff"; then
    echo "make_model: lib/zep/zep.model is not what the trainer writes; first differences:" >&2
    head -n 20 "$tmp/diff" >&2
    exit 1
  fi
  echo "make_model: lib/zep/zep.model is what the trainer writes"
else
  echo "make_model: wrote $out"
fi
