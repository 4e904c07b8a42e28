#!/usr/bin/env bash
# Installs the Debian packages that the build and the tests need, when any is missing.
# As root it runs apt-get; otherwise it prints the one command that installs them.
#   ensure-packages.sh           everything: both targets and every test
#   ensure-packages.sh native    just what the Linux build needs
# Everything also needs the Japanese locale, for Wine in a double-byte code page.
set -euo pipefail

packages=(cmake make g++ clang libgtest-dev libbenchmark-dev nodejs liblnk-utils)
if [ "${1:-all}" != native ]; then
  packages+=(googletest g++-mingw-w64-x86-64-posix wine wine64 xvfb osslsigncode openssl chromium locales)
fi
japanese_locale=ja_JP.UTF-8

# The Japanese locale, made from the locales package's sources when it is missing.
ensure_japanese_locale() {
  [ "${1:-all}" != native ] || return 0
  locale -a 2>/dev/null | grep -qix 'ja_JP\.utf-\?8' && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing locale: $japanese_locale" >&2
    echo "Make it with: sudo localedef -i ja_JP -c -f UTF-8 $japanese_locale" >&2
    exit 1
  fi
  echo "Making the locale $japanese_locale" >&2
  localedef -i ja_JP -c -f UTF-8 "$japanese_locale" >&2
}

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
  [ "$status" = installed ] || missing+=("$package")
done
if [ ${#missing[@]} -eq 0 ]; then
  ensure_japanese_locale "${1:-all}"
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing Debian packages: ${missing[*]}" >&2
  echo "Install them with: sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
echo "Installing: ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
apt-get update -q >&2
apt-get install -y -q "${missing[@]}" >&2
ensure_japanese_locale "${1:-all}"
