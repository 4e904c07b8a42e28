#!/usr/bin/env bash
# Builds the Linux program and runs it on the sample book as a self-extracting book does:
# a consent run before the extraction, then the extraction (a copy of the book's files
# into a fresh install folder), then a setup run. Each dialog shows on the terminal; with
# no terminal a dialog script answers it. Then it shows what the two runs made.
#
#   run-sample.sh          everything in a demo folder, build/sample: the registry hives,
#                          the desktop, the install folder and the data folder that holds
#                          the book file type; opening the book prints the path instead of
#                          starting a browser
#   run-sample.sh --real   the user's own registry hives, desktop and data folder, and
#                          xdg-open
#
# Dialog scripts (actions separated by ";"), used when there is no terminal:
#   WEBBOOK_SAMPLE_CONSENT   default: click 1001; click 1   (accept; 1002 declines)
#   WEBBOOK_SAMPLE_SETUP     default: click 1             (Finish with both options on)
set -euo pipefail
cd "$(dirname "$0")/.."

real=false
case "${1:-}" in
  "") ;;
  --real) real=true ;;
  *) echo "usage: $0 [--real]" >&2; exit 2 ;;
esac

scripts/ensure-packages.sh native
cmake --preset native >/dev/null
cmake --build --preset native --target webbook-autorun >/dev/null
program="$PWD/build/native/webbook-autorun"
book=samples/sample-book

demo="$PWD/build/sample"
mkdir -p "$demo"
install="$demo/install"
rm -rf "$install"
if $real; then
  unset WEBBOOK_REGISTRY_DIR WEBBOOK_DESKTOP_DIR WEBBOOK_OPEN_COMMAND
else
  export WEBBOOK_REGISTRY_DIR="$demo/registry"
  export WEBBOOK_DESKTOP_DIR="$demo/desktop"
  export XDG_DATA_HOME="$demo/data"
  export WEBBOOK_OPEN_COMMAND="$PWD/scripts/demo-open.sh"
  export WEBBOOK_DEMO_OPENED="$demo/opened.txt"
  # A session bus of the demo's own, so that the launchers' trust marks go to the demo's
  # data folder rather than to the user's metadata store.
  if [ -z "${WEBBOOK_SAMPLE_SESSION:-}" ] && command -v dbus-run-session >/dev/null; then
    export WEBBOOK_SAMPLE_SESSION=1
    exec dbus-run-session -- "$PWD/scripts/run-sample.sh" "$@" 2> >(grep -v '^dbus-daemon' >&2)
  fi
  mkdir -p "$WEBBOOK_DESKTOP_DIR"
  rm -f "$WEBBOOK_DEMO_OPENED"
fi
terminal=false
[ -t 0 ] && [ -t 1 ] && terminal=true

# run STEP DIALOG-SCRIPT HELP ARGUMENTS...: one run of the program, as the book starts it.
run() {
  local step=$1 script=$2 help=$3
  shift 3
  local report="$demo/$step-report.ini"
  rm -f "$report"
  echo
  echo "== $step run"
  if $terminal; then
    echo "The dialog follows: $help"
    read -r -p "Press Enter to start. " _
  else
    export WEBBOOK_DIALOGS="$script"
    echo "No terminal: the dialog script \"$script\" answers the dialog."
  fi
  echo "\$ webbook-autorun $* -rtpfilename $report"
  local status=0
  "$program" "$@" -rtpfilename "$report" || status=$?
  echo "exit code: $status; run report: $(tr -d '\r' <"$report" | paste -sd ' ')"
}

run consent "${WEBBOOK_SAMPLE_CONSENT:-click 1001; click 1}" \
  "Tab and arrows move, Space chooses, Enter continues." \
  -parametersfilepath "$book/consent.ini"

