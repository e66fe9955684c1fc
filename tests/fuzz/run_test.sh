#!/usr/bin/env bash
# tests/fuzz/run.sh when a target fails: it prints the failure line with the
# status and where the input is kept, keeps that input, leaves no temporary
# corpus behind, and ends with status 1. A stand-in target fails as a fuzzer
# does on a finding (writes the input under -artifact_prefix, exits 77).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/build" "$scratch/tmp"
cat >"$scratch/build/fuzz_stand_in" <<'STAND_IN'
#!/bin/sh
for arg; do
  case "$arg" in -artifact_prefix=*) printf 'boom' >"${arg#-artifact_prefix=}crash-1234" ;; esac
done
echo "==1== ERROR: libFuzzer: deadly signal" >&2
exit 77
STAND_IN
chmod +x "$scratch/build/fuzz_stand_in"

status=0
out=$(TMPDIR="$scratch/tmp" FUZZ_BUILD="$scratch/build" FUZZ_NO_BUILD=1 FUZZ_TARGETS=fuzz_stand_in \
  FUZZ_SECONDS=1 bash "$here/run.sh" 2>&1) || status=$?
fail() { echo "FAIL: $*"; echo "--- run.sh said:"; echo "$out"; exit 1; }
[ "$status" -eq 1 ] || fail "status $status, not 1"
expected="fuzz_stand_in failed (status 77); input kept: $scratch/build/fuzz_stand_in-crash-1234 "
grep -qxF "$expected" <<<"$out" || fail "no line: $expected"
[ "$(cat "$scratch/build/fuzz_stand_in-crash-1234")" = boom ] || fail "the input is not kept"
[ -z "$(ls -A "$scratch/tmp")" ] || fail "temporary corpus left: $(ls -A "$scratch/tmp")"
echo "run.sh keeps a failing input and cleans up"
