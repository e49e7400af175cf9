#!/usr/bin/env bash
# Fuzzes the save file's reader (any bytes: no crash, and a one-byte mutant
# of a written profile: refused when the change hits its structure, taken as
# the new value otherwise): builds fuzz/NrbfReaderFuzz with clang,
# libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer in build-fuzz,
# then runs it for N seconds (default 60) from the seed corpus fuzz/corpus.
# Any crash, leak or sanitizer report fails the script; the input that did it
# is left as build-fuzz/crash-*.
#   scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
scripts/setup.sh

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DSHAPEFALL_FUZZ=ON -DSHAPEFALL_WITH_SDL=OFF -DSHAPEFALL_BENCH=OFF >/dev/null
cmake --build build-fuzz --target NrbfReaderFuzz -j"$(nproc)"

# New inputs go to a scratch directory; the committed corpus is only read.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
build-fuzz/NrbfReaderFuzz -max_total_time="$seconds" -max_len=4096 -timeout=10 \
  -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix=build-fuzz/ "$scratch" fuzz/corpus
