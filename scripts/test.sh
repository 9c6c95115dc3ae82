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
