#!/usr/bin/env bash
# Takes docs/consent-dialog.png and docs/end-of-extraction-dialog.png: the program's two
# dialogs as the Windows build draws them, under Wine on a virtual display. Needs a built
# windows preset (cmake --build --preset windows): the shipped program, as a reader sees it.
set -euo pipefail
cd "$(dirname "$0")/.."

for tool in import xdotool; do
  command -v "$tool" >/dev/null || {
    echo "screenshot: '$tool' is missing; install it with: apt-get install -y imagemagick xdotool" >&2
    exit 1
  }
done
program=build/windows/shipped/webbook-autorun.exe
[ -f "$program" ] || { echo "screenshot: build $program first: cmake --build --preset windows" >&2; exit 1; }

state=build/windows/screenshot
environment=tests/wine/wine-environment.sh
trap '"$environment" stop "$state"' EXIT

# screenshot TITLE FILE ARGUMENTS...: runs the program in a Wine environment of its own,
# waits for its dialog and takes it; stopping the environment ends the program, whose
# dialog offers no way out but its own button.
screenshot() {
  local title=$1 file=$2
  shift 2
  "$environment" start "$state"
  export DISPLAY=":$(tr -d '[:space:]' <"$state/display")"
  "$environment" run "$state" "$program" "$@" &
  local window=""
  for _ in $(seq 100); do
    window=$(xdotool search --name "$title" 2>/dev/null | head -n 1) && [ -n "$window" ] && break
    sleep 0.2
  done
  [ -n "$window" ] || { echo "screenshot: the dialog \"$title\" did not show" >&2; exit 1; }
  sleep 1  # let it finish painting
  mkdir -p docs
  import -window "$window" "$file"
  echo "wrote $file"
  "$environment" stop "$state"
  wait || true
}

screenshot "Utilisation du livre Web et confidentialité" docs/consent-dialog.png -mode 1
screenshot "Fin de l'extraction" docs/end-of-extraction-dialog.png -mode 2 \
  -desktopshortcutname "Encyclopédie du jardin"
