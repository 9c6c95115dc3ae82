#!/usr/bin/env bash
# Sets up, builds and runs the program. Arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake --preset default
cmake --build --preset default -j "$(nproc)" --target diduduv
exec build/default/source/diduduv "$@"
