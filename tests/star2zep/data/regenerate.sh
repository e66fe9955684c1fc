#!/bin/sh
# Rewrites the golden outputs from the current star2zep. Review the diff
# before committing it: the goldens are what the end-to-end tests hold the
# program to.
#   tests/star2zep/data/regenerate.sh [path/to/star2zep]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
bin=${1:-"$here/../../../build/bin/star2zep"}
cd "$here"
# Each line: golden file, entry file, extra arguments. The end-to-end test
# reads this same list.
while read -r golden entry args; do
    case "$golden" in ''|\#*) continue ;; esac
    # shellcheck disable=SC2086  # the arguments are meant to split
    "$bin" "$entry" $args > "$golden"
    echo "wrote $golden"
done < goldens.txt