echo
echo "== extraction: the book's files into $install"
mkdir -p "$install"
cp "$book"/book/* "$install/"

run setup "${WEBBOOK_SAMPLE_SETUP:-click 1}" \
  "Tab moves, Space toggles an option, typing edits the name, Enter finishes." \
  -parametersfilepath "$book/setup.ini" -installdirectory "$install"

echo
echo "== what the two runs made"
registry="${WEBBOOK_REGISTRY_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/webbook-autorun/registry}"
echo "-- registry, $registry/HKEY_CURRENT_USER.reg (the reader identifier, the referral entry"
echo "   with \"Install Directory\", the book file type in the reader's own classes):"
tr -d '\r' <"$registry/HKEY_CURRENT_USER.reg"
echo "-- the reader script, $install/lecteur.js (CR LF line ends):"
tr -d '\r' <"$install/lecteur.js"
if command -v chromium >/dev/null; then
  echo "-- the book's page, $install/index.html, as headless Chromium shows it:"
  profile=$(mktemp -d)
  # Its own home too: Chromium keeps crash settings and caches there whatever the profile.
  HOME="$profile" XDG_CONFIG_HOME="$profile" XDG_CACHE_HOME="$profile" \
    timeout 60 chromium --headless --no-sandbox --disable-gpu --no-first-run \
    --user-data-dir="$profile" --dump-dom "$install/index.html" 2>/dev/null |
    sed -n '/<pre id="lecteur">/,/<\/pre>/p;/id="erreurs"/p' | sed 's/<[^>]*>//g' || true
  rm -rf "$profile"
else
  echo "-- the book's page, $install/index.html, shows these values in a browser"
fi
echo "-- the import marker, $install/import.7xe: $(wc -c <"$install/import.7xe") byte(s)"
desktop="${WEBBOOK_DESKTOP_DIR:-}"
if [ -z "$desktop" ]; then
  desktop=$(xdg-user-dir DESKTOP 2>/dev/null || echo "$HOME/Desktop")
fi
# A launcher as a desktop sees it: its text, and the marks that let file managers run it,
# where a session's metadata store keeps them.
show_launcher() {
  echo "-- Linux launcher $1 ($(stat -c %A "$1")):"
  cat "$1"
  if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$1" && echo "   desktop-file-validate: no error"
  fi
  if [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] && command -v gio >/dev/null; then
    gio info -a 'metadata::*' "$1" 2>/dev/null | sed -n 's/^  metadata::/   marked metadata::/p'
  fi
}
# The install folder: each shortcut for Windows, with its Linux launcher beside it.
for shortcut in "$install"/*.lnk; do
  [ -e "$shortcut" ] || continue
  echo "-- shortcut $shortcut"
  if command -v lnkinfo >/dev/null; then
    lnkinfo "$shortcut" | grep -E 'Local path|Icon location' || true
  else
    echo "   (install liblnk-utils to read it back with lnkinfo)"
  fi
  launcher="${shortcut%.lnk}.desktop"
  [ -e "$launcher" ] && show_launcher "$launcher"
done
# The desktop: the launchers alone, one icon a shortcut.
for launcher in "$desktop"/*.desktop; do
  [ -e "$launcher" ] && show_launcher "$launcher"
done
data="${XDG_DATA_HOME:-$HOME/.local/share}"
echo "-- the book file type for Linux desktops, $data/mime/packages/webbook-autorun-x-7xefile.xml:"
cat "$data/mime/packages/webbook-autorun-x-7xefile.xml" 2>/dev/null || echo "   none"
if command -v xdg-mime >/dev/null; then
  echo "   xdg-mime query filetype import.7xe: $(xdg-mime query filetype "$install/import.7xe")"
fi
if ! $real; then
  # The open command runs detached: give it a moment.
  for _ in $(seq 20); do [ -s "$WEBBOOK_DEMO_OPENED" ] && break; sleep 0.1; done
  echo "-- opened (what a browser would have shown):"
  cat "$WEBBOOK_DEMO_OPENED" 2>/dev/null || echo "   nothing"
fi
