#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan + UBSan) and runs each for a
# bounded time from the committed seed corpus. A crash, leak, timeout or
# sanitizer report fails the run, and the input that caused it is kept where
# the failure line says. FUZZ_SECONDS sets the time per target; FUZZ_TARGETS
# (names separated by blanks) runs only those; FUZZ_NO_BUILD=1 runs what
# $FUZZ_BUILD already holds.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${FUZZ_BUILD:-$root/build-fuzz}
seconds=${FUZZ_SECONDS:-60}

if [ -n "${FUZZ_TARGETS:-}" ]; then
  read -r -a targets <<<"$FUZZ_TARGETS"
else
  targets=(fuzz_read_data fuzz_read_table fuzz_whole_run fuzz_plot fuzz_prob_table fuzz_star fuzz_star_reref fuzz_tab
    fuzz_read_model fuzz_cli fuzz_entries)
fi
if [ "${FUZZ_NO_BUILD:-0}" != 1 ]; then
  cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZEP_FUZZ=ON -DZEP_WERROR=ON -DBUILD_TESTING=OFF >/dev/null
  cmake --build "$build" -j2 --target "${targets[@]}"
fi

corpus_of() {
  case "$1" in
    fuzz_read_data | fuzz_whole_run) echo data ;;
    fuzz_read_table) echo table ;;
    fuzz_star) echo star ;;
    fuzz_plot) echo plot ;;
    fuzz_prob_table) echo prob_table ;;
    fuzz_star_reref) echo star_reref ;;
    fuzz_tab) echo tab ;;
    fuzz_read_model) echo model ;;
    fuzz_cli) echo cli ;;
    fuzz_entries) echo entries ;;
    *) echo "$1" ;;
  esac
}

# The working corpus is a copy; it goes however the script ends.
work=
trap '[ -z "$work" ] || rm -rf "$work"' EXIT

for target in "${targets[@]}"; do
  work=$(mktemp -d)
  seeds="$root/tests/fuzz/corpus/$(corpus_of "$target")"
  if [ -d "$seeds" ]; then cp -r "$seeds/." "$work/"; fi
  echo "== $target: ${seconds}s"
  binary=$(find "$build" -name "$target" -type f -perm -u+x | head -n 1)
  if [ -z "$binary" ]; then
    echo "$target failed: no such target in $build"
    exit 1
  fi
  # Standard output and error of the target are closed: the program's own
  # messages would drown the fuzzer's. Its reports still show. The status is
  # taken from the pipeline without letting set -e end the script there.
  rm -f "$build/$target-"*
  rc=0
  "$binary" "$work" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -close_fd_mask=3 -print_final_stats=1 -artifact_prefix="$build/$target-" 2>&1 | tail -n 12 || rc=${PIPESTATUS[0]}
  rm -rf "$work"
  work=
  if [ "$rc" -ne 0 ]; then
    kept=$(ls -d "$build/$target-"* 2>/dev/null | tr '\n' ' ')
    echo "$target failed (status $rc); input kept: ${kept:-none written}"
    exit 1
  fi
done
echo "fuzzing: ${#targets[@]} passed, 0 failed"
