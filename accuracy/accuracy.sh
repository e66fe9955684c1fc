#!/bin/sh
# Measures how often ZEP's structure letters agree with DSSP on the benchmark proteins and writes
# doc/accuracy.md. Builds zep and star2zep in build-accuracy/ (or $ZEP_ACCURACY_BUILD) first.
# The proteins: $ZEP_ACCURACY_DATA, else <repo>/../shared/data.
set -eu
repo=$(cd "$(dirname "$0")/.." && pwd)
build=${ZEP_ACCURACY_BUILD:-$repo/build-accuracy}
cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j2 --target zep star2zep >/dev/null
cd "$repo"
python3 accuracy/benchmark.py --build "$build" --out doc/accuracy.md --command "accuracy/accuracy.sh"
echo "accuracy: wrote doc/accuracy.md"
