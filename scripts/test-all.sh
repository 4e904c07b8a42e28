#!/usr/bin/env bash
# Builds both targets and runs every test: natively with the posix stand-in, again natively
# under AddressSanitizer and UndefinedBehaviorSanitizer, then the Windows build under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/ensure-packages.sh

status=0
for preset in native sanitize windows; do
  echo "== $preset: configure, build, test" >&2
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
  ctest --preset "$preset" || status=1
done
exit $status
