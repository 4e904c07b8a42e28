#!/usr/bin/env bash
# Installs the Debian packages that the build and the tests need, when any is missing.
# As root it runs apt-get, its output kept in a log; otherwise it prints the one command
# that installs them.
#   ensure-packages.sh           everything: every target and every test
#   ensure-packages.sh native    just what the Linux build needs
# Everything also needs Wine's 32-bit half (the i386 architecture), for the x86 program,
# and the Japanese locale, for Wine in a double-byte code page.
set -euo pipefail

scope=${1:-all}
packages=(cmake make g++ clang libgtest-dev libbenchmark-dev nodejs liblnk-utils
  desktop-file-utils libglib2.0-bin xdg-utils shared-mime-info libfile-mimeinfo-perl dbus gvfs)
if [ "$scope" != native ]; then
  packages+=(googletest g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix wine wine64
    wine32:i386 xvfb osslsigncode openssl chromium locales nsis wixl)
fi
japanese_locale=ja_JP.UTF-8
japanese_locale_line="ja_JP.UTF-8 UTF-8"
log=${TMPDIR:-/tmp}/webbook-ensure-packages.log

is_root() { [ "$(id -u)" -eq 0 ]; }

# Runs a command with its output in the log; on failure shows the log's end.
logged() {
  if ! "$@" >>"$log" 2>&1; then
    echo "Failed: $* (the end of $log follows)" >&2
    tail -n 20 "$log" >&2
    exit 1
  fi
}

# The Japanese locale, listed in /etc/locale.gen so that locale-gen makes it again
# whenever the locales package is upgraded.
ensure_japanese_locale() {
  [ "$scope" != native ] || return 0
  local listed=false present=false
  grep -qx "$japanese_locale_line" /etc/locale.gen 2>/dev/null && listed=true
  locale -a 2>/dev/null | grep -qix 'ja_JP\.utf-\?8' && present=true
  if $present && { $listed || ! is_root; }; then
    return 0
  fi
  if ! is_root; then
    echo "Missing locale: $japanese_locale" >&2
    echo "Make it with: echo '$japanese_locale_line' | sudo tee -a /etc/locale.gen && sudo locale-gen" >&2
    exit 1
  fi
  echo "Making the locale $japanese_locale" >&2
  grep -qx "$japanese_locale_line" /etc/locale.gen 2>/dev/null ||
    echo "$japanese_locale_line" >>/etc/locale.gen
  logged locale-gen
}

needs_i386=false
if [ "$scope" != native ] && ! dpkg --print-foreign-architectures | grep -qx i386; then
  needs_i386=true
fi

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
  [ "$status" = installed ] || missing+=("$package")
done
if [ ${#missing[@]} -eq 0 ] && ! $needs_i386; then
  ensure_japanese_locale
  exit 0
fi

if ! is_root; then
  echo "Missing Debian packages: ${missing[*]}" >&2
  architecture=""
  $needs_i386 && architecture="sudo dpkg --add-architecture i386 && "
  echo "Install them with: ${architecture}sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
echo "Installing ${#missing[@]} Debian packages (${missing[*]}); apt-get's output goes to $log" >&2
: >"$log"
export DEBIAN_FRONTEND=noninteractive
$needs_i386 && logged dpkg --add-architecture i386
logged apt-get update -q
logged apt-get install -y -q "${missing[@]}"
ensure_japanese_locale
