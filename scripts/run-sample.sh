#!/usr/bin/env bash
# Builds the Linux program and runs it as a self-extracting book does before extraction:
# a consent run on the sample book's parameters file. The consent dialog shows on the
# terminal; without one, a dialog script accepts. Then it shows the exit code, the run
# report and what the run stored in the registry hive.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/ensure-packages.sh native
cmake --preset native >/dev/null
cmake --build --preset native --target webbook-autorun >/dev/null

sample=build/sample
mkdir -p "$sample"
export WEBBOOK_REGISTRY_DIR="$PWD/$sample/registry"
report="$sample/report.ini"
parameters=samples/sample-book/parameters.ini
rm -f "$report"

if [ -t 0 ] && [ -t 1 ]; then
  echo "The consent dialog follows: Tab and arrows move, Space chooses, Enter continues."
  read -r -p "Press Enter to start. " _
else
  export WEBBOOK_DIALOGS="click 1001; click 1"
  echo "No terminal: the dialog script \"$WEBBOOK_DIALOGS\" answers the dialog."
fi

echo "\$ webbook-autorun -parametersfilepath $parameters -rtpfilename $report"
status=0
build/native/webbook-autorun -parametersfilepath "$parameters" -rtpfilename "$report" || status=$?
echo "exit code: $status"
echo "run report ($report):"
cat "$report"
echo
echo "registry ($WEBBOOK_REGISTRY_DIR/HKEY_CURRENT_USER.reg):"
cat "$WEBBOOK_REGISTRY_DIR/HKEY_CURRENT_USER.reg"
