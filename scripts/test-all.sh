#!/usr/bin/env bash
# Builds every target and runs every test: natively with the posix stand-in, again natively
# under AddressSanitizer and UndefinedBehaviorSanitizer, then the x86-64 Windows build under
# Wine, and the x86 one under Wine's WoW64 (the tests where the two differ: the shipped
# program's, COM's, the NSIS book's); last, each fuzz target for a minute
# (WEBBOOK_FUZZ_SECONDS sets another time).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/ensure-packages.sh

status=0
for preset in native sanitize windows windows-x86; do
  echo "== $preset: configure, build, test" >&2
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
  ctest --preset "$preset" || status=1
done
echo "== fuzz targets, ${WEBBOOK_FUZZ_SECONDS:-60} s each" >&2
scripts/run-fuzzers.sh "${WEBBOOK_FUZZ_SECONDS:-60}" || status=1
exit $status
