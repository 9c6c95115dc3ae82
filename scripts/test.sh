#!/usr/bin/env bash
# Sets up, builds and runs every test: the app as users build it, the
# engine's tests under ThreadSanitizer, every test under AddressSanitizer and
# UndefinedBehaviorSanitizer, then each fuzz target for a minute. The test
# programs are compiled and run once, in the sanitizers' build: a second set
# in the normal build would test the same code again at twice the cost. That
# build links the app's code as one shared library and keeps line tables only
# (CMakePresets.json): a sixth of its time went to linking the app into each
# test program.
set -euo pipefail
cd "$(dirname "$0")/.."

# A run leaves nothing in the checkout but its build folder: the tests write
# in temporary homes of their own (tests/test_environment.sh), the builds in
# build/. What the checkout holds outside build/ (changed, new or ignored
# files) is listed before and after the run, and anything new fails it.
checkout_state() {
  # The pathspec leaves out what build/ holds, not build/ itself, which a
  # fresh clone's first run makes.
  git status --porcelain=v1 --ignored=matching --untracked-files=all -- . ':(exclude)build' \
    | { grep -v -x '!! build/' || true; } | sort
}
if git rev-parse --is-inside-work-tree > /dev/null 2>&1; then
  checkout_before=$(checkout_state)
  check_checkout() {
    local status=$? left
    left=$(comm -13 <(printf '%s\n' "$checkout_before") <(checkout_state))
    if [ -n "$left" ]; then
      echo "The test run left this in the checkout, outside build/:" >&2
      printf '%s\n' "$left" >&2
      [ "$status" -ne 0 ] || status=1
    fi
    exit "$status"
  }
  trap check_checkout EXIT
fi

bash scripts/setup.sh
jobs=$(nproc)

cmake --preset default
cmake --build --preset default -j "$jobs" --target diduduv

# The engine's thread tests under ThreadSanitizer (the engine alone: Qt is not
# built for it).
cmake --preset tsan
cmake --build --preset tsan -j "$jobs"
ctest --preset tsan -j "$jobs"

cmake --preset asan
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs"

# The fuzz targets (clang, libFuzzer), a minute each from the seeds kept in
# fuzz/corpus: a crash found fails the run.
cmake --preset fuzz
cmake --build --preset fuzz -j "$jobs"
bash scripts/fuzz.sh 60
