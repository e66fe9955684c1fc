#!/bin/sh
# Cross-validates zep-prob's model on the benchmark proteins (5 folds by
# protein, the folds of accuracy) and writes its section into
# doc/accuracy.md and the one-line summary training/cv-summary.txt that
# `make model` puts into the model's provenance. About five minutes.
# Builds zep, star2zep, zep-prob and zep-train in build-accuracy/ (or
# $ZEP_ACCURACY_BUILD). The proteins: $ZEP_ACCURACY_DATA, else <repo>/../shared/data.
set -eu
repo=$(cd "$(dirname "$0")/.." && pwd)
build=${ZEP_ACCURACY_BUILD:-$repo/build-accuracy}
cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j2 --target zep star2zep zep-prob zep-train >/dev/null
cd "$repo"
python3 training/crossval.py --build "$build" --out doc/accuracy.md --summary training/cv-summary.txt \
  --command "training/crossval.sh" "$@"
echo "crossval: wrote doc/accuracy.md and training/cv-summary.txt"
