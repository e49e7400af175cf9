#!/usr/bin/env bash
# Builds the game and starts it in a window. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
# A folder of its own: the tests' build (build/) is RelWithDebInfo, and one
# folder switched between the two would rebuild everything each time.
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DSHAPEFALL_BENCH=OFF >/dev/null
cmake --build build-release --target shapefall -j"$(nproc)"
exec build-release/shapefall "$@"
