#!/usr/bin/env bash
# Runs every command block that a document marks as runnable and fails when
# one of them fails. A runnable block is a fenced block opened by
#     ```sh run
# Its commands are written as typed at the top of a checkout after a build
# in build/, with build/bin on the PATH; they run in that order, the blocks of one document in one
# scratch copy of the checkout's data (lib, examples, doc) with build/
# pointing at the build under test, so nothing they write lands in the
# source tree.
#   tests/doc/documented_commands.sh SOURCE_DIR BUILD_DIR DOCUMENT...
set -euo pipefail
source_dir=$1
build_dir=$2
shift 2

failures=0
for document in "$@"; do
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
  cp -R "$source_dir/lib" "$source_dir/examples" "$source_dir/doc" "$scratch/"
  ln -s "$build_dir" "$scratch/build"
  blocks=0
  # One file per block: block.1, block.2, ...
  awk -v dir="$scratch" '
    /^```sh run[ \t]*$/ { n++; inside = 1; file = dir "/block." n; printf "" > file; next }
    inside && /^```/ { inside = 0; close(file); next }
    inside { print >> file }
  ' "$source_dir/$document"
  for block in $(ls "$scratch"/block.* 2>/dev/null | sort -t. -k2 -n); do
    blocks=$((blocks + 1))
    if ! (cd "$scratch" && PATH="$scratch/build/bin:$PATH" TERM=dumb bash -euo pipefail "$block" >"$scratch/out" 2>&1); then
      echo "FAILED: $document, runnable block $blocks:"
      sed 's/^/    /' "$block"
      echo "  output:"
      tail -n 20 "$scratch/out" | sed 's/^/    /'
      failures=$((failures + 1))
    fi
  done
  echo "$document: $blocks runnable blocks"
  if [ "$blocks" -eq 0 ]; then
    echo "FAILED: $document has no runnable block (a fence opened by \`\`\`sh run)"
    failures=$((failures + 1))
  fi
  rm -rf "$scratch"
  trap - EXIT
done
exit $((failures > 0))
