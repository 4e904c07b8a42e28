#!/usr/bin/env bash
# Builds the Linux program and runs it as a self-extracting book would, on the sample
# book's parameters file, then shows the exit code and the run report.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/ensure-packages.sh native
cmake --preset native >/dev/null
cmake --build --preset native --target webbook-autorun >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
report="$work/report.ini"
parameters=samples/sample-book/parameters.ini

echo "\$ webbook-autorun -parametersfilepath $parameters -rtpfilename $report"
status=0
build/native/webbook-autorun -parametersfilepath "$parameters" -rtpfilename "$report" || status=$?
echo "exit code: $status"
echo "run report:"
cat "$report"
