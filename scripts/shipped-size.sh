#!/usr/bin/env bash
# Tells what the bytes of the shipped Windows program are spent on: its size against the
# bound, its sections, and from the link map which of the program's folders and which
# runtime libraries fill them.
#   shipped-size.sh [BUILD_FOLDER]    a Windows preset's folder: build/windows (x86-64, the
#                                     default) or build/windows-x86
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/windows}
program=$build/shipped/webbook-autorun.exe
map=$build/shipped/webbook-autorun.map
for file in "$program" "$map"; do
  if [ ! -f "$file" ]; then
    echo "shipped-size: $file is missing; build it with: cmake --build --preset windows (or windows-x86)" >&2
    exit 1
  fi
done

size=$(stat -c %s "$program")
echo "$program: $size bytes (bound 131072, $((131072 - size)) to spare)"
echo
echo "Sections (bytes in the file; .bss takes none):"
x86_64-w64-mingw32-objdump -h "$program" | awk '$1 ~ /^[0-9]+$/ && $2 ~ /^\./ { print $2, $3 }' |
  while read -r name hex; do printf '  %-8s %7d\n' "$name" "$((16#$hex))"; done
echo
echo "What fills them, by source (bytes, from the link map):"
# The build links the program's objects through an archive that keeps only their file
# names: find each one's source again.
sources=$(mktemp)
trap 'rm -f "$sources"' EXIT
git ls-files '*.cpp' | awk '{ name = $0; sub(/.*\//, "", name); print name ".obj", $0 }' >"$sources"
# Input sections are listed under their output section as "NAME ADDRESS SIZE FILE", a
# long NAME on a line of its own. Only the sections that the file holds are counted.
awk '
  function hex(text,   value, index_, digit) {
    value = 0
    text = tolower(substr(text, 3))
    for (index_ = 1; index_ <= length(text); index_++) {
      digit = index("0123456789abcdef", substr(text, index_, 1)) - 1
      value = value * 16 + digit
    }
    return value
  }
  FNR == NR { source_of[$1] = $2; next }
  /^Linker script and memory map/ { started = 1; next }
  !started { next }
  /^[^ ]/ { output = $1; next }
  output !~ /^\.(text|data|rdata|pdata|xdata|eh_frame|idata|CRT|tls|rsrc|reloc)$/ { next }
  {
    line = $0
    sub(/^ +\.[^ ]+/, "", line)  # the input section name, when on this line
    if (split(line, field, " ") < 3 || field[1] !~ /^0x/ || field[2] !~ /^0x/) next
    file = field[3]
    if (file ~ /shipped\.dir\//) {
      sub(/.*\(/, "", file); sub(/\)$/, "", file); sub(/.*\//, "", file)
      if (file in source_of) source = source_of[file]
      else if (file ~ /\.res$/) source = "ui/shipped_program.rc (dialogs, strings, manifest, version)"
      else source = file
    } else if (file ~ /\(/) {
      sub(/\(.*/, "", file); sub(/.*\//, "", file)
      if (file ~ /^lib(kernel32|user32|advapi32|ole32|oleaut32|shell32|uuid|version)\.a$/)
        source = "import tables of the Windows DLLs"
      else source = "runtime: " file
    } else if (file ~ /\.ltrans[0-9]*\.ltrans\.o$/) {
      source = "the program'"'"'s own code, optimised across its files as it is linked"
    } else if (file == "LONG") {
      source = "linker: list ends"
    } else if (file == "dll") {
      source = "linker: relocations"
    } else {
      sub(/.*\//, "", file)
      source = "start-up: " file
    }
    total[source] += hex(field[2])
  }
  END { for (source in total) printf "  %7d  %s\n", total[source], source }
' "$sources" "$map" | sort -rn
