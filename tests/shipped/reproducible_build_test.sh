#!/usr/bin/env bash
# Builds the shipped program a second time, from a copy of the source in another folder,
# in a fresh build tree, later and with another clock zone and locale, without the
# compiler cache; then both builds must hold the same bytes.
#   reproducible_build_test.sh SOURCE_FOLDER BUILD_FOLDER [PRESET]   (windows by default)
set -euo pipefail
source=$(realpath "$1")
build=$(realpath "$2")
preset=${3:-windows}
[ -f "$build/shipped/webbook-autorun.exe" ] || { echo "no first build in $build" >&2; exit 1; }

copy=$(mktemp -d /tmp/webbook-rebuild.XXXXXX)
trap 'rm -rf "$copy"' EXIT
# Deeper than the first, so that no path of the first build can line up by chance.
tree=$copy/another/folder/webbook-autorun
mkdir -p "$tree"
# The source as it stands, committed or not, without build folders or git's own files.
tar -C "$source" --exclude=./build --exclude=./.git -cf - . | tar -C "$tree" -xf -

cd "$tree"
unset CMAKE_CXX_COMPILER_LAUNCHER CMAKE_C_COMPILER_LAUNCHER
export CCACHE_DISABLE=1 TZ=Pacific/Kiritimati LC_ALL=C SOURCE_DATE_EPOCH=1234567890
cmake --preset "$preset" -DBUILD_TESTING=OFF >/dev/null
cmake --build "build/$preset" --target webbook-autorun-shipped -j "$(nproc)" >/dev/null

first=$("$source/scripts/shipped-identity.sh" "$build")
second=$("$tree/scripts/shipped-identity.sh" "$tree/build/$preset")
echo "first build:"
echo "$first"
echo "second build, from $tree:"
echo "$second"
if [ "$(grep '^SHA-256' <<<"$first")" != "$(grep '^SHA-256' <<<"$second")" ]; then
  echo "FAILED: the two builds differ" >&2
  cmp -l "$build/shipped/webbook-autorun.exe" "$tree/build/$preset/shipped/webbook-autorun.exe" |
    head -n 20 >&2 || true
  exit 1
fi
echo "the same bytes"
