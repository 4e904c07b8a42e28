#!/usr/bin/env bash
# Keeps one Wine prefix, one virtual X display and one persistent wine server for a
# whole test run, under a state folder of the build (never the user's own ~/.wine).
#
#   wine-environment.sh start STATE    create the prefix if needed, start Xvfb and wineserver
#   wine-environment.sh run STATE PROGRAM [ARGUMENTS...]   run a Windows program there
#   wine-environment.sh stop STATE     stop what start started
#
# Wine's Windows language follows the host's locale: a state started in another language
# (WEBBOOK_WINE_LOCALE=ja_JP.UTF-8) needs a folder of its own, and every run in it the
# same WEBBOOK_WINE_LOCALE.
#
# Background processes are started with their output on /dev/null and in their own
# session: one that kept the runner's stdout open would make ctest wait forever.
set -euo pipefail

usage() {
  echo "usage: $0 start|stop STATE | run STATE PROGRAM [ARGUMENTS...]" >&2
  exit 2
}

[ $# -ge 2 ] || usage
action=$1
state=$(realpath -m "$2")  # Wine takes only an absolute prefix
shift 2

prefix="$state/prefix"

wine_environment() {
  export WINEPREFIX="$prefix"
  export WINEDEBUG=-all
  # No Mono or Gecko installer prompts in a test prefix, and no menu builder: it would
  # copy every shortcut a test makes into the user's own menus and icons
  # (~/.local/share), outside the test's folders. A test that sets its own overrides
  # keeps these in front of them.
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d${WINEDLLOVERRIDES:+;$WINEDLLOVERRIDES}"
  # WEBBOOK_WINE_ARCH=win32 makes a pure 32-bit prefix, as a 32-bit Windows is, for the
  # x86 program alone.
  export WINEARCH=${WEBBOOK_WINE_ARCH:-win64}
}

process_alive() {
  [ -f "$1" ] && kill -0 "$(cat "$1")" 2>/dev/null
}

require_tool() {
  if ! command -v "$1" >/dev/null 2>&1; then
    echo "wine-environment: '$1' is missing; install it with: apt-get install -y $2" >&2
    exit 1
  fi
}

# Wine takes its Windows language from the host's locale. WEBBOOK_WINE_LOCALE names one
# for the state; a locale that is not there would silently give the default language.
use_requested_locale() {
  local name=${WEBBOOK_WINE_LOCALE:-}
  [ -n "$name" ] || return 0
  local wanted
  wanted=$(echo "$name" | tr 'A-Z' 'a-z' | sed 's/utf-8$/utf8/')
  if ! locale -a 2>/dev/null | tr 'A-Z' 'a-z' | grep -qx "$wanted"; then
    echo "wine-environment: the locale $name is missing; run scripts/ensure-packages.sh" >&2
    exit 1
  fi
  export LANG="$name" LC_ALL="$name"
}

start() {
  require_tool wine wine64
  require_tool Xvfb xvfb
  mkdir -p "$state"
  stop_quietly

  : >"$state/display"
  setsid Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp \
    3>"$state/display" </dev/null >/dev/null 2>&1 &
  echo $! >"$state/xvfb.pid"
  for _ in $(seq 100); do
    [ -s "$state/display" ] && break
    sleep 0.1
  done
  if [ ! -s "$state/display" ]; then
    echo "wine-environment: Xvfb did not start" >&2
    exit 1
  fi
  export DISPLAY=":$(tr -d '[:space:]' <"$state/display")"

  wine_environment
  if [ ! -f "$prefix/system.reg" ]; then
    echo "wine-environment: creating the Wine prefix $prefix" >&2
    setsid wineboot -i </dev/null >"$state/wineboot.log" 2>&1 || {
      echo "wine-environment: wineboot failed; see $state/wineboot.log" >&2
      exit 1
    }
    wineserver -w
  fi
  keep_shell_folders_inside_prefix
  setsid wineserver -p </dev/null >/dev/null 2>&1 || true
  # The first program to run starts Wine's own services, which live as long as the
  # server and keep the output they inherited: start them here, detached.
  setsid wine wineboot </dev/null >/dev/null 2>&1 || true
  # Xvfb has no window manager: unmanaged windows close at once instead of after a
  # two-second wait for one.
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f </dev/null >/dev/null 2>&1 || true
}

# Wine links the prefix's desktop and document folders to the user's own home folder.
# Tests make shortcuts on the desktop: give each such folder a real one inside the prefix.
keep_shell_folders_inside_prefix() {
  local folder
  for folder in "$prefix"/drive_c/users/*/*; do
    if [ -L "$folder" ]; then
      rm "$folder"
      mkdir "$folder"
    fi
  done
}

stop_quietly() {
  if [ -d "$prefix" ]; then
    (wine_environment && wineserver -k </dev/null >/dev/null 2>&1) || true
  fi
  if process_alive "$state/xvfb.pid"; then
    kill "$(cat "$state/xvfb.pid")" 2>/dev/null || true
  fi
  rm -f "$state/xvfb.pid"
}

run() {
  [ $# -ge 1 ] || usage
  if ! process_alive "$state/xvfb.pid"; then
    echo "wine-environment: not started; run: $0 start $state" >&2
    exit 1
  fi
  export DISPLAY=":$(tr -d '[:space:]' <"$state/display")"
  wine_environment
  exec wine "$@"
}

use_requested_locale
case $action in
  start) start ;;
  stop) stop_quietly ;;
  run) run "$@" ;;
  *) usage ;;
esac
