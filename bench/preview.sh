#!/usr/bin/env bash
# Times the live preview's refresh: from the refresh timer's firing to the
# new body shown (plug-ins included) for medium.md and the first megabyte of
# large.md, and the longest time the GUI thread stayed busy meanwhile.
# Goals: at most 300 ms at 1 MB; the GUI thread never busy for more than
# 16 ms (a frame) because of the conversion, which runs on a worker.
#
#   bench/preview.sh [CORPUS_FOLDER]     (default: $BENCH_WORK/corpus)
set -euo pipefail
cd "$(dirname "$0")/.."
corpus=${1:-${BENCH_WORK:+$BENCH_WORK/corpus}}
[ -n "$corpus" ] && [ -f "$corpus/medium.md" ] || { sed -n '2,9p' "$0"; echo "no corpus folder" >&2; exit 2; }

cmake --preset default >/dev/null
cmake --build --preset default --target preview_refresh >/dev/null || { echo "build failed" >&2; exit 1; }
QT_QPA_PLATFORM=offscreen build/default/tests/source/preview_refresh \
  "$corpus/medium.md" "$corpus/large.md:1048576" 2>/dev/null
