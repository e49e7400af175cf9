#!/usr/bin/env bash
# Builds the game and starts it in a window. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DSHAPEFALL_BENCH=OFF >/dev/null
cmake --build build --target shapefall -j"$(nproc)"
exec build/shapefall "$@"
