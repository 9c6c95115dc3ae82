#!/usr/bin/env bash
# Runs each fuzz target of the "fuzz" preset for a while (60 seconds unless
# given), starting from the seed inputs kept in fuzz/corpus/<target>. What
# the fuzzer adds goes to a temporary folder, never into the repository. A
# crash, a sanitizer report, a leak, a timeout or running out of memory fails
# the script; the input that caused it is kept in build/fuzz/findings.
#
#   scripts/fuzz.sh [SECONDS]   (after cmake --preset fuzz && cmake --build --preset fuzz)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
findings=build/fuzz/findings
mkdir -p "$findings"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

status=0
for target in fuzz_lexer fuzz_parse fuzz_outline; do
  seeds=("fuzz/corpus/$target")
  # The lexer reads Markdown too: the parser's seeds serve it as well.
  [ "$target" = fuzz_lexer ] && seeds+=(fuzz/corpus/fuzz_parse)
  mkdir -p "$work/$target"
  if "build/fuzz/fuzz/$target" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$findings/$target-" "$work/$target" "${seeds[@]}" > "$work/$target.log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$target.log")
    echo "$target: no finding in $runs inputs ($seconds s)"
  else
    echo "$target: FINDING (the input is in $findings)"
    tail -n 60 "$work/$target.log"
    status=1
  fi
done
exit $status
