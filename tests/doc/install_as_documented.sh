#!/usr/bin/env bash
# Installs the build into a temporary prefix exactly as the README's
# "Installing" section says, then runs that section's commands from another
# directory: the block opened by
#     ```sh install
# with its prefix /usr/local replaced by the temporary one and `build` by
# the build under test. Fails when a command fails, when an installed
# program is not run by the block, or when one has no manual page.
#   tests/doc/install_as_documented.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$1
build_dir=$2

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/prefix
mkdir "$scratch/elsewhere"

awk '/^```sh install[ \t]*$/ { inside = 1; next } inside && /^```/ { exit } inside { print }' \
  "$source_dir/README.md" >"$scratch/block"
if [ ! -s "$scratch/block" ]; then
  echo "README.md has no block opened by \`\`\`sh install"
  exit 1
fi
sed -e "s|/usr/local|$prefix|g" -e "s|cmake --install build |cmake --install $build_dir |" \
  "$scratch/block" >"$scratch/commands"

# A clean environment: nothing from the checkout or the build on the way.
if ! (cd "$scratch/elsewhere" &&
      env -i HOME="$scratch" TMPDIR="$scratch" PATH=/usr/bin:/bin TERM=dumb bash -euo pipefail "$scratch/commands") \
      >"$scratch/out" 2>&1; then
  echo "The README's installing commands failed:"
  sed 's/^/    /' "$scratch/commands"
  echo "  output:"
  tail -n 30 "$scratch/out" | sed 's/^/    /'
  exit 1
fi

status=0
for program in "$prefix"/bin/*; do
  name=$(basename "$program")
  if ! grep -Eq "(^|[^-[:alnum:]])$name( |$)" "$scratch/block"; then
    echo "$name is installed but the README's installing commands do not run it"
    status=1
  fi
  if [ ! -f "$prefix/share/man/man1/$name.1" ]; then
    echo "$name is installed without its manual page share/man/man1/$name.1"
    status=1
  fi
done
echo "installed: $(cd "$prefix" && find . -type f | sort | tr '\n' ' ')"
exit $status
