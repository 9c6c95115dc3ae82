#!/usr/bin/env bash
# How the engine's time grows on pathological inputs: every case at a base
# size and at twice that size, parse only and parse with HTML export, with
# the ratio of the two sizes' costs (linear: 2.00, limit 2.50). Instruction
# counts under callgrind decide, since they repeat exactly; wall times are
# shown beside them. Exits 1 when a case grows faster than the limit.
#
#   bench/pathological.sh [--convert PATH] [--size BYTES] [--runs N] [--no-callgrind]
#                         [--only REGEX] [--timeout SECONDS] [--keep DIR] [--list]
#
# Without --convert it builds and measures the default preset's
# diduduv-convert. Needs python3, and valgrind for the instruction counts.
set -euo pipefail
cd "$(dirname "$0")/.."

convert=
args=()
while [ $# -gt 0 ]; do
  case $1 in
    --convert) convert=$2; shift 2 ;;
    -h|--help) sed -n '2,12p' "$0"; exit 0 ;;
    *) args+=("$1"); shift ;;
  esac
done
if [ -z "$convert" ]; then
  cmake --preset default >/dev/null
  cmake --build --preset default --target diduduv-convert >/dev/null || { echo "build failed" >&2; exit 1; }
  convert=build/default/tools/diduduv-convert
fi
exec python3 bench/pathological.py --convert "$convert" "${args[@]+"${args[@]}"}"
