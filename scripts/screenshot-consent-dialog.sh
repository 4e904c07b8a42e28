#!/usr/bin/env bash
# Takes docs/consent-dialog.png: the consent dialog as the Windows build draws it, under
# Wine on a virtual display. Needs a built windows preset (cmake --build --preset windows).
set -euo pipefail
cd "$(dirname "$0")/.."

for tool in import xdotool; do
  command -v "$tool" >/dev/null || {
    echo "screenshot: '$tool' is missing; install it with: apt-get install -y imagemagick xdotool" >&2
    exit 1
  }
done
program=build/windows/webbook-autorun.exe
[ -f "$program" ] || { echo "screenshot: build $program first: cmake --build --preset windows" >&2; exit 1; }

state=build/windows/screenshot
environment=tests/wine/wine-environment.sh
"$environment" start "$state"
trap '"$environment" stop "$state"' EXIT
export DISPLAY=":$(tr -d '[:space:]' <"$state/display")"

"$environment" run "$state" "$program" -mode 1 &
title="Utilisation du livre Web et confidentialité"
window=""
for _ in $(seq 100); do
  window=$(xdotool search --name "$title" 2>/dev/null | head -n 1) && [ -n "$window" ] && break
  sleep 0.2
done
[ -n "$window" ] || { echo "screenshot: the consent dialog did not show" >&2; exit 1; }
sleep 1  # let it finish painting
mkdir -p docs
import -window "$window" docs/consent-dialog.png
echo "wrote docs/consent-dialog.png"
