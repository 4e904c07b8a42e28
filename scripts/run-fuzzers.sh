#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, ASan and UBSan) and runs each for a bounded
# time from its seed corpus, after replaying every kept regression input. A finding stops
# the run: its input is left in build/fuzz/findings/<target>/ to become a regression case.
#   run-fuzzers.sh [SECONDS]   seconds per target, 60 by default
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
command -v clang++ >/dev/null || {
  echo "run-fuzzers: clang++ is missing; install it with: apt-get install -y clang" >&2
  exit 1
}
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

status=0
for source in tests/fuzz/*_fuzzer.cpp; do
  target=$(basename "$source" .cpp)
  work=build/fuzz/corpus/$target
  findings=build/fuzz/findings/$target
  mkdir -p "$work" "$findings"
  regressions=(tests/fuzz/regressions/"$target"/*)
  if [ -e "${regressions[0]}" ]; then
    echo "== $target: replaying ${#regressions[@]} regression input(s)" >&2
    "build/fuzz/$target" "${regressions[@]}" >"build/fuzz/$target.regressions.log" 2>&1 || {
      echo "run-fuzzers: $target fails on a regression input; see build/fuzz/$target.regressions.log" >&2
      status=1
      continue
    }
  fi
  echo "== $target: $seconds s from tests/fuzz/corpus/$target" >&2
  if ! "build/fuzz/$target" -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix="$findings/" "$work" "tests/fuzz/corpus/$target" \
      >"build/fuzz/$target.log" 2>&1; then
    echo "run-fuzzers: $target found a fault; input in $findings, report in build/fuzz/$target.log" >&2
    # The report's end and the input itself, for a run whose files are not kept (CI).
    grep -v '^webbook-autorun: ' "build/fuzz/$target.log" | tail -n 40 | sed "s/^/  | /" >&2 || true
    for input in "$findings"/*; do
      [ -f "$input" ] && [ "$(stat -c %s "$input")" -le 65536 ] || continue
      echo "  input $(basename "$input") in base64 (base64 -d > input):" >&2
      base64 -w 100 "$input" | sed "s/^/    /" >&2
    done
    status=1
  fi
  grep -E '^stat::number_of_executed_units' "build/fuzz/$target.log" | sed "s/^/  /" >&2 || true
done
exit $status
