#!/usr/bin/env bash
# Prints what identifies the shipped Windows program: its size and SHA-256, and the
# toolchain that built it (the compilers of the build folder, and the Debian packages that
# hold them and the runtime they link in). The same commit built with the same toolchain
# gives the same bytes in any folder, at any time.
#   shipped-identity.sh [BUILD_FOLDER]             the folder of a Windows preset: build/windows
#                                                  (x86-64, the default) or build/windows-x86
#   shipped-identity.sh --check FILE [BUILD_FOLDER]  also says whether FILE holds the same
#       bytes; a signed FILE is compared with its signature taken off (osslsigncode)
set -euo pipefail
cd "$(dirname "$0")/.."

check=
if [ "${1:-}" = --check ]; then
  [ $# -ge 2 ] || { echo "usage: shipped-identity.sh --check FILE [BUILD_FOLDER]" >&2; exit 2; }
  check=$(realpath "$2")
  shift 2
fi
build=${1:-build/windows}
program=$build/shipped/webbook-autorun.exe
if [ ! -f "$program" ]; then
  echo "shipped-identity: $program is missing; build it with: cmake --build --preset windows (or windows-x86)" >&2
  exit 1
fi

# The tools as the build folder's configuration found them.
compiler_of() {
  sed -n "s/^set(CMAKE_$1_COMPILER \"\(.*\)\")\$/\1/p" "$build"/CMakeFiles/*/CMake"$1"Compiler.cmake |
    head -n 1
}
cache_value() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
first_line() { "$@" 2>/dev/null | head -n 1 || true; }
package_of() { dpkg -S "$(realpath "$(command -v "$1")")" 2>/dev/null | sed 's/:.*//' | head -n 1; }

sha256() { sha256sum "$1" | cut -d ' ' -f 1; }

echo "file:    $program"
echo "size:    $(stat -c %s "$program") bytes"
echo "SHA-256: $(sha256 "$program")"
echo "toolchain:"
compiler=$(compiler_of CXX)
resources=$(compiler_of RC)
linker=$(cache_value CMAKE_LINKER)
for tool in "$compiler" "$resources" "$linker"; do
  [ -n "$tool" ] && echo "  $(basename "$tool"): $(first_line "$tool" --version)"
done
echo "  $(first_line cmake --version)"
if command -v dpkg-query >/dev/null; then
  packages=()
  for tool in "$compiler" "$resources" "$linker"; do
    [ -n "$tool" ] && packages+=("$(package_of "$tool")")
  done
  # The C runtime's start-up code, the Windows import libraries and the compiler's own
  # runtime are linked in too.
  # The compiler's name tells the processor: x86_64-w64-mingw32-g++-posix or i686-...
  case $(basename "$compiler") in
    i686-*) processor=i686 ;;
    *) processor=x86-64 ;;
  esac
  packages+=("mingw-w64-$processor-dev" "gcc-mingw-w64-$processor-posix-runtime")
  printf '%s\n' "${packages[@]}" | grep -v '^$' | sort -u | while read -r package; do
    echo "  Debian $package $(dpkg-query -W -f='${Version}' "$package" 2>/dev/null)"
  done
fi

[ -n "$check" ] || exit 0
echo
# A signed file carries its signature after the program's bytes, and a checksum over both:
# taking the signature off gives the bytes that were signed back, byte for byte.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
compared=$check
if command -v osslsigncode >/dev/null &&
   osslsigncode extract-signature -in "$check" -out "$work/signature" >/dev/null 2>&1; then
  osslsigncode remove-signature -in "$check" -out "$work/unsigned.exe" >/dev/null
  compared=$work/unsigned.exe
  echo "checked: $check (signed: compared without its signature)"
else
  echo "checked: $check"
fi
echo "SHA-256: $(sha256 "$compared")"
if cmp -s "$compared" "$program"; then
  echo "the same bytes as this build"
else
  echo "NOT the bytes of this build" >&2
  command -v osslsigncode >/dev/null ||
    echo "(a signed file can only be compared once osslsigncode is installed)" >&2
  exit 1
fi
