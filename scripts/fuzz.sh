#!/usr/bin/env bash
# Runs each fuzz target of the "fuzz" preset for a while (60 seconds unless
# given), starting from the seed inputs kept in fuzz/corpus/<target>. What
# the fuzzer adds goes to a temporary folder, never into the repository. A
# crash, a sanitizer report, a leak, a timeout or running out of memory fails
# the script; the input that caused it is kept in build/fuzz/findings.
# Then, as long, the editor's text roads with files and edits made by chance
# (tests/source/shell/TextRoadsTest.cpp) in the sanitizers' build: a finding
# fails the script and prints its seed, to be kept in
# tests/source/shell/text_roads_seeds.txt once mended.
#
#   scripts/fuzz.sh [SECONDS]   (after cmake --preset fuzz && cmake --build --preset fuzz,
#                                and the asan preset's build)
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

# The fuzz preset does not build the app: its test is the sanitizers' build's.
roads=build/asan/tests/source/shell_TextRoads
if [ -x "$roads" ]; then
  if DIDUDUV_TEXT_ROADS_SECONDS="$seconds" QT_QPA_PLATFORM=offscreen QTEST_FUNCTION_TIMEOUT=1200000 \
      LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0" \
      bash tests/test_environment.sh "$PWD/build/asan/tests/fonts.conf" "$roads" newSeedsWriteWhatTheyMust \
      > "$work/text-roads.log" 2>&1; then
    grep '^text roads:' "$work/text-roads.log"
  else
    echo "text roads: FINDING"
    grep -A 12 '^TEXT ROADS FINDING' "$work/text-roads.log" || tail -n 60 "$work/text-roads.log"
    status=1
  fi
else
  echo "text roads: not run, $roads is not built (cmake --build --preset asan)"
fi
exit $status
