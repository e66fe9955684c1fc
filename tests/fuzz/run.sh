#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan + UBSan) and runs each for a
# bounded time from the committed seed corpus. A crash, leak, timeout or
# sanitizer report fails the run. FUZZ_SECONDS sets the time per target.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${FUZZ_BUILD:-$root/build-fuzz}
seconds=${FUZZ_SECONDS:-60}

cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZEP_FUZZ=ON -DBUILD_TESTING=OFF >/dev/null
targets=(fuzz_read_data fuzz_read_table fuzz_whole_run fuzz_read_model)
if grep -q '^fuzz_star:' <(cmake --build "$build" --target help 2>/dev/null | sed 's/^\.\.\. //; s/$/:/'); then
  targets+=(fuzz_star)
fi
cmake --build "$build" -j2 --target "${targets[@]}"

corpus_of() {
  case "$1" in
    fuzz_read_data | fuzz_whole_run) echo data ;;
    fuzz_read_table) echo table ;;
    fuzz_star) echo star ;;
    fuzz_read_model) echo model ;;
  esac
}

for target in "${targets[@]}"; do
  work=$(mktemp -d)
  cp -r "$root/tests/fuzz/corpus/$(corpus_of "$target")/." "$work/"
  echo "== $target: ${seconds}s"
  # Standard output and error of the target are closed: the program's own
  # messages would drown the fuzzer's. Its reports still show.
  binary=$(find "$build" -name "$target" -type f -perm -u+x | head -n 1)
  "$binary" "$work" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -close_fd_mask=3 -print_final_stats=1 -artifact_prefix="$build/$target-" 2>&1 | tail -n 12
  rc=${PIPESTATUS[0]}
  rm -rf "$work"
  if [ "$rc" -ne 0 ]; then
    echo "$target failed (status $rc); the input is kept as $build/$target-*"
    exit 1
  fi
done
echo "fuzzing: ${#targets[@]} passed, 0 failed"
