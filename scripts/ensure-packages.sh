#!/usr/bin/env bash
# Installs the Debian packages that the build and the tests need, when any is missing.
# As root it runs apt-get; otherwise it prints the one command that installs them.
#   ensure-packages.sh           everything: both targets and every test
#   ensure-packages.sh native    just what the Linux build needs
set -euo pipefail

packages=(cmake make g++ clang libgtest-dev libbenchmark-dev nodejs liblnk-utils)
if [ "${1:-all}" != native ]; then
  packages+=(googletest g++-mingw-w64-x86-64-posix wine wine64 xvfb osslsigncode openssl)
fi

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
  [ "$status" = installed ] || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing Debian packages: ${missing[*]}" >&2
  echo "Install them with: sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
echo "Installing: ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
apt-get update -q >&2
apt-get install -y -q "${missing[@]}" >&2
