#!/usr/bin/env bash
# Builds everything and runs all tests: once in a normal build, then the
# browser version (scripts/web-test.sh), once under AddressSanitizer and
# UndefinedBehaviorSanitizer, then fuzzes the save-file and replay readers for a minute each.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/check-layers.sh
jobs=$(nproc)

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

# The browser version: its own tests under node, the smoke test in headless
# Chromium, and a seeded run compared with this desktop build's.
scripts/web-test.sh build/shapefall

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DSHAPEFALL_SANITIZE=ON -DSHAPEFALL_BENCH=OFF >/dev/null
cmake --build build-asan -j"$jobs"
# The server's fault table (kill -9, three nodes, a verifier missing or
# hanging) verifies hundreds of runs, each in an instrumented child process
# here: it runs in the plain pass above, and under the sanitizers would take
# most of CI's time on two cores. The descriptor-exhaustion test runs there
# too: the instrumented server has not come back from it in time.
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j"$jobs" -E '^(Faults[./]|Descriptors\.)'

# The save file's and the replay's readers each meet a minute of fuzzed input; any crash fails.
scripts/fuzz.sh 60
